#!/usr/bin/env bash
# The reminders published as a vdir and synced to a CalDAV server, on this machine: Radicale on
# 127.0.0.1 (a free port, no authentication, a scratch storage folder, stopped at the end),
# vdirsyncer pushing the published folder to it, and a second vdirsyncer pair pulling the calendar
# into a fresh folder that khal reads. khal's occurrences over 400 days (in Berlin, across both
# daylight-saving changes and a leap day) are exactly the program's --agenda. Then with the clock
# running: --add, a One Time reminder that fires and --remove each change the folder at once, and
# the removed reminder is gone from the server after the next sync; --publish-vdir off stops it.
# Nothing else in the folder is ever touched.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
faketime_env
for tool in radicale vdirsyncer khal curl; do
    command -v "$tool" >/dev/null || xenv_skip "$tool is not installed (scripts/install-deps.sh)"
done

copy_program main >/dev/null
exe=$(prog_exe main)
NOW='2026-03-02 00:00:30'
vn() { # the command line at the faked NOW, from $WORK (so a folder can be named relative to it)
    rc=0
    (cd "$WORK" && env "${FAKE_ENV[@]}" FAKETIME="@$NOW" "$exe" "$@") >"$WORK/out" 2>"$WORK/err" || rc=$?
}
published=$WORK/published
own_files() { find "$published" -maxdepth 1 -name 'reminder-*.ics' | wc -l; }
own_files_are() { [ "$(own_files)" -eq "$1" ]; }
holds() { grep -lq "SUMMARY:$2" "$1"/*.ics 2>/dev/null; } # holds FOLDER TITLE

vn --add "daily 09:00" --message "Pills"
vn --add "weekly Thursday 18:00" --message "Shopping" --beep
vn --add "monthly day 31 08:30" --message "Rent, paid"
vn --add "yearly Feb 29 07:00" --message "Leap day"
vn --add "once Mar 29 02:30" --message "Skipped hour"
vn --add "daily 22:00" --message "Switched off"
vn --disable 6
mkdir -p "$published"
echo "not the program's" >"$published/keep-me.txt"
vn --publish-vdir published
check_eq "--publish-vdir with no copy running" 0 echo "$rc"
check "says where, and that nothing is read back" \
    grep -qx "the reminders are published to $published after every change, one .ics file each (changes made in that folder are not read back)" "$WORK/out"
check_eq "the profile names the folder, whole" "$published" profile_value Calendar Vdir
# Five reminders that can fire, six events: the yearly 29 February is two (1 March in common years).
check_eq "one file an event of the reminders that can fire" 6 own_files
check "each with one event" sh -c "[ \$(cat '$published'/reminder-*.ics | grep -c '^BEGIN:VEVENT') -eq 6 ]"
check_eq "the 29 February's two" 2 sh -c "grep -l 'SUMMARY:Leap day' '$published'/*.ics | wc -l"
vn --publish-vdir "$WORK/keep-me-not-a-folder/../published/keep-me.txt"
check_eq "a file is no folder: refused" 2 echo "$rc"
check_eq "the profile still names the folder" "$published" profile_value Calendar Vdir

# Radicale on a free loopback port, bounded, with its own storage and no system configuration.
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
timeout 600 radicale --config "" --server-hosts "127.0.0.1:$port" --auth-type none --rights-type owner_only \
    --storage-filesystem-folder "$WORK/radicale" >"$WORK/log/radicale.log" 2>&1 &
track_pid $!
server=http://127.0.0.1:$port
server_up() { curl -s -o /dev/null -u me:x "$server/"; }
check_within "Radicale answers" 15 server_up
check_eq "a calendar made on it" 201 curl -s -o /dev/null -w '%{http_code}' -u me:x -X MKCALENDAR "$server/me/reminders/"

mkdir -p "$WORK/vdirsyncer" "$WORK/pulled"
cat >"$WORK/vdirsyncer/config" <<CONF
[general]
status_path = "$WORK/vdirsyncer/status/"

# The folder Varnolet publishes, to the server: one way (the folder is read only to vdirsyncer,
# and what is changed on the server is put back as the folder has it).
[pair publish]
a = "varnolet"
b = "server"
collections = null
conflict_resolution = "a wins"
partial_sync = "revert"

[storage varnolet]
type = "filesystem"
path = "$published"
fileext = ".ics"
read_only = true

[storage server]
type = "caldav"
url = "$server/me/reminders/"
username = "me"
password = "x"

# Another machine's copy of the calendar, read by khal.
[pair pull]
a = "server2"
b = "pulled"
collections = null

[storage server2]
type = "caldav"
url = "$server/me/reminders/"
username = "me"
password = "x"

[storage pulled]
type = "filesystem"
path = "$WORK/pulled"
fileext = ".ics"
CONF
sync() { # sync PAIR
    vdirsyncer -c "$WORK/vdirsyncer/config" sync "$1" >>"$WORK/log/vdirsyncer.log" 2>&1
}
check "vdirsyncer discovers both pairs" vdirsyncer -c "$WORK/vdirsyncer/config" discover
check "the published folder syncs to the server" sync publish
check "and the server's calendar into a fresh folder" sync pull
check_eq "every event arrived" 6 sh -c "ls '$WORK/pulled'/*.ics | wc -l"

cat >"$WORK/khal.conf" <<CONF
[calendars]
[[reminders]]
path = $WORK/pulled
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = Europe/Berlin
default_timezone = Europe/Berlin
[sqlite]
path = $WORK/khal.db
CONF
khal_lists() { # khal_lists DAYS: khal's occurrences from NOW's day
    khal -c "$WORK/khal.conf" list --format "{start} {title}" --day-format "" "${NOW%% *}" "${1}d" >"$WORK/khal.txt" 2>>"$WORK/log/khal.log"
}
check "khal reads the pulled calendar" khal_lists 400
vn --agenda 400 --json
cp "$WORK/out" "$WORK/agenda.json"
check "khal's occurrences (over 400) are the agenda's" /usr/bin/python3 "$(tool khal_vs_agenda.py)" "$WORK/khal.txt" "$WORK/agenda.json"

# One way: an entry changed on another machine reaches the server, and the syncs of the published
# folder put it back; the program's folder never takes it.
edited=$(grep -l 'SUMMARY:Shopping' "$WORK/pulled"/*.ics)
sed -i 's/SUMMARY:Shopping/SUMMARY:Shopping on the phone/' "$edited"
check "an edit made elsewhere goes to the server" sync pull
server_has_edit() { curl -s -u me:x -X REPORT -H 'Depth: 1' -H 'Content-Type: application/xml' --data \
    '<C:calendar-query xmlns:C="urn:ietf:params:xml:ns:caldav" xmlns:D="DAV:"><D:prop><C:calendar-data/></D:prop><C:filter><C:comp-filter name="VCALENDAR"/></C:filter></C:calendar-query>' \
    "$server/me/reminders/" | grep -q 'Shopping on the phone'; }
check "where it is" server_has_edit
# vdirsyncer takes the change as the read-only folder's at the first sync and puts the folder's
# own entry back at the next one.
check "the next syncs of the published folder" sh -c "vdirsyncer -c '$WORK/vdirsyncer/config' sync publish && vdirsyncer -c '$WORK/vdirsyncer/config' sync publish" 
server_lost_edit() { ! server_has_edit; }
check "puts the server's copy back" server_lost_edit
# (vdirsyncer leaves the machine that made the edit with it; a fresh copy has the folder's entry.)
rm -f "$WORK/pulled"/*.ics "$WORK/vdirsyncer/status"/pull.*
vdirsyncer -c "$WORK/vdirsyncer/config" discover pull >>"$WORK/log/vdirsyncer.log" 2>&1
sync pull
fresh_has_it() { cat "$WORK/pulled"/*.ics | tr -d '\r' | grep -qx 'SUMMARY:Shopping' && ! grep -q 'on the phone' "$WORK/pulled"/*.ics; }
check "as a fresh copy has it" fresh_has_it
check "and the program's folder never had it" sh -c "! grep -rq 'on the phone' '$published'"

# The running clock keeps the folder up to date after every change of its list.
start_program main "${FAKE_ENV[@]}" FAKETIME="@2026-03-02 00:10:40"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "the clock is up" 5 iconic "$w"
vn --add "once Mar 2 00:11" --message "Fires now"
check_eq "--add through the running copy" 0 echo "$rc"
check "its file is there at once" holds "$published" "Fires now"
check_within "fired by the clock, it leaves the folder" 45 sh -c "! grep -lq 'SUMMARY:Fires now' '$published'/*.ics"
vn --remove 1
check_eq "--remove through the running copy" 0 echo "$rc"
check "its file is gone at once" sh -c "! grep -lq 'SUMMARY:Pills' '$published'/*.ics"
check_eq "the others stay" 5 own_files
check "the next sync takes it off the server" sync publish
sync pull
check "as another machine sees it" sh -c "! grep -lq 'SUMMARY:Pills' '$WORK/pulled'/*.ics"
check_eq "and only it" 5 sh -c "ls '$WORK/pulled'/*.ics | wc -l"
titles() { khal -c "$WORK/khal.conf" list --format "{title}" --day-format "" "${NOW%% *}" 30d 2>>"$WORK/log/khal.log"; }
no_pills() { titles >"$WORK/titles.txt" && grep -qx Shopping "$WORK/titles.txt" && ! grep -qx Pills "$WORK/titles.txt"; }
check "khal lists the others, and no Pills any longer" no_pills

vn --publish-vdir off
check_eq "--publish-vdir off through the running copy" 0 echo "$rc"
check_eq "says so" "the reminders are no longer published; the folder is left as it is (by the running Varnolet)" cat "$WORK/out"
vn --add "daily 07:00" --message "Not published"
check "a change no longer reaches the folder" sh -c "! grep -lq 'SUMMARY:Not published' '$published'/*.ics"
check_eq "which is left as it was" 5 own_files
check "SIGTERM ends the program" stop_program main
check_eq "nothing else in the folder was touched" "not the program's" cat "$published/keep-me.txt"
check "nothing on the clock's stderr" test ! -s "$(prog_err main)"
finish
