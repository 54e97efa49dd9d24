#!/usr/bin/env bash
# The agenda's time and peak memory over many reminders (not a test): 2,000 daily reminders over
# 3,660 days (plain and --json), and --agenda 365 --json over 10,000 daily reminders. Each run
# writes to /dev/null; /usr/bin/time -v gives the elapsed time and the peak resident memory.
# Usage: bench/agenda/agenda.sh PROGRAM MAKE_SETTINGS [ZONE]
#   PROGRAM: a Release build (build-release/varnolet); MAKE_SETTINGS: the dev build's
#   build/tests/e2e/tools/make_settings; ZONE: the time zone (default Europe/Berlin).
set -euo pipefail
exe=$(readlink -f "$1")
make_settings=$(readlink -f "$2")
zone=${3:-Europe/Berlin}
work=$(mktemp -d "${TMPDIR:-/tmp}/varnolet-agenda.XXXXXX")
trap 'rm -rf "$work"' EXIT

# settings N: a config home with N daily reminders, each due next at its own hour and minute.
settings() {
    local home=$work/r$1 args=() i now next
    now=$(date +%s)
    for ((i = 0; i < $1; i++)); do
        next=$((now - now % 86400 + 86400 + (i % 24) * 3600 + (i / 24 % 60) * 60))
        args+=(--reminder "$next" --line "reminder $i" --popup --frequency daily --hour $((i % 24)) --minute $((i / 24 % 60)))
    done
    mkdir -p "$home/varnolet"
    "$make_settings" "$home/varnolet/varnolet.cfg" "${args[@]}"
    echo "$home"
}

run() { # run REMINDERS ARGS...
    local home=$1
    shift
    /usr/bin/time -v env TZ="$zone" XDG_CONFIG_HOME="$home" "$exe" "$@" 2>"$work/time" >/dev/null
    printf '%-40s %8s s  %8s KiB peak\n' "$(basename "$home") $*" \
        "$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")" \
        "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")"
}

echo "TZ=$zone, $(nproc) cores"
r2000=$(settings 2000)
run "$r2000" --agenda 3660
run "$r2000" --agenda 3660 --json
r10000=$(settings 10000)
run "$r10000" --agenda 365 --json
