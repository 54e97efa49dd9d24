#!/bin/bash
# marker.sh OUTFILE [ARGS...]: stands in for a program the clock launches.
# Appends one line per start to OUTFILE, so that a test can count starts:
#   pid=.. ppid=.. pgid=.. sid=.. cwd=.. display=.. time=<epoch s> argc=N argv=[a][b c] end
# pgid/sid show whether it runs in its own session; time is what the clock of the process
# says (faked too under faketime). The line is written with one write, so a reader that
# sees "end" sees the whole line.
out=$1
shift
read -r -a st </proc/$$/stat
argv=
for a in "$@"; do argv+="[$a]"; done
line="pid=$$ ppid=$PPID pgid=${st[4]} sid=${st[5]} cwd=$PWD display=${DISPLAY:-} time=$(date +%s) argc=$# argv=$argv end"
printf '%s\n' "$line" >>"$out"
