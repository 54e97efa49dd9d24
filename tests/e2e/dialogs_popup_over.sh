#!/usr/bin/env bash
# A reminder pop-up comes due while a dialog is open: dialogs_popup_over.sh target|new|browse.
# The dialog (Events > Target Date with a caption typed, Schedule (New), or Browse after
# ->Delete<-) is modal to the main window only, so the pop-up that the first dispatch shows (30 s
# after the start) takes the keyboard by itself and is painted on the screen; Enter acknowledges it
# and goes nowhere else: the dialog stays open and untouched, and gets the keyboard back. Escape
# then leaves it: the Big Event keeps its caption, no empty reminder is added, no prompt is shown.
XENV_FRAMEBUFFER=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
faketime_env

variant=${1:-}
case $variant in
target) title='^The Big Event$' menu=t ;;
new) title='^Scheduled Reminder$' menu=s ;;
browse) title='^Scheduled Reminder$' menu=b ;;
*)
    echo "usage: $0 target|new|browse" >&2
    exit 2
    ;;
esac

dir=$(copy_program main)
# The pop-up is due already; the second reminder (disabled) keeps Browse enabled once it has fired.
"$(tool make_settings)" "$dir/varnolet.cfg" --caption "Old Times" --big-event "$(at '2025-12-04 08:00:00')" \
    --reminder "$(at '2026-01-05 09:00')" --line "Call the dentist" --line "before noon" --popup \
    --reminder "$(at '2026-06-01 10:00')" --line "Summer" --popup --disabled ||
    exit 1
big_event() { "$(tool make_settings)" --dump-big-event "$dir/varnolet.cfg"; }

start_main VARNOLET_TEST_LOG="$hook"
restore_main
old_big_event=$(big_event)

keys "$w" alt+e "$menu"
check_within "the dialog opens" 5 dialog "$title"
d=$(dialog "$title")
check "the dialog is active" poll 3 is_active "$d"
case $variant in
target)
    # From OK back to the caption, the last control; a new caption that OK would commit.
    keys "$d" shift+Tab ctrl+a
    type_into "$d" "New Times"
    ;;
browse)
    # The first reminder deleted: -Finished- would now ask "Save Changes?".
    keys "$d" alt+d
    ;;
esac
check "no pop-up yet" no_popup

check_within "the pop-up shows at the first dispatch" 40 popup_window
p=$(popup_window)
check_within "it takes the keyboard by itself" 3 is_active "$p"
check "the dialog is still open" viewable "$d"
check_within "its message is painted on the screen" 3 painted_on_screen "$p"
xdotool key Return
check_within "Enter acknowledges the pop-up" 3 no_popup
check "the dialog is still open after the Enter" viewable "$d"
check_within "and has the keyboard again" 3 is_active "$d"
check_not "no prompt" dialog '^Verify$'
check_within "the fired reminder has left the settings file" 5 reminder_count_is 1
case $variant in
target) check_eq "the Big Event is not committed" "$old_big_event" big_event ;;
new | browse) check "no reminder was added" reminder_count_is 1 ;;
esac

xdotool key Escape
check_within "Escape closes the dialog" 5 no_dialog "$title"
sleep 0.3
check_not "no prompt after Escape" dialog '^Verify$'
check "still one reminder" reminder_count_is 1
check_eq "the Big Event as it was" "$old_big_event" big_event
check_eq "the title as it was" "Old Times Clock" window_title "$w"

check "ends on TERM" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
finish
