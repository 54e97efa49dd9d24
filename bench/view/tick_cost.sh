#!/usr/bin/env bash
# tick_cost.sh [--duration S] [--callgrind] PROGRAM
# The cost of the view's one-second tick in the real program on Xvfb + openbox, with the main
# window shown (the count recomputed and its line repainted each second) and minimized (the
# icon clock repainted every fifth second):
#   CPU ms per minute (utime+stime of /proc/PID/stat, and the threads' schedstat), and with
#   --callgrind the instructions per second (one tick each) under valgrind --tool=callgrind,
#   counted between callgrind_control zero and dump marks, the start-up left out.
#   --duration S   measuring time of each state, default 60 (callgrind: 20)
#   TZ is left as the caller has it: unset, as users run the program, costs more per tick.
# Example: bench/view/tick_cost.sh --callgrind build/varnolet
set -u

duration=
callgrind=0
while [ $# -gt 0 ]; do
    case $1 in
    --duration) duration=$2; shift 2 ;;
    --callgrind) callgrind=1; shift ;;
    -*) echo "tick_cost.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 1 ]; then
    sed -n '2,12s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
[ -n "$duration" ] || duration=$([ "$callgrind" = 1 ] && echo 20 || echo 60)
prog=$(command -v "$1") || { echo "tick_cost.sh: $1: no such program" >&2; exit 2; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../tests/e2e/lib/xserver.sh
source "$here/../../tests/e2e/lib/xserver.sh"
# shellcheck source=../lib/proc.sh
source "$here/../lib/proc.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tick-bench.XXXXXX") || exit 1
mkdir -p "$tmp/runtime" "$tmp/config" "$tmp/home" "$tmp/prog" && chmod 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config HOME=$tmp/home
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
cp "$prog" "$tmp/prog/" # its settings file beside it stays private
copy=$tmp/prog/$(basename "$prog")

pid=
cleanup() {
    trap - EXIT INT TERM
    [ -n "$pid" ] && xs_stop_pid "$pid" 10
    xserver_stop
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
xserver_start "$tmp/log" || exit 1
hz=$(getconf CLK_TCK)

wait_managed() {
    local deadline=$(($(xs_now_ms) + 60000)) w
    until w=$(managed "$1"); do
        if (($(xs_now_ms) > deadline)) || ! xs_alive "$1"; then
            echo "tick_cost.sh: no window within 60 s; stderr:" >&2
            tail -n 5 "$tmp/prog.err" >&2
            exit 1
        fi
        sleep 0.05
    done
    echo "$w"
}
# total instructions of the last dump
dump_ir() { awk '/^summary:|^totals:/ {print $2; exit}' "$(ls -t "$tmp"/callgrind.out.*[0-9] | head -n 1)"; }

if [ "$callgrind" = 1 ]; then
    env --default-signal valgrind --tool=callgrind --callgrind-out-file="$tmp/callgrind.out.%p" \
        "$copy" >"$tmp/prog.out" 2>"$tmp/prog.err" &
else
    env --default-signal "$copy" >"$tmp/prog.out" 2>"$tmp/prog.err" &
fi
pid=$!
w=$(wait_managed "$pid")
# The settle time lets start-up (and valgrind's translation of the code) finish.
settle=$([ "$callgrind" = 1 ] && echo 15 || echo 3)

declare -A cpu=() sched=() ir=()
for state in shown minimized; do
    if [ $state = shown ]; then wmctrl -i -a "$w"; else xdotool windowminimize "$w"; fi
    sleep "$settle"
    if [ "$callgrind" = 1 ]; then
        callgrind_control -z "$pid" >/dev/null 2>&1
    fi
    c0=$(cpu_ticks "$pid") n0=$(cpu_ns "$pid")
    sleep "$duration"
    c1=$(cpu_ticks "$pid") n1=$(cpu_ns "$pid")
    if [ "$callgrind" = 1 ]; then
        callgrind_control -d "$pid" >/dev/null 2>&1
        sleep 1
        ir[$state]=$(dump_ir)
    fi
    cpu[$state]=$((c1 - c0)) sched[$state]=$((n1 - n0))
done
xs_alive "$pid" || { echo "tick_cost.sh: the program ended during the run" >&2; exit 1; }

printf 'view tick cost on Xvfb + openbox, %s s per state, TZ=%s%s\n' "$duration" "${TZ-(unset)}" \
    "$([ "$callgrind" = 1 ] && echo ', under callgrind (CPU figures inflated)')"
printf '%-10s %12s %13s %16s\n' "" "CPU ms/min" "(schedstat)" "instr/second"
for state in shown minimized; do
    awk -v l="$state" -v dc="${cpu[$state]}" -v hz="$hz" -v dn="${sched[$state]}" -v d="$duration" \
        -v ir="${ir[$state]:-}" 'BEGIN {
        printf "%-10s %12.1f %13.1f %16s\n", l, dc * 1000 / hz * 60 / d, dn / 1e6 * 60 / d,
            ir == "" ? "-" : sprintf("%.0f", ir / d) }'
done
echo "(one tick a second; CPU ms/min from utime+stime has a resolution of $((1000 / hz)) ms per reading)"
