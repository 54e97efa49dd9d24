#!/usr/bin/env bash
# The hand-over channel outlives what its clients do. Under the usual limit of 1,024 file
# descriptors, 1,100 connections that never say a word leave the running copy answering: a
# change from the command line is carried out and a second start hands over, while the copy holds
# only a few dozen of them open. A client that sends half a line and stops keeps no second start
# waiting. Without XDG_RUNTIME_DIR the socket goes in a folder of the user's own under TMPDIR,
# made 0700, which --check names; such a folder made first by another user, or open to others,
# is refused in one line, and the clock runs on without the hand-over.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

dir=$(copy_program main)
exe=$(prog_exe main)
"$(tool make_settings)" "$dir/varnolet.cfg" --reminder 2000000000 --line "Off for now" --popup --disabled || exit 1
# Starts of the same program file (the settings beside it), each through a COMMAND of its own.
wrap() { wrap_program "$1" "$exe" "${@:2}"; }
vn() { # vn WRAPPER ARGS...: the command line as that wrapper starts it
    rc=0
    "$WORK/$1" "${@:2}" >"$WORK/out" 2>"$WORK/err" || rc=$?
}
fds() { find "/proc/$1/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }
crowd=
stop_crowd() { [ -n "$crowd" ] && kill "$crowd" 2>/dev/null; wait "$crowd" 2>/dev/null; crowd=; }

wrap limited prlimit --nofile=1024 --
start_program limited
pid=$(prog_pid limited)
w=$(wait_window "$pid" 10 managed)
check_within "comes up iconic" 5 iconic "$w"
check_eq "it runs with 1,024 descriptors" 1024 sh -c "prlimit --pid $pid --nofile --noheadings --output SOFT | tr -d ' '"
sock=$(ls "$XDG_RUNTIME_DIR"/varnolet-*.socket)
check_eq "its socket is the user's alone" 600 stat -c %a "$sock"
"$PYTHON" "$(tool idle_clients.py)" "$sock" 1100 "$WORK/crowd.ready" 2>"$WORK/crowd.err" &
crowd=$!
track_pid "$crowd"
check_within "1,100 idle connections are made" 30 grep -qx "ready 1100" "$WORK/crowd.ready"
check "the copy holds only a few dozen of them" test "$(fds "$pid")" -lt 150
vn limited --enable 1
check_eq "a change among the crowd is answered" 0 echo "$rc"
check "by the running copy" grep -q "^enabled reminder 1 .*(by the running Varnolet)" "$WORK/out"
wrap second
start_program second
check "a second start hands over" wait_exit second 5
check_eq "exit status 0" 0 echo "${PROG_RC[second]:-}"
stop_crowd
check "the copy runs on" prog_running limited

# Half a line, and then nothing.
"$PYTHON" "$(tool idle_clients.py)" "$sock" 1 "$WORK/silent.ready" "rai" 2>"$WORK/silent.err" &
crowd=$!
track_pid "$crowd"
check_within "a silent client is connected" 10 grep -qx "ready 1" "$WORK/silent.ready"
launched=$(now_ms)
start_program second
# It would wait out the silent client's time (3 s) were the listener to wait on it.
check "a second start is not kept waiting by it" wait_exit second 3
check "well within the silent client's time" test $(($(now_ms) - launched)) -lt 2500
check_eq "exit status 0" 0 echo "${PROG_RC[second]:-}"
stop_crowd
check "TERM ends the copy" stop_program limited

# No XDG_RUNTIME_DIR: a folder of the user's own under TMPDIR.
tmp=$WORK/tmp
mkdir -p "$tmp"
folder=$tmp/varnolet-$(id -u)
wrap fallback env -u XDG_RUNTIME_DIR TMPDIR="$tmp"
start_program fallback
pid=$(prog_pid fallback)
w=$(wait_window "$pid" 10 managed)
check_within "comes up without XDG_RUNTIME_DIR" 5 iconic "$w"
check_eq "in a folder of mode 0700" 700 stat -c %a "$folder"
check "its socket is there" sh -c "ls '$folder'/varnolet-*.socket"
check_eq "--check names the folder" "hand-over: through a socket in $folder (\$XDG_RUNTIME_DIR is not set)" \
    sh -c "'$WORK/fallback' --check 2>/dev/null | grep '^hand-over: '"
wrap fallback2 env -u XDG_RUNTIME_DIR TMPDIR="$tmp"
start_program fallback2
check "a second start hands over there" wait_exit fallback2 5
check_eq "exit status 0" 0 echo "${PROG_RC[fallback2]:-}"
check "TERM ends the copy" stop_program fallback
check_eq "and its socket goes with it" 0 sh -c "ls '$folder'/varnolet-*.socket 2>/dev/null | wc -l"

# The folder made first by someone else, or open to others: refused, said, and the clock runs.
squat() { # squat WHAT SAID: start the clock beside a squatted folder
    start_program fallback
    pid=$(prog_pid fallback)
    w=$(wait_window "$pid" 10 managed)
    check_within "$1: the clock comes up all the same" 5 iconic "$w"
    check_within "$1: one line says why there is no hand-over" 5 grep -q \
        "^varnolet: later starts cannot hand over to this copy: $folder $2" "$(prog_err fallback)"
    check "$1: no socket is made there" sh -c "! ls '$folder'/varnolet-*.socket 2>/dev/null"
    check "$1: --check says so" sh -c "'$WORK/fallback' --check 2>/dev/null | grep -q '^hand-over: none ($folder $2'"
    start_program fallback2
    check "$1: a second start does not start a second clock" wait_exit fallback2 6
    check_eq "$1: it fails" 1 echo "${PROG_RC[fallback2]:-}"
    check "$1: and says why" grep -q "does not answer (no folder for its socket: $folder $2" "$(prog_err fallback2)"
    check "$1: TERM ends the clock" stop_program fallback
    check_eq "$1: exit status 0" 0 echo "${PROG_RC[fallback]:-}"
}
rm -rf "$folder"
mkdir -m 755 "$folder"
squat "a folder open to others" "has mode 0755; it must be 0700"
check_eq "which is left as it was" 755 stat -c %a "$folder"
if [ "$(id -u)" = 0 ]; then
    rm -rf "$folder"
    mkdir -m 700 "$folder"
    chown 65534:65534 "$folder"
    squat "another user's folder" "belongs to uid 65534, not to this user"
    check_eq "which is left as it was" 65534 stat -c %u "$folder"
else
    echo "not tried as uid $(id -u): another user's folder needs root to make"
fi
finish
