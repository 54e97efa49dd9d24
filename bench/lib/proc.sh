# Sourced by the benchmark scripts: what /proc and the X server tell of a running program.

# first window of PID that the window manager has taken on (it carries WM_STATE Normal/Iconic)
managed() {
    local w
    for w in $(xdotool search --pid "$1" 2>/dev/null); do
        xprop -id "$w" WM_STATE 2>/dev/null | grep -Eq 'window state: (Normal|Iconic)' && { echo "$w"; return 0; }
    done
    return 1
}
# CPU in clock ticks from utime+stime, all threads, exited ones too
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU in ns from the scheduler, summed over the live threads
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
# voluntary context switches, all live threads: the wake-ups
vcsw() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s + 0}'; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
