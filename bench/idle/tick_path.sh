#!/usr/bin/env bash
# tick_path.sh PROGRAM DUMP... > app/TickPath.ld
# The linker script that lays the functions the clock runs once it is up side by side, right
# after the calls into the libraries: the program's code that start-up gave back (see
# app/StartupMemory.h) then comes back as a few pages instead of a page here and there in all
# of it. Reads callgrind dumps of the running clock, as bench/view/tick_cost.sh keeps them:
#   KEEP_DUMPS=DIR bench/view/tick_cost.sh --callgrind --settle 70 --duration 60 PROGRAM
#   bench/idle/tick_path.sh PROGRAM DIR/minimized.callgrind DIR/desktop.callgrind \
#       DIR/shown.callgrind DIR/shown-long.callgrind > app/TickPath.ld
# PROGRAM is the build the dumps come from. A function renamed since the list was made is
# only laid out among the others again: nothing else changes.
set -u
if [ $# -lt 2 ]; then
    sed -n '2,12s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
prog=$1
shift
symbols=$(mktemp) || exit 1
trap 'rm -f "$symbols"' EXIT
# the program's function symbols, mangled and demangled, one tab between
nm "$prog" | awk '$2 ~ /^[tTwW]$/ {print $3}' | sort -u >"$symbols.m"
paste "$symbols.m" <(c++filt <"$symbols.m") >"$symbols"
rm -f "$symbols.m"
{
    echo "/* The functions the running clock calls, side by side: written by bench/idle/tick_path.sh. */"
    echo "SECTIONS"
    echo "{"
    echo "  .text.tick :"
    echo "  {"
    # the functions with a cost in the program's own object in each dump (callgrind names an
    # object once, by number, and then by its number alone; a given-back object may be "???")
    awk -v prog="/$(basename "$prog")" '
        /^c?ob=\(/ { id = $1; sub(/^c?ob=/, "", id); name = $0; sub(/^[^ ]* ?/, "", name)
                     if (name != "") obname[id] = name
                     if ($0 ~ /^ob=/) own = (substr(obname[id], length(obname[id]) - length(prog) + 1) == prog || obname[id] == "???") }
        /^c?fn=\(/ { id = $1; sub(/^c?fn=/, "", id); name = $0; sub(/^[^ ]* ?/, "", name)
                     if (name != "") fnname[id] = name
                     if ($0 ~ /^fn=/ && own) print fnname[id] }
    ' "$@" | sort -u | awk -F'\t' 'NR == FNR { hot[$0] = 1; next } ($2 in hot) { print "    *(.text." $1 ")" }' - "$symbols"
    echo "  }"
    echo "}"
    echo "INSERT BEFORE .text;"
}
