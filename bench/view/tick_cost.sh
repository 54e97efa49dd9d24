#!/usr/bin/env bash
# tick_cost.sh [--duration S] [--settle S] [--callgrind] [--floor PATH] [--mode MODE]... PROGRAM
# The cost of the view's one-second tick in the real program on Xvfb + openbox, in each MODE
# (minimized: the icon clock; desktop: the desktop clock; shown: the main window with a short
# count line; shown-long: with "1 Year, 11 Months, 20 Days, 5 Hrs, 30 Mins, & N Secs"; see
# bench/lib/modes.sh), each from a fresh start with that mode's settings:
#   CPU ms per minute (utime+stime of /proc/PID/stat, and the threads' schedstat) and
#   wake-ups per second (voluntary context switches of all threads); with --callgrind, the
#   instructions per second under valgrind --tool=callgrind, counted between callgrind_control
#   zero and dump marks (the start-up left out), and the instructions from the start to the
#   main window's first Iconic state (the minimized mode's start).
#   --duration S   measuring time of each mode, default 60 (callgrind: 20)
#   --settle S     wait after the state is set, default 3 (callgrind: 15, for valgrind's
#                  translation of the code); 65 measures a count whose seconds came round once
#   --mode MODE    (default: all four; may be repeated)
#   --floor PATH   also a row qt-floor: the least a Qt Widgets clock costs, shown (the bench
#                  build's qt_floor_clock, bench/idle/QtFloorClock.cpp); with --callgrind, its
#                  start-up is counted to its window's first Normal state
#   MAKE_SETTINGS=PATH   the settings writer (default: the dev build's)
#   KEEP_DUMPS=DIR       with --callgrind, each mode's measured dump kept as DIR/MODE.callgrind,
#                        and the start-up's as DIR/start-up.callgrind (for callgrind_annotate)
#   TZ is left as the caller has it: unset, as users run the program, costs more per tick.
# Example: bench/view/tick_cost.sh --callgrind build/varnolet
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../lib/modes.sh
source "$here/../lib/modes.sh"

duration=
settle=
callgrind=0
floor=
modes=()
while [ $# -gt 0 ]; do
    case $1 in
    --duration) duration=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --callgrind) callgrind=1; shift ;;
    --floor) floor=$(command -v "$2") || { echo "tick_cost.sh: $2: no such program" >&2; exit 2; }; shift 2 ;;
    --mode)
        bench_mode_valid "$2" || { echo "tick_cost.sh: --mode ${BENCH_MODES[*]}" >&2; exit 2; }
        modes+=("$2"); shift 2 ;;
    -*) echo "tick_cost.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 1 ]; then
    sed -n '2,24s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
