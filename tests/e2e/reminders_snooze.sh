#!/usr/bin/env bash
# Snooze, on the real program with a recording notification server (python3-dbusmock) on a private
# session bus, under a faked clock in UTC, across the end of the year: the One Time reminder
# "Stretch" fires at 23:55 on 31 December; its notification's Snooze (the server's ActionInvoked
# "snooze") acknowledges it, closes the notification and leaves a One Time copy in the settings
# file, due 10 minutes on (the profile's SnoozeMinutes=0 is no snooze time: the default is taken,
# quietly). The copy is listed, kept across a restart and fires at 00:05 on 1 January, saying
# "Snoozed at 23:55"; --snooze 3 puts it off again from the command line, through the running copy.
# With no pop-up shown, or no copy running, --snooze refuses in one line.
XENV_TZ=UTC
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
source "$(dirname "$0")/notify_lib.sh"
notify_bus_start
notify_server_start

program_copy main
portable_settings --big-event "$(at '2026-01-01 00:00')" \
    --reminder "$(at '2026-12-31 23:55')" --month 12 --day 31 --hour 23 --minute 55 --line "Stretch" \
    --line "and breathe" --popup
printf '[Reminder]\nSnoozeMinutes=0\n' >"$XDG_CONFIG_HOME/varnolet.ini"

start_program main "${FAKE_ENV[@]}" FAKETIME="@2026-12-31 23:54:50" VARNOLET_TEST_LOG="$hook"
pid=$(prog_pid main)
check_within "the reminder fires at the first dispatch" 40 popup_window "$pid"
check_within "and is notified" 5 notify_count_is 1
check "with Snooze beside Acknowledge" grep -qF '["acknowledge", "Acknowledge", "snooze", "Snooze"]' "$notes"
server_invokes 1 snooze
check_within "Snooze acknowledges the pop-up" 5 no_popup "$pid"
check_within "and closes its notification" 5 closed 1
run_at '2026-12-31 23:56:00' --list
check "the copy is listed, due ten minutes on, across the year's end" \
    grep -qE '^ 1  on   once Jan 1 00:05 +next Fri Jan 1 2027 00:05 ' "$WORK/out"
run_at '2026-12-31 23:56:00' --snooze 5
check_eq "--snooze with no pop-up shown: refused" 1 echo "$rc"
check_eq "in one line" "varnolet: no pop-up is shown; nothing to snooze (by the running Varnolet)" cat "$WORK/err"
check "SIGTERM ends the program" stop_program main

# 1 January: the copy was kept in the settings file and fires at its minute, not before.
: >"$hook"
start_program main "${FAKE_ENV[@]}" FAKETIME="@2027-01-01 00:04:10" VARNOLET_TEST_LOG="$hook"
pid=$(prog_pid main)
sleep 32 # the first dispatch, at 00:04:40
check "not before 00:05" no_popup "$pid"
check_within "it fires at 00:05" 35 popup_window "$pid"
check_within "with the message" 3 grep -q '^POPUP Stretch' "$hook"
check_within "saying when it was snoozed" 3 late_is "Snoozed at 23:55"
notified_with() { calls | grep -qF "$1"; }
check_within "notified with that line" 5 notified_with '"Reminder" "Stretch\nand breathe\nSnoozed at 23:55" ['


run_at '2027-01-01 00:05:20' --snooze 3
check_eq "--snooze through the running copy" 0 echo "$rc"
check_eq "says so" "snoozed for 3 minutes (by the running Varnolet)" cat "$WORK/out"
check_within "the pop-up is acknowledged" 5 no_popup "$pid"
run_at '2027-01-01 00:05:30' --list
check "the copy of the copy is listed at 00:08" grep -qE '^ 1  on   once Jan 1 00:08 +next Fri Jan 1 2027 00:08 ' "$WORK/out"
check_eq "and nothing else" 1 sh -c "wc -l <'$WORK/out'"
check "SIGTERM ends the program" stop_program main

run_at '2027-01-01 00:06:00' --snooze 3
check_eq "--snooze with no copy running: refused" 1 echo "$rc"
check "in one line" grep -qx "varnolet: no Varnolet runs for .*, so no pop-up is shown; nothing to snooze" "$WORK/err"
run_at '2027-01-01 00:06:00' --snooze 0
check_eq "--snooze 0 is a usage mistake" 2 echo "$rc"
check "nothing on stderr from the clock" test ! -s "$(prog_err main)"
finish
