#!/usr/bin/env bash
# What comes up over a dialog is painted on the screen (openbox): the "INVALID TIME" message box
# over the Big Event dialog and the Frequency list dropped down in the Scheduled Reminder dialog,
# each with its text drawn, not one colour. The pixels are the screen's own (Xvfb's framebuffer
# file): `xwd -root` shows such windows black although they are painted.
XENV_FRAMEBUFFER=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

dir=$(copy_program main)
"$(tool make_settings)" "$dir/varnolet.cfg" || exit 1
# The visible windows of the program other than those given.
new_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | _hex_ids); do
        case " $* " in *" $w "*) ;; *) echo "$w"; return 0 ;; esac
    done
    return 1
}

start_program main
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "main window iconic at start" 5 iconic "$w"
restore_main

keys "$w" alt+e t
check_within "Events > Target Date opens the dialog" 5 dialog '^The Big Event$'
d=$(dialog '^The Big Event$')
check "the dialog is painted" poll 3 painted_on_screen "$d"
# From OK to the hour: Cancel, Month, Day, Year, the A.M./P.M. pair, hour; an hour of 0 is refused.
keys "$d" Tab Tab Tab Tab Tab Tab ctrl+a
type_into "$d" 0
check_within "the hour is refused in a message box" 5 dialog '^INVALID TIME$'
b=$(dialog '^INVALID TIME$')
check_within "the message box is painted over the dialog" 3 painted_on_screen "$b"
keys "$b" Return
check_within "Return closes it" 3 no_dialog '^INVALID TIME$'
keys "$d" Escape
check_within "Escape closes the dialog" 5 no_dialog '^The Big Event$'

keys "$w" alt+e s
check_within "Events > Schedule (New) opens the dialog" 5 dialog '^Scheduled Reminder$'
d=$(dialog '^Scheduled Reminder$')
# "Disabled" unchecked, then back through minute, hour, the A.M./P.M. pair, Month and Day to
# Frequency.
keys "$d" Tab space shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab alt+Down
check_within "the Frequency list drops down" 3 new_window "$w" "$d"
l=$(new_window "$w" "$d")
check_within "the list is painted over the dialog" 3 painted_on_screen "$l"
xdotool key Escape
check_within "Escape closes the list" 3 sh -c "! xwininfo -id $l 2>/dev/null | grep -q IsViewable"
keys "$d" Escape
check_within "Escape closes the dialog" 5 no_dialog '^Scheduled Reminder$'

check "ends on TERM" stop_program main
finish
