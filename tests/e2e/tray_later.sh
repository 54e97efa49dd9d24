#!/usr/bin/env bash
# A tray that comes up while the clock runs is used at once, not at the next minute: the program
# does not look for a tray every minute (a round trip to the X server each time) but hears the
# tray manager announce itself. The fake clock starts two seconds into a minute, so the next
# minute's turn is far off.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
command -v trayer >/dev/null || xenv_skip "trayer is not installed (scripts/install-deps.sh)"
faketime_env
FAKE_ENV=("${FAKE_ENV[@]/#FAKETIME=*/FAKETIME=@2026-01-05 09:05:02}")

dir=$(copy_program main)
golden_settings defaults.cfg "$dir/varnolet.cfg" # not a first start: no word on how to see the clock
start_main
sleep 2 # the program has looked for a tray and found none
check_not "no tray icon without a tray" tray_icon "$pid"

trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 22 \
    >"$WORK/log/trayer.out" 2>&1 &
track_pid $!
check_within "the tray is up" 5 sh -c "xdotool search --class trayer >/dev/null"
check_within "the clock is in the tray within seconds" 5 tray_icon "$pid"
check "and the icon clock is still the window's icon" iconic "$w"

check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check "nothing on stderr" test ! -s "$(prog_err main)"
finish