[ -n "$duration" ] || duration=$([ "$callgrind" = 1 ] && echo 20 || echo 60)
[ ${#modes[@]} -gt 0 ] || modes=("${BENCH_MODES[@]}")
prog=$(command -v "$1") || { echo "tick_cost.sh: $1: no such program" >&2; exit 2; }
if [ "$callgrind" = 1 ]; then
    command -v valgrind >/dev/null && command -v callgrind_control >/dev/null ||
        { echo "tick_cost.sh: valgrind is missing (scripts/install-deps.sh)" >&2; exit 2; }
fi
bench_find_make_settings || exit 2

# shellcheck source=../../tests/e2e/lib/xserver.sh
source "$here/../../tests/e2e/lib/xserver.sh"
# shellcheck source=../lib/proc.sh
source "$here/../lib/proc.sh"
# shellcheck source=../lib/callgrind.sh
source "$here/../lib/callgrind.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tick-bench.XXXXXX") || exit 1
mkdir -p "$tmp/runtime" "$tmp/config" "$tmp/home" "$tmp/prog" && chmod 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config HOME=$tmp/home
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
cp "$prog" "$tmp/prog/" # each mode's settings file is written beside the copy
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

# wait_managed PID [STATE_REGEX]: the first window of PID in that WM_STATE, polled every 20 ms
wait_managed() {
    local deadline=$(($(xs_now_ms) + 60000)) w
    until w=$(managed "$1") && { [ -z "${2:-}" ] || xprop -id "$w" WM_STATE | grep -Eq "window state: $2"; }; do
        if (($(xs_now_ms) > deadline)) || ! xs_alive "$1"; then
            echo "tick_cost.sh: no window within 60 s; stderr:" >&2
            tail -n 5 "$tmp/prog.err" >&2
            exit 1
        fi
        sleep 0.02
    done
    echo "$w"
}
# total instructions of the newest dump
dump_ir() { callgrind_ir "$(ls -t "$tmp"/callgrind.out.*[0-9]* | head -n 1)"; }
# callgrind_control -d, then the dump's total
dump_now() {
    callgrind_control -d "$pid" >/dev/null 2>&1
    sleep 1
    dump_ir
}

declare -A cpu=() sched=() wake=() ir=()
startup= floor_startup=
rows=("${modes[@]}")
[ -n "$floor" ] && rows+=(qt-floor)
# The settle time lets start-up (and valgrind's translation of the code) finish.
[ -n "$settle" ] || settle=$([ "$callgrind" = 1 ] && echo 15 || echo 3)
for mode in "${rows[@]}"; do
    rm -f "$tmp"/callgrind.out.*
    run=("$copy")
    if [ "$mode" = qt-floor ]; then
        run=("$floor")
    else
        bench_write_settings "$mode" "$tmp/prog" || exit 1
    fi
    if [ "$callgrind" = 1 ]; then
        env --default-signal valgrind --tool=callgrind \
            --callgrind-out-file="$tmp/callgrind.out.%p" "${run[@]}" >"$tmp/prog.out" 2>"$tmp/prog.err" &
    else
        env --default-signal "${run[@]}" >"$tmp/prog.out" 2>"$tmp/prog.err" &
    fi
    pid=$!
    if [ "$mode" = minimized ]; then
        w=$(wait_managed "$pid" Iconic)
        if [ "$callgrind" = 1 ]; then
            startup=$(dump_now)
            [ -n "${KEEP_DUMPS:-}" ] && mkdir -p "$KEEP_DUMPS" &&
                cp "$(ls -t "$tmp"/callgrind.out.*[0-9]* | head -n 1)" "$KEEP_DUMPS/start-up.callgrind"
        fi
    else
        w=$(wait_managed "$pid")
        [ "$mode" = qt-floor ] && [ "$callgrind" = 1 ] && floor_startup=$(dump_now)
    fi
    bench_set_state "$mode" "$w"
    sleep "$settle"
    [ "$callgrind" = 1 ] && callgrind_control -z "$pid" >/dev/null 2>&1
    c0=$(cpu_ticks "$pid")
    read -r dv dn < <(track "$pid" "$duration")
    c1=$(cpu_ticks "$pid")
    if [ "$callgrind" = 1 ]; then
        ir[$mode]=$(dump_now)
        [ -n "${KEEP_DUMPS:-}" ] && mkdir -p "$KEEP_DUMPS" &&
            cp "$(ls -t "$tmp"/callgrind.out.*[0-9]* | head -n 1)" "$KEEP_DUMPS/$mode.callgrind"
    fi
    xs_alive "$pid" || { echo "tick_cost.sh: the program ended during the $mode run" >&2; exit 1; }
    cpu[$mode]=$((c1 - c0)) sched[$mode]=$dn wake[$mode]=$dv
    xs_stop_pid "$pid" 10
    pid=
done

printf 'view tick cost on Xvfb + openbox, %s s per mode after %s s, TZ=%s%s\n' "$duration" "$settle" "${TZ-(unset)}" \
    "$([ "$callgrind" = 1 ] && echo ', under callgrind (CPU figures inflated)')"
printf '%-12s %12s %13s %10s %14s\n' "" "CPU ms/min" "(schedstat)" "wakeups/s" "instr/second"
for mode in "${rows[@]}"; do
    awk -v l="$mode" -v dc="${cpu[$mode]}" -v hz="$hz" -v dn="${sched[$mode]}" -v dv="${wake[$mode]}" \
        -v d="$duration" -v ir="${ir[$mode]:-}" 'BEGIN {
        printf "%-12s %12.1f %13.1f %10.2f %14s\n", l, dc * 1000 / hz * 60 / d, dn / 1e6 * 60 / d, dv / d,
            (ir == "" ? "-" : sprintf("%.0f", ir / d)) }'
done
[ -n "$startup" ] && awk -v s="$startup" 'BEGIN { printf "start-up to iconic: %.1f M instructions\n", s / 1e6 }'
[ -n "$floor_startup" ] &&
    awk -v s="$floor_startup" 'BEGIN { printf "qt-floor start-up to its window: %.1f M instructions\n", s / 1e6 }'
echo "(one tick a second; CPU ms/min from utime+stime has a resolution of $((1000 / hz)) ms per reading)"
