#!/usr/bin/env bash
# Where neither a tray nor a panel can show the minimized clock (openbox alone): the first start
# brings the main window back with a message that says how to see the clock, once; --check says
# the clock cannot be seen, with status 1. With a panel (a dock window), or with the desktop
# clock chosen, the clock is seen: no message, and --check is content.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
cfg=$XDG_CONFIG_HOME/varnolet/varnolet.cfg
clock_line() { (cd "$WORK" && "$exe" --check 2>>"$WORK/log/check.err") | grep '^clock: '; }
check_status() { (cd "$WORK" && "$exe" --check >/dev/null 2>>"$WORK/log/check.err"); echo $?; }

check_eq "--check: the clock cannot be seen" \
    "clock: cannot be seen (no system tray, and no panel to show the window's icon); choose Setup > Icon > DeskTop for the desktop clock" \
    clock_line
check_eq "--check: status 1" 1 check_status
check "--check: the verdict names the clock" sh -c "(cd '$WORK' && '$exe' --check) | tail -n 1 | grep -q 'not all is well: .*clock'"

# The clock's first start on this account, after the command line made the settings file: the
# main window comes back with the message over it.
first_start
check "--add before the first start" sh -c "cd '$WORK' && env -u DISPLAY '$exe' --add 'daily 07:30' --message Up >/dev/null"
check "--add made the settings file" test -s "$cfg"
start_program main "${FAKE_ENV[@]}"
pid=$(prog_pid main)
check_within "a message from the program" 8 dialog '^Varnolet$'
box=$(dialog '^Varnolet$')
w=$(managed_windows "$pid" | grep -v "$box" | head -n 1)
check_within "the main window is back, Normal" 5 normal "$w"
check_eq "the main window's title" "Varnolet Startup Clock" window_title "$w"
activate "$box" && xdotool key Return
check_within "Return closes the message" 5 no_dialog '^Varnolet$'
check "the main window stays" normal "$w"
check "SIGTERM ends the program" stop_program main
check "the settings file is written" test -s "$cfg"

# Said once: the next start is the clock as always.
start_program main "${FAKE_ENV[@]}"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "a later start: iconic" 5 iconic "$w"
sleep 1
check_eq "and only the main window" "$w" managed_windows "$pid"
check "SIGTERM ends it" stop_program main

# A panel shows window icons: the clock is seen, and a first start says nothing.
"$(tool dockpanel)" >"$WORK/log/dock.out" 2>&1 &
track_pid $!
check_within "the panel is up" 5 grep -q ready "$WORK/log/dock.out"
check_eq "--check with a panel" "clock: seen as the window's icon on a panel" clock_line
rm -f "$cfg"
first_start
start_program main "${FAKE_ENV[@]}"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "a first start beside a panel: iconic" 5 iconic "$w"
sleep 1
check "no message" no_dialog '^Varnolet$'
check "SIGTERM ends it" stop_program main
kill "$(jobs -p | tail -n 1)" 2>/dev/null

# The desktop clock chosen: seen, whatever the desktop has.
"$(tool make_settings)" "$cfg" --desktop
check_within "the panel is gone" 5 sh -c "! xdotool search --name '^dockpanel$' >/dev/null"
check_eq "--check with DeskTop on" "clock: seen as the desktop clock (Setup > Icon > DeskTop is on)" clock_line
check "--check said nothing on stderr" test ! -s "$WORK/log/check.err"
check "nothing on stderr" test ! -s "$(prog_err main)"
finish
