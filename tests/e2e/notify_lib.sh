# Sourced after xenv.sh by the tests of desktop notifications: notify_bus_start starts a private
# session bus (and skips the test, 77, without python3-dbusmock or gdbus), notify_server_start
# python3-dbusmock's notification daemon on it, which writes down every call it takes in $notes.
notes=$WORK/notify.log
server=(--session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications)

notify_bus_start() {
    /usr/bin/python3 -c 'import dbusmock' 2>/dev/null ||
        xenv_skip "python3-dbusmock is not installed (scripts/install-deps.sh)"
    command -v gdbus >/dev/null || xenv_skip "gdbus is not installed (libglib2.0-bin)"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$WORK/log/dbus.log" 2>&1 &
    track_pid $!
    check_within "the private session bus answers" 5 bus_answers
}
bus_answers() { dbus-send --session --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId >/dev/null 2>&1; }

notify_server_start() {
    /usr/bin/python3 -m dbusmock --template notification_daemon -l "$notes" >"$WORK/log/mock.log" 2>&1 &
    track_pid $!
    check_within "the notification server answers" 10 server_answers
}
server_answers() { gdbus call "${server[@]}" --method org.freedesktop.Notifications.GetServerInformation >/dev/null 2>&1; }

# The server's own ActionInvoked, sent from its name through the mock's EmitSignal.
server_invokes() { # server_invokes ID KEY
    gdbus call "${server[@]}" --method org.freedesktop.DBus.Mock.EmitSignal \
        org.freedesktop.Notifications ActionInvoked us "[<uint32 $1>, <'$2'>]" >/dev/null
}
# The calls the server took, one a line ("Notify ...", "CloseNotification N"), without the time;
# a body's newline (the log writes it as it is) as \n.
calls() {
    awk '/^[0-9]+\.[0-9]+ / { if (c != "") print c; c = $0; next } { c = c "\\n" $0 } END { if (c != "") print c }' \
        "$notes" 2>/dev/null | sed -n 's/^[0-9.]* \(Notify\|CloseNotification\)/\1/p'
}
notify_call() { calls | grep '^Notify' | sed -n "$1p"; }
notify_count_is() { [ "$(calls | grep -c '^Notify')" -eq "$1" ]; }
closed() { calls | grep -qx "CloseNotification $1"; }
