#!/usr/bin/env bash
# What a start does with the reminders it finds, on the real program under a faked clock.
# Made in Berlin, a "weekly Sunday 01:30" is stored as Sunday 01:30 CET, which is Saturday 19:30
# in New York. Started in New York on Saturday evening, past 19:30, the clock writes it as Sunday
# 01:30 New York time before its first dispatch and pops nothing up; --list, --agenda and
# --export-ics say Sunday 01:30 as well. Started again on Sunday at 01:29:35, it pops up at
# 01:30, on time, not as a late one.
# --enable on a One Time reminder that is on and due this minute changes nothing (the file's
# bytes stay), and the clock started then pops it up at its first dispatch.
XENV_TZ=America/New_York
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
portable_settings
# The program's command line at a moment (local time of the zone given): vn ZONE 'YYYY-MM-DD hh:mm:ss' ARGS...
vn() {
    local zone=$1
    shift
    TZ=$zone run_at "$@"
}
# start_at 'YYYY-MM-DD hh:mm:ss': the clock started at that moment, its window up ($pid, $w).
start_at() {
    : >"$hook"
    start_program main "${FAKE_ENV[@]}" FAKETIME="@$1" VARNOLET_TEST_LOG="$hook"
    pid=$(prog_pid main)
    w=$(wait_window "$pid" 10 managed)
}

vn Europe/Berlin '2026-11-04 12:00:00' --add "weekly Sunday 01:30" --message "Sunday call"
check_eq "added in Berlin" 0 echo "$rc"
berlin=$(TZ=Europe/Berlin date -d '2026-11-08 01:30' +%s)
check "stored as Sunday 01:30 in Berlin" stored_is "$berlin"
sunday=$(date -d '2026-11-08 01:30' +%s) # New York, the test's zone

# Every command-line use in New York reads it as Sunday 01:30 there.
vn America/New_York '2026-11-07 18:00:00' --list
check "--list in New York: next Sunday 01:30" out_has "next Sun Nov 8 2026 01:30"
vn America/New_York '2026-11-07 18:00:00' --agenda 7
check "--agenda in New York: Sunday 01:30" out_has "Sun Nov 8 2026 01:30"
check "and no clock change blamed" out_lacks "clocks go"
check "and once a week" test "$(grep -c 'Sunday call' "$WORK/out")" -eq 1
vn America/New_York '2026-11-07 18:00:00' --export-ics -
check "--export-ics in New York starts on Sunday 01:30" out_has "DTSTART;TZID=America/New_York:20261108T013000"
check "a look writes nothing" stored_is "$berlin"

# Saturday evening in New York, after the 19:30 the stored moment stands for there.
start_at '2026-11-07 20:00:00'
check_within "the clock comes up" 5 iconic "$w"
check_within "written once at the start: Sunday 01:30 in New York" 5 stored_is "$sunday"
sleep 32 # past the first dispatch
check "nothing popped up on Saturday evening" no_popup
check_not "nothing painted" grep -q '^POPUP' "$hook"
check "ends on TERM" stop_program main

# Sunday, half a minute before: it comes at its time.
start_at '2026-11-08 01:29:35'
check_within "it pops up at Sunday 01:30" 40 popup_window
check_within "with its message" 3 grep -qx 'POPUP Sunday call' "$hook"
check_not "on time, not late" grep -q '^LATE' "$hook"
check_within "then due a week on, 01:30 in New York" 5 stored_is "$(date -d '2026-11-15 01:30' +%s)"
keys "$(popup_window)" Return
check_within "acknowledged" 3 no_popup
check "ends on TERM" stop_program main
check "nothing said on stderr" test ! -s "$(prog_err main)"

# --enable on a reminder that is on and due this minute.
"$(tool make_settings)" "$cfg" --reminder "$(date -d '2026-11-09 09:00' +%s)" --month 11 --day 9 --hour 9 \
    --line "Stand up" --popup || exit 1
cp "$cfg" "$WORK/before-enable.cfg"
vn America/New_York '2026-11-09 09:00:10' --enable 1
check_eq "--enable 1 succeeds" 0 echo "$rc"
check "and says it was on" out_has "is already enabled, next Mon Nov 9 2026 09:00"
check "the file's bytes are unchanged" cmp "$WORK/before-enable.cfg" "$cfg"
start_at '2026-11-09 09:00:15'
check_within "its pop-up comes" 40 popup_window
check_within "with its message" 3 grep -qx 'POPUP Stand up' "$hook"
check "ends on TERM" stop_program main
finish
