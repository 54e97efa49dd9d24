#!/usr/bin/env bash
# The files the real command line writes where the user says: --export-ics onto every kind of
# name (a device node, a FIFO, a socket, a link to each, /dev/stdout into a pipe: written through
# and still what they were; a directory, a dangling link, a block device: refused with status 2;
# an unwritable folder: status 1), and a change made under a file size limit (ulimit -f): one line
# naming the file and the reason, status 1, the old file whole and no temporary file left.
# Device nodes are made here (mknod), never the machine's own.
XENV_NO_X=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"

dir=$(copy_program files)
exe=$(prog_exe files)
cfg=$XDG_CONFIG_HOME/varnolet/varnolet.cfg
vn() { # vn ARGS...: output in $WORK/out and $WORK/err, status in $rc
    rc=0
    env TZ=Europe/Berlin "$exe" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
}
is_calendar() { head -c 15 "$1" | grep -qx 'BEGIN:VCALENDAR' || { echo "got: $(head -c 80 "$1")" >&2; return 1; }; }
one_line() { # one_line WORDS: stderr is one line that has WORDS
    [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -qF -- "$1" "$WORK/err" && return 0
    echo "stderr: $(cat "$WORK/err")" >&2
    return 1
}
kind() { stat -L -c '%F %t:%T' "$1"; }

vn --add "daily 07:30" --message "Tea"
check_eq "a reminder to export" 0 echo "$rc"

h=$WORK/hostile
mkdir -p "$h"
can_mknod=0
mknod "$h/null" c 1 3 2>/dev/null && mknod "$h/full" c 1 7 && mknod "$h/disk" b 7 250 && can_mknod=1

# The name given, what it should be after the export, its status and what stderr says.
if [ "$can_mknod" -eq 1 ]; then
    before=$(kind "$h/null")
    ln -s "$h/null" "$h/link-null"
    for name in null link-null; do
        vn --export-ics "$h/$name"
        check_eq "a device ($name): written through" "0 $before" echo "$rc $(kind "$h/$name")"
    done
    check "the link to the device is kept" test -L "$h/link-null"
    vn --export-ics "$h/full"
    check_eq "a full device: status 1, still the device" "1 $(kind "$h/full")" echo "$rc $(kind "$h/full")"
    check "a full device: one line with the reason" one_line "No space left on device"
    rc=0
    env TZ=Europe/Berlin "$exe" --export-ics - >"$h/full" 2>"$WORK/err" || rc=$?
    check_eq "standard output on a full device: status 1" 1 echo "$rc"
    check "standard output on a full device: one line" one_line "No space left on device"
    vn --export-ics "$h/disk"
    check_eq "a block device is never written" "2 block special file 7:fa" echo "$rc $(kind "$h/disk")"
    check "a block device: one line" one_line "block device, not written"
else
    echo "note: no mknod here; the device rows are left out"
fi

# A FIFO and a link to it, with a reader each time.
mkfifo "$h/fifo"
ln -s "$h/fifo" "$h/link-fifo"
for name in fifo link-fifo; do
    timeout 10 cat "$h/$name" >"$WORK/read-$name" &
    reader=$!
    vn --export-ics "$h/$name"
    wait "$reader" || true
    check_eq "a FIFO ($name): written through" "0 fifo" echo "$rc $(stat -L -c %F "$h/$name")"
    check "the FIFO's reader got the calendar ($name)" is_calendar "$WORK/read-$name"
done

# A socket and a link to it: connected to, the listener gets the calendar.
ln -s "$h/sock" "$h/link-sock"
for name in sock link-sock; do
    rm -f "$h/sock" "$WORK/read-$name"
    /usr/bin/python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM); s.bind(sys.argv[1]); s.listen(1); s.settimeout(10)
c, _ = s.accept(); out = open(sys.argv[2], "wb")
while True:
    b = c.recv(65536)
    if not b: break
    out.write(b)
' "$h/sock" "$WORK/read-$name" &
    listener=$!
    poll 5 test -S "$h/sock"
    vn --export-ics "$h/$name"
    wait "$listener" || true
    check_eq "a socket ($name): written through" "0 socket" echo "$rc $(stat -L -c %F "$h/$name")"
    check "the socket's listener got the calendar ($name)" is_calendar "$WORK/read-$name"
done

# /dev/stdout into a pipe.
rc=0
env TZ=Europe/Berlin "$exe" --export-ics /dev/stdout 2>"$WORK/err" | cat >"$WORK/piped" || rc=$?
check_eq "/dev/stdout into a pipe" "0" echo "$rc"
check "the pipe got the calendar" is_calendar "$WORK/piped"
check "/dev/stdout is still a link" test -L /dev/stdout

# Names that can take no calendar: one line, status 2, nothing touched.
mkdir "$h/folder"
ln -s "$h/folder" "$h/link-folder"
ln -s "$h/missing" "$h/dangling"
for name in folder link-folder dangling; do
    vn --export-ics "$h/$name"
    check_eq "refused with status 2: $name" 2 echo "$rc"
    check "in one line: $name" one_line "cannot write $h/$name: it is"
done
check "the folder is left empty" test -z "$(ls -A "$h/folder")"
check "the dangling link is kept, pointing nowhere" sh -c "test -L '$h/dangling' && test ! -e '$h/missing'"

# A regular file and a link to one: replaced whole, the link kept.
echo old >"$h/file"
ln -s "$h/file" "$h/link-file"
for name in file link-file; do
    vn --export-ics "$h/$name"
    check_eq "a regular file ($name) is replaced" 0 echo "$rc"
    check "it holds the calendar ($name)" is_calendar "$h/$name"
done
check "the link to the regular file is kept" test -L "$h/link-file"

# A folder the user cannot write into (as another user when the tests run as root).
mkdir -m 0555 "$h/locked"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chmod o+x "$WORK" "$dir" "$h"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
rc=0
"${as_user[@]}" env TZ=Europe/Berlin XDG_CONFIG_HOME="$h/locked" "$exe" --export-ics "$h/locked/out.ics" \
    >"$WORK/out" 2>"$WORK/err" || rc=$?
check_eq "an unwritable folder: status 1" 1 echo "$rc"
check "an unwritable folder: one line" one_line "cannot write $h/locked/out.ics"
check "and nothing left in it" test -z "$(ls -A "$h/locked")"

# A change past the file size limit: the settings file of 40 reminders is over 1 KiB.
for i in $(seq 2 40); do vn --add "daily 08:$((i + 10))" --message "reminder $i"; done
cp "$cfg" "$WORK/before.cfg"
rc=0
(ulimit -f 1 && env TZ=Europe/Berlin "$exe" --add "daily 09:00" --message "one more" >"$WORK/out" 2>"$WORK/err") || rc=$?
check_eq "past the size limit: status 1" 1 echo "$rc"
check "one line naming the file and the reason" one_line "$cfg"
check "the reason is the size" grep -q "File too large" "$WORK/err"
check "the old file is whole" cmp -s "$WORK/before.cfg" "$cfg"
check_eq "no temporary file beside it" "varnolet.cfg varnolet.cfg.lock" sh -c "ls '$(dirname "$cfg")' | paste -sd ' '"
rc=0
(ulimit -f 1 && env TZ=Europe/Berlin "$exe" --export-ics "$h/big.ics" >"$WORK/out" 2>"$WORK/err") || rc=$?
check_eq "an export past the size limit: status 1" 1 echo "$rc"
check "an export past the size limit: one line" one_line "File too large"
check_eq "and no temporary file" "" sh -c "ls '$h' | grep '^big'"
finish
