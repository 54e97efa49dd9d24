#!/usr/bin/env bash
# A clock that ran ten years ahead and is set back while the real program runs. A daily
# reminder fires by the clock ahead and moves on to the next day, ten years out. The clock is
# set back: within two seconds the settings file holds today's occurrence, and the reminder
# pops up again at it, once. A step back to just before that occurrence (less than its period)
# leaves it at tomorrow's, and the occurrence that fired does not fire again.
# The faked clock is the real one plus an offset read from a file on every reading, so that the
# test sets it back by rewriting the file; Qt's timers keep the real monotonic clock.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
cfg=$dir/varnolet.cfg
offset_file=$WORK/faketime.rc
set_offset() { if [ "$1" -lt 0 ]; then echo "${1}s"; else echo "+${1}s"; fi >"$offset_file"; }
fake_now() { echo $(($(date +%s) + offset)); }
acknowledge() {
    keys "$(popup_window)" Return
    check_within "acknowledged" 3 no_popup
}

tenyears=$((3652 * 86400))
# Ten years ahead the reminder's minute begins 10 seconds after the start, well inside the first
# dispatch's half minute.
start=$(($(date +%s) + tenyears + 10))
due_ahead=$(((start / 60 + 1) * 60))
start=$((due_ahead - 10))
hour=$(date -d "@$due_ahead" +%-H)
minute=$(date -d "@$due_ahead" +%-M)
# The same reading today (both in winter or both in summer, or the check below says so).
due_today=$(date -d "$(date -d "@$((due_ahead - tenyears))" +%F) $hour:$minute" +%s)
"$(tool make_settings)" "$cfg" --reminder "$due_ahead" --frequency daily --hour "$hour" --minute "$minute" \
    --line "Tea" --popup || exit 1
echo "daily $hour:$minute, due $(date -d "@$due_ahead" '+%F %T %Z') by the clock ahead, $(date -d "@$due_today" '+%F %T %Z') today"

offset=$((start - $(date +%s)))
set_offset "$offset"
clock_env=("${FAKE_ENV[@]}")
unset 'clock_env[1]' # FAKETIME itself: the offset file sets the clock
start_program main "${clock_env[@]}" FAKETIME_TIMESTAMP_FILE="$offset_file" FAKETIME_NO_CACHE=1 \
    VARNOLET_TEST_LOG="$hook"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "the clock comes up" 5 iconic "$w"
check_within "the reminder fires by the clock ahead" 40 popup_window
check "at its minute, not before" test "$(fake_now)" -ge "$due_ahead"
check_within "and moves on to the next day, ten years out" 5 stored_is "$((due_ahead + 86400))"
acknowledge

# Set back to the right time, 6 seconds before today's occurrence.
offset=$((due_today - 6 - $(date +%s)))
set_offset "$offset"
check_within "set back: the settings file holds today's occurrence within 2 s" 2 stored_is "$due_today"
check_within "it pops up at today's occurrence" 40 popup_window
check "at its minute, not before" test "$(fake_now)" -ge "$due_today"
check "with its message" grep -qx 'POPUP Tea' "$hook"
check_within "then due tomorrow" 5 stored_is "$((due_today + 86400))"
acknowledge

# Back to 15 seconds before the occurrence that fired, less than its period: it stays fired.
offset=$((due_today - 15 - $(date +%s)))
set_offset "$offset"
echo "the clock reads $(date -d "@$(fake_now)" '+%F %T')"
sleep 50 # more than a dispatch cycle after the clock passes the minute again
check "a step back of less than a day: nothing fired again (a pop-up would wait to be acknowledged)" no_popup
check "still due tomorrow" stored_is "$((due_today + 86400))"
check "ends on TERM" stop_program main
check "nothing said on stderr" test ! -s "$(prog_err main)"
finish
