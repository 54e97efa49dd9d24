#!/usr/bin/env bash
# Reminders fire on the real program: two past-due One Time pop-ups (the first in the list with
# Beep) and a Daily reminder that launches a program. At the first dispatch, 30 s after the start,
# the Daily one's program starts detached with its arguments, and the pop-up "Reminder" shows the
# later pop-up of the list first, above other windows, without a bell; Enter brings the other one
# with exactly one bell, and Enter again hides the window. After SIGTERM both One Time reminders
# are gone from the settings file and the Daily one is due at its next occurrence.
XENV_TZ=America/New_York
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
marks=$WORK/marker.out
start='2026-01-05 09:05:00' # a Monday, local time of $TZ
portable_settings \
    --reminder "$(at '2026-01-05 09:00')" --line "Call the dentist" --line "before noon" --popup --beep \
    --reminder "$(at '2026-01-04 18:30')" --line "Water the plants" --line "all of them" --popup \
    --reminder "$(at '2026-01-05 08:00')" --frequency daily --hour 8 --minute 0 \
    --launch "$(tool marker.sh) $marks alpha 'two words' \"x\\\"y\""
check_eq "three reminders written" "reminders 3" sh -c "'$(tool make_settings)' --dump '$dir/varnolet.cfg' | head -n 1"
bell_watch_start

# The reminders the pop-up painted, in order, each once.
# Black ink in the band of the two message lines: from the top of the client area to its middle,
# clear of the button at the bottom.
ink_in_lines() {
    local g
    g=$(win_geom "$1") || return 1
    set -- "$1" $g
    screenshot "$WORK/screen.png" || return 1
    local n
    n=$(count_color "$WORK/screen.png" '#000000' "${4}x$(($5 / 2))+$2+$3")
    [ "$n" -gt 20 ] && return 0
    echo "$n black pixels in the message lines of $1, want more than 20" >&2
    return 1
}
marker_field() { sed -n "1s/.* $1=\([^ ]*\).*/\1/p" "$marks"; }

start_main FAKETIME="@$start" VARNOLET_TEST_LOG="$hook"
check_not "no pop-up before the first dispatch" popup_window "$pid"
check_within "the pop-up shows at the first dispatch" 40 popup_window "$pid"
p=$(popup_window "$pid")
check_eq "titled Reminder" "Reminder" window_title "$p"
check "viewable" viewable "$p"
check "kept above other windows" has_net_state "$p" _NET_WM_STATE_ABOVE
check_within "the later reminder of the list shows first" 3 shown_is "Water the plants"
check_within "its lines are painted" 3 ink_in_lines "$p"
check_within "the Daily reminder's program started" 5 grep -q ' end$' "$marks"
check_eq "with its arguments, quoting honoured" "argc=3 argv=[alpha][two words][x\"y]" \
    sed -n '1s/.* \(argc=.* argv=.*\) end$/\1/p' "$marks"
check "detached: not a child of the program" test "$(marker_field ppid)" != "$pid"
check "in a session of its own" test "$(marker_field sid)" != "$(awk '{print $6}' "/proc/$pid/stat")"
sleep 0.5 # long enough for a wrongly rung bell to show
check "no bell while the reminder without Beep shows" bell_count_is 0

keys "$p" Return
check_within "Enter: the next reminder shows" 3 shown_is "Water the plants|Call the dentist"
check_within "its bell rang once, when it was presented" 3 bell_count_is 1
check_within "its lines are painted" 3 ink_in_lines "$p"
check "the window stayed up" viewable "$p"
keys "$p" Return
check_within "Enter after the last: the pop-up hides" 3 no_popup "$pid"
sleep 0.3
check "still one bell" bell_count_is 1
check "the program started once" test "$(grep -c ' end$' "$marks")" -eq 1

check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
"$(tool make_settings)" --dump "$dir/varnolet.cfg" >"$WORK/after.txt" 2>&1
check "the settings file reads back" test $? -eq 0
check_eq "the One Time reminders are gone" "reminders 1" head -n 1 "$WORK/after.txt"
check_eq "the Daily one is due at its next occurrence" "freq=daily enabled=1 local=2026-01-06 08:00:00" \
    sed -n '2s/^0 \(freq=[^ ]*\) \(enabled=[01]\) .*\(local=[^ ]* [^ ]*\) .*/\1 \2 \3/p' "$WORK/after.txt"
check "nothing set aside" sh -c "! ls '$dir' | grep -q '\\.bad'"
check "nothing on stderr" test ! -s "$(prog_err main)"
finish
