#!/usr/bin/env bash
# What a screen reader reads of the real program, through the desktop's accessibility bus on a
# private session bus: the desktop clock's time and date; the main view's top and bottom lines
# and the count line on its own, each text once (a reader's flat review reads each object's
# text); the names of the Big Event dialog's fields and of the Scheduled Reminder dialog's spin
# arrows; a reminder's pop-up as an alert whose text is its message (and the line that says it
# is late), with its Acknowledge button.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
faketime_env

source "$(dirname "$0")/a11y_lib.sh"

# The desktop clock at 09:05 with its date.
dir=$(copy_program desk)
"$(tool make_settings)" "$dir/varnolet.cfg" --desktop || exit 1
start_program desk "${FAKE_ENV[@]}" "${A11Y_ENV[@]}"
pid=$(prog_pid desk)
d=$(wait_window "$pid" 10 viewable)
check "the desktop clock is up" viewable "$d"
check_within "the desktop clock reads its time and date" 10 reads "static|label" '9:05 Jan 05' '9:05 Jan 05'
check "desktop clock ends on TERM" stop_program desk

# The main view counting since a Big Event three days, four hours and five minutes back, and a
# pop-up reminder due before the start, which fires at the first dispatch.
dir=$(copy_program main)
"$(tool make_settings)" "$dir/varnolet.cfg" --caption "Our Wedding" \
    --big-event "$(at '2026-01-02 05:00:00')" \
    --reminder "$(at '2026-01-05 09:00')" --line "Take the bins out" --line "before noon" --popup || exit 1
start_main "${A11Y_ENV[@]}"
restore_main
count='3 Days, 4 Hrs, 5 Mins, & [0-9]+ Secs?'
check_within "the count line reads the count" 10 reads "static|label" "$count" "$count"
check "the view reads its top and bottom lines" \
    reads "static|label" "It's Been\\\\nSince Our Wedding" "It's Been\\\\nSince Our Wedding"
# count_read_times: how many objects' names or texts hold the count
count_read_times() {
    tree >"$WORK/tree.txt" || return 1
    awk -F' [|] ' -v c="$count" '{ n += ($2 ~ c || $3 ~ c) } END { print n + 0 }' "$WORK/tree.txt"
}
check_eq "the count is read once, by the count line" 1 count_read_times
# Read when asked for: a listening reader hears nothing from the count that changes every second.
timeout 30 /usr/bin/python3 "$(tool atspi_events.py)" "$pid" 4 >"$WORK/events.txt" 2>>"$WORK/log/tree.err"
echo "events in 4 s with a reader listening: $(paste -sd ',' "$WORK/events.txt")"
check_eq "no name or text change from the count in 4 s" "0" \
    sh -c "grep -c 'accessible-name\|text-changed' '$WORK/events.txt'"

keys "$w" alt+e t
check_within "Events > Target Date opens the dialog" 5 dialog '^The Big Event$'
for field in Caption Hour Minute Second; do
    check "the Big Event's $field field is named" reads "text" "$field"
done
for list in Month Day Year; do
    check "the Big Event's $list list is labelled" reads "combo box" '.*' '.*' "$list:"
done
keys "$(dialog '^The Big Event$')" Escape
check_within "the dialog is closed" 5 no_dialog '^The Big Event$'

keys "$w" alt+e s
check_within "Events > Schedule (New) opens the dialog" 5 dialog '^Scheduled Reminder$'
for arrow in "Hour up" "Hour down" "Minute up" "Minute down"; do
    check "the Scheduled Reminder's spin arrow \"$arrow\" is named" reads "push button" "$arrow"
done
keys "$(dialog '^Scheduled Reminder$')" Escape
check_within "the Scheduled Reminder dialog is closed" 5 no_dialog '^Scheduled Reminder$'

check_within "the pop-up shows at the first dispatch" 40 popup_window
# Due at 09:00 and fired after 09:05: late, so its last line says when it was due.
check_within "the pop-up is an alert that reads its message and when it was due" 10 \
    reads alert 'Take the bins out\\nbefore noon\\nDue 09:00, Mon Jan 5' 'Take the bins out\\nbefore noon\\nDue 09:00, Mon Jan 5'
check "with its Acknowledge button" reads "push button" "Acknowledge"
keys "$(popup_window)" Return
check_within "acknowledged" 5 sh -c "! xdotool search --all --onlyvisible --pid $pid --name '^Reminder\$' >/dev/null"
check "ends on TERM" stop_program main
finish
