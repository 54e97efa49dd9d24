#!/usr/bin/env bash
# compare.sh [--duration S] [--settle S] [--repeat N] [--floor PATH] [--mode MODE]... PROGRAM [ARGS...]
# The idle cost of a desktop clock against xclock, one after the other on one Xvfb + openbox:
# PROGRAM (a private copy, with private settings) in each MODE, and `xclock -digital
# -update 1` iconified (when a mode is minimized) and shown. Each row is one client alone on the server, so that what
# it costs the X server and the window manager is its own. Prints for each: time from start
# to its first window managed by the window manager, resident memory at the end, its CPU
# time over the duration (utime+stime of /proc/PID/stat, and the threads' schedstat), the
# same with the X server's and the window manager's CPU added, and its wake-ups (voluntary
# context switches of all its threads) per second; then the program's CPU with X server and
# window manager against xclock's in the same state.
#   --duration S   measuring time of each row, default 60
#   --settle S     wait after the state is set before measuring, default 3
#   --mode MODE    minimized, desktop, shown, shown-long (default: all; may be repeated);
#                  see bench/lib/modes.sh. --state MODE is the same.
#   --repeat N     measure the rows N times in turn (xclock, floor, modes; default 1); each
#                  ratio is then the median of the rounds' ratios, each round's program row
#                  against the xclock row measured just before it
#   --floor PATH   also a row for the least a Qt Widgets clock costs, shown (the bench build's
#                  qt_floor_clock, bench/idle/QtFloorClock.cpp), and its ratio to xclock
#                  (and then each mode's ratio to the floor's, from the same CPU figures)
#   XCLOCK=PATH    the reference (default xclock from PATH)
#   Every row runs with one private session bus (dbus-daemon), as on a desktop.
#   MAKE_SETTINGS=PATH   the settings writer (default: the dev build's)
#   TZ is left as the caller has it: unset, as users run the program, costs more per tick.
# Example: bench/idle/compare.sh build/varnolet
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../lib/modes.sh
source "$here/../lib/modes.sh"

duration=60
settle=3
repeat=1
floor=
modes=()
while [ $# -gt 0 ]; do
    case $1 in
    --duration) duration=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --repeat) repeat=$2; shift 2 ;;
    --floor) floor=$(command -v "$2") || { echo "compare.sh: $2: no such program" >&2; exit 2; }; shift 2 ;;
    --mode | --state)
        bench_mode_valid "$2" || { echo "compare.sh: --mode ${BENCH_MODES[*]}" >&2; exit 2; }
        modes+=("$2"); shift 2 ;;
    --) shift; break ;;
    -*) echo "compare.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -lt 1 ]; then
    sed -n '2,28s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
[ ${#modes[@]} -gt 0 ] || modes=("${BENCH_MODES[@]}")
prog=$(command -v "$1") || { echo "compare.sh: $1: no such program" >&2; exit 2; }
shift
xclock=${XCLOCK:-$(command -v xclock)} || { echo "compare.sh: xclock is missing (x11-apps)" >&2; exit 2; }
bench_find_make_settings || exit 2

# shellcheck source=../../tests/e2e/lib/xserver.sh
source "$here/../../tests/e2e/lib/xserver.sh"
# shellcheck source=../lib/proc.sh
source "$here/../lib/proc.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/idle-bench.XXXXXX") || exit 1
mkdir -p "$tmp/runtime" "$tmp/config" "$tmp/home" "$tmp/prog" && chmod 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config HOME=$tmp/home
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
# One private session bus for every row: without a bus each Qt program would start one of its
# own on the display at its start, which no user's desktop does.
bus_pid=
if command -v dbus-daemon >/dev/null; then
    read -r DBUS_SESSION_BUS_ADDRESS bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
        tr '\n' ' ') && export DBUS_SESSION_BUS_ADDRESS
fi
cp "$prog" "$tmp/prog/" # each mode's settings file is written beside the copy
copy=$tmp/prog/$(basename "$prog")

pid=
cleanup() {
    trap - EXIT INT TERM
    [ -n "$pid" ] && xs_stop_pid "$pid" 5
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    xserver_stop
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

xserver_start "$tmp/log" || exit 1
hz=$(getconf CLK_TCK)
server_ns() { echo $(($(cpu_ns "$XSERVER_PID") + $(cpu_ns "$XSERVER_WM_PID"))); }

rows=()
declare -A with_x=()
# print_row LABEL MAP_MS RSS_KB CPU_TICKS CPU_NS SERVER_NS VCSW
print_row() {
    awk -v l="$1" -v m="$2" -v r="$3" -v dc="$4" -v hz="$hz" -v dn="$5" -v ds="$6" -v dv="$7" \
        -v d="$duration" 'BEGIN {
        printf "%-20s %7s %8s %11s %12.1f %13.1f %10s\n", l, m, r == "" ? "-" : sprintf("%.1f", r / 1024),
            dc == "" ? "-" : sprintf("%.1f", dc * 1000 / hz * 60 / d), dn / 1e6 * 60 / d,
            (dn + ds) / 1e6 * 60 / d, dv == "" ? "-" : sprintf("%.2f", dv / d) }'
}

