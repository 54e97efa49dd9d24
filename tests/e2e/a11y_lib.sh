# Sourced after xenv.sh by the tests that read the program as a screen reader does: a private
# session bus with the accessibility bus on it, and the program's accessible tree.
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
# For the program's environment: its accessible objects on the bus from the start.
A11Y_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)

# The accessible tree of the program $pid, one "DEPTH ROLE | NAME | TEXT | LABEL | WxH" line per
# object (newlines as \n).
tree() { timeout 20 /usr/bin/python3 "$(tool atspi_tree.py)" "$pid" 2>>"$WORK/log/tree.err"; }
# reads ROLE NAME [TEXT [LABEL]]: an object whose role, name, text and label (the name of what it
# is labelled by) match these extended regular expressions; its line is left in $WORK/found.txt.
reads() {
    tree >"$WORK/tree.txt" || return 1
    ROLE=$1 NAME=$2 TEXT=${3:-.*} LABEL=${4:-.*} awk -F' [|] ' '
        { split($1, head, " "); r = substr($1, length(head[1]) + 2) }
        r ~ ("^(" ENVIRON["ROLE"] ")$") && $2 ~ ("^" ENVIRON["NAME"] "$") && $3 ~ ("^" ENVIRON["TEXT"] "$") &&
            $4 ~ ("^" ENVIRON["LABEL"] "$") { print; found = 1 }
        END { exit !found }' "$WORK/tree.txt" >"$WORK/found.txt" && return 0
    echo "no $1 named /$2/ with text /${3:-.*}/ labelled /${4:-.*}/ in the tree:" >&2
    grep -v 'menu\|separator\|list item' "$WORK/tree.txt" | sed 's/^/    /' >&2
    return 1
}
