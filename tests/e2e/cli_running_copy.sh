#!/usr/bin/env bash
# The reminder commands while the real program runs: a change goes through the running copy,
# which has it at once (its next dispatch fires a reminder added a moment before, and its own
# shutdown write keeps every change), and --list sees it at once; a reminder added while no copy
# runs is there when the program starts; while a dialog of the running copy is open, a change is
# refused and nothing is written; --import-ics goes through the running copy as well.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
faketime_env

copy_program main >/dev/null
exe=$(prog_exe main)
start='2026-01-05 09:05:00'
speed=10
# The command line at the program's fake clock (roughly: its own clock runs on from the start).
vn() {
    rc=0
    env "${FAKE_ENV[@]}" FAKETIME="@$start" "$exe" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
}
listed() { vn --list && grep -qF -- "$1" "$WORK/out"; }
not_listed() { vn --list && ! grep -qF -- "$1" "$WORK/out"; }

vn --add "daily 07:30" --message "Added before the start"
check_eq "--add while no copy runs" 0 echo "$rc"
check "written to the settings file" listed "Added before the start"

start_program main "${FAKE_ENV[@]}" FAKETIME="@$start x$speed" VARNOLET_TEST_LOG="$hook"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "the clock is up" 5 iconic "$w"

vn --add "once Jan 5 09:08" --message "Added while it runs"
check_eq "--add while a copy runs" 0 echo "$rc"
check "carried out by the running copy" grep -q "by the running Varnolet" "$WORK/out"
check "--list sees it at once" listed "Added while it runs"
check "and the reminder from before the start" listed "Added before the start"
check_within "the running copy fires it at its next dispatch" 45 popup_window
check_within "with its text" 5 grep -q "^POPUP .*Added while it runs" "$hook"
keys "$(popup_window)" Return
check_within "fired once, it leaves the list" 5 not_listed "Added while it runs"

# A dialog that edits the list keeps its own copy of it: no change while it is open.
restore_main
keys "$w" alt+e b
check_within "Events > Browse opens" 5 dialog '^Scheduled Reminder$'
cp "$XDG_CONFIG_HOME/varnolet/varnolet.cfg" "$WORK/before.cfg"
vn --add "daily 08:00" --message "Refused"
check_eq "refused while a dialog is open" 1 echo "$rc"
check "saying why" grep -q "a dialog is open" "$WORK/err"
check "nothing written" cmp -s "$WORK/before.cfg" "$XDG_CONFIG_HOME/varnolet/varnolet.cfg"
keys "$(dialog '^Scheduled Reminder$')" Escape
check_within "the dialog is closed" 5 no_dialog '^Scheduled Reminder$'

vn --disable 1
check_eq "--disable through the running copy" 0 echo "$rc"
check "--list shows it off at once" sh -c "'$exe' --list | grep -q '^ 1  off'"
# An import goes through the running copy too; what it leaves out is listed by the asking start.
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Imported while it runs\r\nDTSTART:20260106T093000\r\nBEGIN:VALARM\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:Hourly\r\nDTSTART:20260106T093000\r\nRRULE:FREQ=HOURLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    >"$WORK/import.ics"
vn --import-ics "$WORK/import.ics"
check_eq "--import-ics through the running copy" 0 echo "$rc"
check "the running copy added one" grep -qF "added 1, 0 already there, 1 left out (by the running Varnolet)" "$WORK/out"
check "what is left out is listed" grep -qF 'left out line 10 "Hourly": its RRULE (FREQ=HOURLY)' "$WORK/out"
check "--list sees it at once" listed "once Jan 6 09:00"
vn --import-ics "$WORK/import.ics"
check "imported again, nothing is added" grep -qF "added 0, 1 already there, 1 left out (by the running" "$WORK/out"
check "ends on TERM" stop_program main
check "its shutdown write kept the change" sh -c "'$exe' --list | grep -q '^ 1  off  daily 07:30'"
finish
