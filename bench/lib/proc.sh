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

# track PID SECONDS: waits SECONDS while following each thread of PID, those that start or end
# meanwhile too (Qt's pooled threads end 30 s after their last job), and prints the voluntary
# context switches and the scheduler's CPU ns that the threads added: "VCSW NS". A thread that
# ends counts up to the last look at it, half a second at most before its end.
track() {
    local pid=$1 deadline phase=start
    local -A v0=() n0=() v1=() n1=()
    deadline=$(($(date +%s%N) / 1000000 + $2 * 1000))
    while :; do
        local d tid key val v n
        for d in /proc/"$pid"/task/*; do
            tid=${d##*/} v= n=
            while read -r key val _; do
                [ "$key" = voluntary_ctxt_switches: ] && v=$val
            done <"$d/status" 2>/dev/null
            read -r n _ <"$d/schedstat" 2>/dev/null
            [ -n "$v" ] && [ -n "$n" ] || continue
            if [ -z "${v0[$tid]+set}" ]; then
                # a thread born during the measurement counts from its start
                if [ $phase = start ]; then v0[$tid]=$v n0[$tid]=$n; else v0[$tid]=0 n0[$tid]=0; fi
            fi
            v1[$tid]=$v n1[$tid]=$n
        done
        phase=running
        (($(date +%s%N) / 1000000 >= deadline)) && break
        sleep 0.5
    done
    local sv=0 sn=0
    for tid in "${!v1[@]}"; do
        sv=$((sv + v1[$tid] - v0[$tid])) sn=$((sn + n1[$tid] - n0[$tid]))
    done
    echo "$sv $sn"
}
