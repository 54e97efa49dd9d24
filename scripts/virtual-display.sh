#!/usr/bin/env bash
# virtual-display.sh PROGRAM [ARGS...]
# Runs a desktop program where there is no display (a server, a container): on a virtual X
# server (Xvfb with openbox, as the tests use, and a system tray, trayer, in its top right-hand
# corner, where a program's tray icon shows as on a desktop), saving a screenshot of that screen every
# 5 seconds until the program ends or Ctrl+C / SIGTERM stops it (status 130 / 143). Then
# everything it started is stopped. Its first line says where the picture goes:
# VIRTUAL_DISPLAY_SHOT=FILE, else $XDG_RUNTIME_DIR/<program>-screen.png, else
# <program>-screen.png beside the program (a build folder, which git ignores; $TMPDIR or /tmp
# when that folder is not writable).
# virtual-display.sh --where PROGRAM prints that place and does nothing else.
# The X display number is the first free one from XSERVER_FIRST (110) among XSERVER_RANGE (400).
set -u

# shot_path PROGRAM: where the picture of PROGRAM's screen goes
shot_path() {
    local name
    name=$(basename "$1")
    if [ -n "${VIRTUAL_DISPLAY_SHOT:-}" ]; then
        echo "$VIRTUAL_DISPLAY_SHOT"
    elif [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -d "$XDG_RUNTIME_DIR" ] && [ -w "$XDG_RUNTIME_DIR" ]; then
        echo "$XDG_RUNTIME_DIR/$name-screen.png"
    else
        # the folder may not be there yet (start.sh asks before it builds)
        local dir
        dir=$(realpath -m "$(dirname "$(command -v "$1" || echo "$1")")")
        if [ -d "$dir" ] && [ ! -w "$dir" ]; then dir=${TMPDIR:-/tmp}; fi
        echo "$dir/$name-screen.png"
    fi
}
if [ "${1:-}" = --where ] && [ $# -eq 2 ]; then
    shot_path "$2"
    exit 0
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../tests/e2e/lib/xserver.sh
source "$here/../tests/e2e/lib/xserver.sh"

if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM [ARGS...]" >&2
    exit 2
fi
prog=$1
shift
name=$(basename "$prog")
if ! command -v "$prog" >/dev/null 2>&1; then
    echo "virtual-display: $prog: no such program" >&2
    exit 2
fi
convert=/usr/bin/convert # ImageMagick's; /usr/local/bin/convert may be something else
for tool in xwd "$convert"; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "virtual-display: $tool is missing (run scripts/install-deps.sh)" >&2
        exit 2
    }
done
shot=$(shot_path "$prog")

tmp=$(mktemp -d "${TMPDIR:-/tmp}/virtual-display.XXXXXX") || exit 1
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$tmp/runtime" && export XDG_RUNTIME_DIR=$tmp/runtime # Qt wants one
fi
unset WAYLAND_DISPLAY

prog_pid=
tray_pid=
sleep_pid=
status=0
signal_status= # set by Ctrl+C, TERM or HUP: the status to end with, whatever the program returns
cleanup() {
    trap - EXIT INT TERM HUP
    [ -n "$sleep_pid" ] && kill "$sleep_pid" 2>/dev/null
    if [ -n "$prog_pid" ]; then
        # an orderly shutdown first: the program saves what it has to
        xs_stop_pid "$prog_pid" 10
    fi
    [ -n "$tray_pid" ] && xs_stop_pid "$tray_pid" 2
    xserver_stop
    rm -rf "$tmp"
    exit "${signal_status:-$status}"
}
trap cleanup EXIT
trap 'signal_status=130; exit' INT
trap 'signal_status=143; exit' TERM
trap 'signal_status=129; exit' HUP

xserver_start "$tmp" || { status=1; exit; }
echo "$name: no display found; running it on a virtual X server ($DISPLAY), a screenshot of it every 5 s in $shot (Ctrl+C stops)"

pause() { # interruptible: the traps run at once on Ctrl+C
    sleep "$1" &
    sleep_pid=$!
    wait "$sleep_pid" 2>/dev/null
    sleep_pid=
}

# A tray as panels have one, up before the program so that the program finds it at once: trayer
# takes the tray's selection before it shows its panel.
tray_up() { xdotool search --onlyvisible --class trayer >/dev/null 2>&1; }
if command -v trayer >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
    trayer --edge top --align right --widthtype request --heighttype pixel --height 24 \
        --SetDockType true --SetPartialStrut true --expand true >"$tmp/trayer.log" 2>&1 &
    tray_pid=$!
    for _ in $(seq 50); do
        tray_up && break
        pause 0.1
    done
fi

"$prog" "$@" &
prog_pid=$!

take_shot() {
    # written beside and renamed, so that a viewer never sees half a picture
    xwd -root -silent 2>/dev/null | "$convert" xwd:- "png:$shot.part" 2>/dev/null && mv -f "$shot.part" "$shot"
}

# A virtual screen has no taskbar, so a program that starts minimized (the clock does) would
# show nothing: its first top-level window is brought up once it is there.
# The window manager's list names only real top-level windows, iconic ones included.
win=
if command -v wmctrl >/dev/null 2>&1; then
    for _ in $(seq 100); do
        win=$(wmctrl -lp 2>/dev/null | awk -v p="$prog_pid" '$3 == p { print $1; exit }')
        [ -n "$win" ] && break
        pause 0.1
    done
    if [ -n "$win" ]; then
        # restored only once it has minimized itself, or the window manager iconifies it again
        for _ in $(seq 50); do
            xprop -id "$win" WM_STATE 2>/dev/null | grep -q Iconic && break
            pause 0.1
        done
        wmctrl -i -a "$win" 2>/dev/null
    fi
fi
pause 1 # the first picture soon, once the program has drawn
while xs_alive "$prog_pid" && [ "$(awk '{print $3}' "/proc/$prog_pid/stat" 2>/dev/null)" != Z ]; do
    take_shot
    pause 5
done
wait "$prog_pid"
status=$?
prog_pid=
exit
