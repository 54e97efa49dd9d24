#!/usr/bin/env bash
# resident_diff.sh [--settle S] [--mode MODE] [--top N] FLOOR PROGRAM
# Where a clock's resident memory goes beyond the least a Qt Widgets clock takes: FLOOR (the
# bench build's qt_floor_clock, shown) and then PROGRAM (a private copy, with private settings,
# in MODE) each alone on one Xvfb + openbox with a private session bus, as compare.sh runs them;
# after S seconds each one's /proc/PID/smaps is read, and the resident KiB of every mapping
# (summed by the file mapped, the program's own as "(program)", [heap], [anon] for the other
# anonymous ones) are printed side by side, the largest differences first, with VmRSS of both.
# A file's pages count as the kernel maps them: those it read, and the neighbours it mapped with
# them (up to 64 KiB around a page read, of those in the file cache).
#   --settle S   seconds from the state set to the reading, default 200 (compare.sh's rows
#                are read at their settling time + duration)
#   --mode MODE  minimized, desktop, shown (default), shown-long; see bench/lib/modes.sh
#   --top N      rows printed, default 25
#   MAKE_SETTINGS=PATH   the settings writer (default: the dev build's)
# Example: bench/idle/resident_diff.sh build-bench/qt_floor_clock build-bench/varnolet
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../lib/modes.sh
source "$here/../lib/modes.sh"

settle=200
mode=shown
top=25
while [ $# -gt 0 ]; do
    case $1 in
    --settle) settle=$2; shift 2 ;;
    --mode | --state)
        bench_mode_valid "$2" || { echo "resident_diff.sh: --mode ${BENCH_MODES[*]}" >&2; exit 2; }
        mode=$2; shift 2 ;;
    --top) top=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "resident_diff.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 2 ]; then
    sed -n '2,16s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
floor=$(realpath "$(command -v "$1")") || { echo "resident_diff.sh: $1: no such program" >&2; exit 2; }
prog=$(realpath "$(command -v "$2")") || { echo "resident_diff.sh: $2: no such program" >&2; exit 2; }
bench_find_make_settings || exit 2

# shellcheck source=../../tests/e2e/lib/xserver.sh
source "$here/../../tests/e2e/lib/xserver.sh"
# shellcheck source=../lib/proc.sh
source "$here/../lib/proc.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/resident-diff.XXXXXX") || exit 1
mkdir -p "$tmp/runtime" "$tmp/config" "$tmp/home" "$tmp/prog" && chmod 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config HOME=$tmp/home
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
bus_pid=
if command -v dbus-daemon >/dev/null; then
    read -r DBUS_SESSION_BUS_ADDRESS bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
        tr '\n' ' ') && export DBUS_SESSION_BUS_ADDRESS
fi
cp "$prog" "$tmp/prog/" # the settings file is written beside the copy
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

# read KEY MODE CMD...: starts CMD alone on the server, sets the state, keeps its smaps and VmRSS
read_resident() {
    local key=$1 state=$2 w deadline
    shift 2
    env --default-signal "$@" >"$tmp/$key.out" 2>"$tmp/$key.err" &
    pid=$!
    deadline=$(($(xs_now_ms) + 10000))
    until w=$(managed "$pid"); do
        if (($(xs_now_ms) > deadline)) || ! xs_alive "$pid"; then
            echo "resident_diff.sh: $key showed no window within 10 s; stderr:" >&2
            tail -n 5 "$tmp/$key.err" >&2
            exit 1
        fi
        sleep 0.005
    done
    [ "$state" = floor ] || bench_set_state "$state" "$w"
    sleep "$settle"
    if ! cat "/proc/$pid/smaps" >"$tmp/$key.smaps" 2>/dev/null || ! rss_kb "$pid" >"$tmp/$key.rss"; then
        echo "resident_diff.sh: $key ended during the run" >&2
        exit 1
    fi
    xs_stop_pid "$pid" 5
    pid=
    sleep 0.5
}

read_resident floor floor "$floor"
bench_write_settings "$mode" "$tmp/prog" || exit 1
read_resident program "$mode" "$copy"

# by_mapping SMAPS EXE: "NAME KIB" for every mapping name with resident pages
by_mapping() {
    awk -v exe="$2" '
        /^[0-9a-f]+-[0-9a-f]+ / { name = NF >= 6 ? $6 : "[anon]"
                                  if (name == exe) name = "(program)"
                                  if (name ~ /^\[(stack|vvar|vdso|vsyscall)/) name = "[anon]"; next }
        /^Rss:/ { kib[name] += $2 }
        END { for (n in kib) if (kib[n] > 0) print n, kib[n] }' "$1"
}
by_mapping "$tmp/floor.smaps" "$floor" | sort >"$tmp/floor.kib"
by_mapping "$tmp/program.smaps" "$copy" | sort >"$tmp/program.kib"

printf 'resident memory by mapping, %s s after the state was set: %s shown against %s %s\n' "$settle" \
    "$(basename "$floor")" "$(basename "$prog")" "$mode"
printf '%10s %10s %10s  %s\n' "floor KiB" "KiB" "more KiB" "mapping"
join -a1 -a2 -e0 -o 0,1.2,2.2 "$tmp/floor.kib" "$tmp/program.kib" |
    awk '{ printf "%10d %10d %10d  %s\n", $2, $3, $3 - $2, $1 }' | sort -k3,3nr -k1,1 | head -n "$top"
awk -v f="$(cat "$tmp/floor.rss")" -v p="$(cat "$tmp/program.rss")" \
    'BEGIN { printf "%10d %10d %10d  VmRSS (%.1f MiB against %.1f MiB)\n", f, p, p - f, p / 1024, f / 1024 }'
