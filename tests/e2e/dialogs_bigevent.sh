#!/usr/bin/env bash
# The Big Event set through the real menu and dialog by keyboard only: Events > Target Date on a
# Big Event of 4 December 2025 08:00:00 "Old Times"; the Month, Day and Year lists moved with the
# keys to today, the hour, minute and second typed for a moment one minute ahead, a new caption
# typed, Enter for OK. The title becomes "<caption> Clock" and the settings file holds the new
# moment and caption at once. The restored view then reads "Only" ... "Till <caption>" and, once
# the moment has passed, "It's Been" ... "Since <caption>"; the settings file still holds both
# after the exit. The label lines are read from the test hook's LINES lines.
# The clock runs four times fast, so that the minute passes in 15 s; the beat stays on the second
# boundary.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
golden_settings old_times.cfg "$dir/varnolet.cfg" || exit 1

speed=4
start='2026-01-05 09:05:00' # a Monday, local time
start_s=$(date -d "$start" +%s)
big_event() { "$(tool make_settings)" --dump-big-event "$dir/varnolet.cfg"; }
title_is() { [ "$(window_title "$1")" = "$2" ]; }
# The label lines as the view painted them last, and whether a count was painted after them.
lines_now() { sed -n 's/^LINES //p' "$hook" 2>/dev/null | tail -n 1; }
lines_are() {
    [ "$(lines_now)" = "$1" ] && return 0
    echo "the view reads '$(lines_now)', want '$1'" >&2
    return 1
}
# since_after_till CAPTION: the view read "It's Been" ... "Since CAPTION" last, after "Only" ... "Till CAPTION"
since_after_till() {
    awk -v t="LINES Only|Till $1" -v s="LINES It's Been|Since $1" '/^LINES / {last = $0} $0 == t {till = 1}
        $0 == s && till {since = 1} END {exit !(since && last == s)}' "$hook" && return 0
    echo "the view reads '$(lines_now)', want 'It's Been|Since $1' after 'Only|Till $1'" >&2
    return 1
}
count_after_lines() { # count_after_lines LINES REGEX: a count matching REGEX painted while LINES showed
    awk -v l="LINES $1" -v re="^COUNT $2\$" '$0 ~ /^LINES / {on = ($0 == l)} on && $0 ~ re {found = 1} END {exit !found}' "$hook"
}

launched_ms=$(now_ms)
start_main FAKETIME="@$start x$speed" VARNOLET_TEST_LOG="$hook"
restore_main
check_within "titled by the old caption" 3 title_is "$w" "Old Times Clock"
check_within "counting since the old Big Event" 3 lines_are "It's Been|Since Old Times"

keys "$w" alt+e t
check_within "Events > Target Date opens the dialog" 5 dialog '^The Big Event$'
d=$(dialog '^The Big Event$')
check "the dialog is active" poll 3 is_active "$d"
# One minute ahead of the clock, to the second; the same morning by far.
target=$(($(fake_now) + 60))
IFS=' ' read -r hour minute second < <(date -d "@$target" '+%-H %M %S')
echo "the clock reads about $(date -d "@$(fake_now)" +%T); the Big Event is to be $(date -d "@$target" '+%F %T')"
[ "$(date -d "@$target" +%F)" = 2026-01-05 ] && [ "$hour" = 9 ] ||
    { check "the moment falls in the morning hour of the start (typing took too long)" false; finish; }

# The focus starts on OK. Tab order: OK, Cancel, Month, Day, Year, the A.M./P.M. pair (one tab
# stop: A.M. stays checked), hour, minute, second, caption.
keys "$d" Tab Tab Home Tab Down Tab Down Tab Tab ctrl+a
type_into "$d" "$hour"
keys "$d" Tab ctrl+a
type_into "$d" "$minute"
keys "$d" Tab ctrl+a
type_into "$d" "$second"
keys "$d" Tab ctrl+a
type_into "$d" "Grand Opening"
keys "$d" Return
check_within "Enter: OK closes the dialog" 5 no_dialog '^The Big Event$'
check_within "titled by the new caption" 3 title_is "$w" "Grand Opening Clock"
want="bigevent time=$target local=$(date -d "@$target" '+%F %T') caption=[Grand Opening]"
check_eq "the settings file holds the new moment and caption at once" "$want" big_event

check "still restored" normal "$w"
check_within "the view counts till the new Big Event" 3 lines_are "Only|Till Grand Opening"
check_within "with a count of seconds" 3 count_after_lines "Only|Till Grand Opening" "([0-9]+ Mins? )?[0-9]+ Secs?"
check_within "then since it, once it has passed" 30 since_after_till "Grand Opening"
check "not before the moment" fake_at_least "$((target - 1))"
check_within "with a count of seconds" 3 count_after_lines "It's Been|Since Grand Opening" "[0-9]+ Secs?"
sed -n 's/^\(LINES\|COUNT\) //p' "$hook" | uniq | paste -sd '|' | sed 's/^/shown: /'

check "ends on TERM" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check_eq "the settings file holds the new moment and caption after the exit" "$want" big_event
finish