# measure LABEL KEY MODE CMD...: starts CMD alone on the server, sets the state, measures
measure() {
    local label=$1 key=$2 mode=$3 t0 w deadline map c0 s0 c1 s1 dv dn rss
    shift 3
    t0=$(xs_now_ms)
    env --default-signal "$@" >"$tmp/$key.out" 2>"$tmp/$key.err" &
    pid=$!
    deadline=$((t0 + 10000))
    until w=$(managed "$pid"); do
        if (($(xs_now_ms) > deadline)) || ! xs_alive "$pid"; then
            echo "compare.sh: $label showed no window within 10 s; stderr:" >&2
            tail -n 5 "$tmp/$key.err" >&2
            exit 1
        fi
        sleep 0.005
    done
    map=$(($(xs_now_ms) - t0))
    case $mode in
    xclock-iconic) xdotool windowminimize "$w" ;;
    xclock-normal) ;;
    *) bench_set_state "$mode" "$w" ;;
    esac
    sleep "$settle"
    c0=$(cpu_ticks "$pid") s0=$(server_ns)
    read -r dv dn < <(track "$pid" "$duration")
    c1=$(cpu_ticks "$pid") s1=$(server_ns)
    rss=$(rss_kb "$pid")
    xs_alive "$pid" || { echo "compare.sh: $label ended during the run" >&2; exit 1; }
    xs_stop_pid "$pid" 5
    pid=
    rows+=("$(print_row "$label" "$map" "$rss" $((c1 - c0)) "$dn" $((s1 - s0)) "$dv")")
    with_x[$key]=$((dn + s1 - s0))
    sleep 0.5 # the server forgets the client before the next row
}

# the floor: the X server and the window manager with no client
s0=$(server_ns)
sleep "$duration"
s1=$(server_ns)
rows+=("$(print_row "(X server + WM)" - "" "" 0 $((s1 - s0)) "")")

name=$(basename "$prog")
for ((round = 1; round <= repeat; round++)); do
    tag=
    ((repeat > 1)) && tag=" #$round"
    if [[ " ${modes[*]} " = *" minimized "* ]]; then
        measure "xclock iconic$tag" "xclock-iconic#$round" xclock-iconic "$xclock" -digital -update 1
    fi
    measure "xclock shown$tag" "xclock-normal#$round" xclock-normal "$xclock" -digital -update 1
    [ -n "$floor" ] && measure "qt floor shown$tag" "floor#$round" xclock-normal "$floor"
    for mode in "${modes[@]}"; do
        bench_write_settings "$mode" "$tmp/prog" || exit 1
        measure "$name $mode$tag" "$mode#$round" "$mode" "$copy" "$@"
    done
done

# ratio KEY REFKEY: KEY's CPU with X server + WM against REFKEY's, the median over the rounds
ratio() {
    local r
    for ((r = 1; r <= repeat; r++)); do
        awk -v a="${with_x[$1#$r]}" -v b="${with_x[$2#$r]}" 'BEGIN { printf "%.4f\n", (b > 0 ? a / b : 0) }'
    done | sort -n | awk '{ v[NR] = $1 } END { printf "%.2fx", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf 'idle comparison on Xvfb + openbox, %s s per row after %s s settling, TZ=%s\n' "$duration" "$settle" \
    "${TZ-(unset)}"
printf '%-20s %7s %8s %11s %12s %13s %10s\n' "" "map ms" "RSS MiB" "CPU ms/min" "(schedstat)" "+X+WM ms/min" \
    "wakeups/s"
printf '%s\n' "${rows[@]}"
median=
((repeat > 1)) && median=", median of $repeat rounds"
printf 'CPU with X server + WM, %s against xclock in the same state%s:' "$name" "$median"
for mode in "${modes[@]}"; do
    ref=xclock-normal
    [ "$mode" = minimized ] && ref=xclock-iconic
    printf '  %s %s' "$mode" "$(ratio "$mode" "$ref")"
done
[ -n "$floor" ] && printf '  (qt floor shown %s)' "$(ratio floor xclock-normal)"
echo
if [ -n "$floor" ]; then
    printf 'CPU with X server + WM, %s against the qt floor shown%s:' "$name" "$median"
    for mode in "${modes[@]}"; do
        printf '  %s %s' "$mode" "$(ratio "$mode" floor)"
    done
    echo
fi
echo "(CPU ms/min from utime+stime has a resolution of $((1000 / hz)) ms per reading)"
