#!/usr/bin/env bash
# What a screen reader reads of the real program, through the desktop's accessibility bus on a
# private session bus: the desktop clock's time and date; the main view's three lines as one text
# and the count line on its own; the names of the Big Event dialog's fields; a reminder's pop-up
# as an alert whose text is its message (and the line that says it is late), with its Acknowledge
# button.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
faketime_env

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || xenv_skip "at-spi2-core is not installed (scripts/install-deps.sh)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || xenv_skip "python3-pyatspi is not installed (scripts/install-deps.sh)"

export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$WORK/log/dbus.log" 2>&1 &
track_pid $!
bus_answers() { dbus-send --session --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId >/dev/null 2>&1; }
check_within "the private session bus answers" 5 bus_answers
"$launcher" --launch-immediately >"$WORK/log/a11y.log" 2>&1 &
track_pid $!
a11y_answers() { dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
check_within "the accessibility bus is up" 5 a11y_answers
A11Y_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)

# The program's accessible tree, one "DEPTH ROLE | NAME | TEXT" line per object (newlines as \n).
tree() { timeout 20 /usr/bin/python3 "$(tool atspi_tree.py)" "$pid" 2>>"$WORK/log/tree.err"; }
# reads ROLE NAME [TEXT [LABEL]]: an object whose role, name, text and label (the name of what it
# is labelled by) match these extended regular expressions
reads() {
    tree >"$WORK/tree.txt" || return 1
    ROLE=$1 NAME=$2 TEXT=${3:-.*} LABEL=${4:-.*} awk -F' [|] ' '
        { split($1, head, " "); r = substr($1, length(head[1]) + 2) }
        r ~ ("^(" ENVIRON["ROLE"] ")$") && $2 ~ ("^" ENVIRON["NAME"] "$") && $3 ~ ("^" ENVIRON["TEXT"] "$") &&
            $4 ~ ("^" ENVIRON["LABEL"] "$") { found = 1 }
        END { exit !found }' "$WORK/tree.txt" && return 0
    echo "no $1 named /$2/ with text /${3:-.*}/ labelled /${4:-.*}/ in the tree:" >&2
    grep -v 'menu\|separator\|list item' "$WORK/tree.txt" | sed 's/^/    /' >&2
    return 1
}
at() { date -d "$1" +%s; }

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
start_program main "${FAKE_ENV[@]}" "${A11Y_ENV[@]}"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "main window iconic at start" 5 iconic "$w"
restore "$w"
check_within "restored" 5 normal "$w"
count='3 Days, 4 Hrs, 5 Mins, & [0-9]+ Secs?'
check_within "the count line reads the count" 10 reads "static|label" "$count" "$count"
check "the view reads its three lines as one text" \
    reads "static|label" "It's Been\\\\n$count\\\\nSince Our Wedding" ".*Since Our Wedding"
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

check_within "the pop-up shows at the first dispatch" 40 popup_window
# Due at 09:00 and fired after 09:05: late, so its last line says when it was due.
check_within "the pop-up is an alert that reads its message and when it was due" 10 \
    reads alert 'Take the bins out\\nbefore noon\\nDue 09:00, Mon Jan 5' 'Take the bins out\\nbefore noon\\nDue 09:00, Mon Jan 5'
check "with its Acknowledge button" reads "push button" "Acknowledge"
keys "$(popup_window)" Return
check_within "acknowledged" 5 sh -c "! xdotool search --all --onlyvisible --pid $pid --name '^Reminder\$' >/dev/null"
check "ends on TERM" stop_program main
finish
