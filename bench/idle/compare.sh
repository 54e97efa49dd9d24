#!/usr/bin/env bash
# compare.sh [--duration S] [--state minimized|shown|asis] PROGRAM [ARGS...]
# The idle cost of a desktop clock against xclock, side by side on one Xvfb + openbox:
# PROGRAM (a private copy, with private settings) and `xclock -digital -update 1`.
# Prints for each: time from start to its first window managed by the window manager
# (Normal or Iconic), resident memory 10 s after start, CPU time over the duration
# (utime+stime of /proc/PID/stat, and the exact figure from the threads' schedstat),
# and voluntary context switches (all threads) per minute and per second.
#   --duration S   measuring time, default 60
#   --state        minimized (default): both windows iconified before measuring;
#                  shown: both restored; asis: left as they start
#   XCLOCK=PATH    the reference (default xclock from PATH)
# Example: bench/idle/compare.sh build/varnolet
set -u

duration=60
state=minimized
while [ $# -gt 0 ]; do
    case $1 in
    --duration) duration=$2; shift 2 ;;
    --state) state=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "compare.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -lt 1 ]; then
    sed -n '2,16s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
case $state in minimized | shown | asis) ;; *) echo "compare.sh: --state minimized|shown|asis" >&2; exit 2 ;; esac
prog=$(command -v "$1") || { echo "compare.sh: $1: no such program" >&2; exit 2; }
shift
xclock=${XCLOCK:-$(command -v xclock)} || { echo "compare.sh: xclock is missing (x11-apps)" >&2; exit 2; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../tests/e2e/lib/xserver.sh
source "$here/../../tests/e2e/lib/xserver.sh"
# shellcheck source=../lib/proc.sh
source "$here/../lib/proc.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/idle-bench.XXXXXX") || exit 1
mkdir -p "$tmp/runtime" "$tmp/config" "$tmp/home" "$tmp/prog" && chmod 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config HOME=$tmp/home
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
cp "$prog" "$tmp/prog/" # its settings file beside it stays private
copy=$tmp/prog/$(basename "$prog")

pids=()
cleanup() {
    trap - EXIT INT TERM
    local p
    for p in "${pids[@]}"; do xs_stop_pid "$p" 5; done
    xserver_stop
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

xserver_start "$tmp/log" || exit 1
hz=$(getconf CLK_TCK)


# start NAME CMD...: start, then poll every 5 ms for the managed window (10 s at most)
declare -A pid_of=() t0_of=() map_ms=() win=()
start() {
    local name=$1 t0 w deadline
    shift
    t0=$(xs_now_ms)
    env --default-signal "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
    pid_of[$name]=$!
    t0_of[$name]=$t0
    pids+=("$!")
    deadline=$((t0 + 10000))
    until w=$(managed "${pid_of[$name]}"); do
        if (($(xs_now_ms) > deadline)) || ! xs_alive "${pid_of[$name]}"; then
            echo "compare.sh: $name showed no window within 10 s; stderr:" >&2
            tail -n 5 "$tmp/$name.err" >&2
            exit 1
        fi
        sleep 0.005
    done
    map_ms[$name]=$(($(xs_now_ms) - t0))
    win[$name]=$w
}

set_state() {
    local w=$1
    case $state in
    minimized) xdotool windowminimize "$w" ;;
    shown) wmctrl -i -a "$w" ;;
    esac
}


names=(program xclock)
start program "$copy" "$@"
start xclock "$xclock" -digital -update 1
for n in "${names[@]}"; do set_state "${win[$n]}"; done

# resident memory 10 s after each start
declare -A rss=()
for n in "${names[@]}"; do
    wait_ms=$((t0_of[$n] + 10000 - $(xs_now_ms)))
    ((wait_ms > 0)) && sleep "$((wait_ms / 1000)).$(printf %03d $((wait_ms % 1000)))"
    rss[$n]=$(rss_kb "${pid_of[$n]}")
done

declare -A c0=() n0=() v0=()
for n in "${names[@]}"; do
    c0[$n]=$(cpu_ticks "${pid_of[$n]}") n0[$n]=$(cpu_ns "${pid_of[$n]}") v0[$n]=$(vcsw "${pid_of[$n]}")
done
sleep "$duration"
for n in "${names[@]}"; do
    xs_alive "${pid_of[$n]}" || { echo "compare.sh: $n ended during the run" >&2; exit 1; }
done

printf 'idle comparison on Xvfb + openbox, %s s, windows %s\n' "$duration" "$state"
printf '%-10s %8s %8s %12s %13s %10s %9s\n' "" "map ms" "RSS MB" "CPU ms/min" "(schedstat)" "vcsw/min" "wakeups/s"
for n in "${names[@]}"; do
    p=${pid_of[$n]}
    c1=$(cpu_ticks "$p") n1=$(cpu_ns "$p") v1=$(vcsw "$p")
    label=$n
    [ "$n" = program ] && label=$(basename "$prog")
    awk -v l="$label" -v m="${map_ms[$n]}" -v r="${rss[$n]}" -v dc=$((c1 - c0[$n])) -v hz="$hz" \
        -v dn=$((n1 - n0[$n])) -v dv=$((v1 - v0[$n])) -v d="$duration" 'BEGIN {
        printf "%-10s %8d %8.1f %12.1f %13.1f %10.1f %9.2f\n", l, m, r / 1024, dc * 1000 / hz * 60 / d,
            dn / 1e6 * 60 / d, dv * 60 / d, dv / d }'
done
echo "(CPU ms/min from utime+stime has a resolution of $((1000 / hz)) ms per reading)"
