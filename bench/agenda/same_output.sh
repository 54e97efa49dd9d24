#!/usr/bin/env bash
# Whether two builds write the same agenda, byte for byte (not a test): for a change that should
# make --agenda faster without changing a byte of it. 3,000 reminders of every rule (some
# disabled, some overdue, at readings daylight saving skips or repeats, on days months lack) over
# 3,660 days, from three moments (2027, 2034 and 2099: the zone rules past 2037 included), in
# eight zones (TZ unset among them), plain and --json, each build under the same frozen clock.
# Usage: bench/agenda/same_output.sh OLD_PROGRAM NEW_PROGRAM MAKE_SETTINGS
#   MAKE_SETTINGS: the dev build's build/tests/e2e/tools/make_settings. Needs faketime.
set -euo pipefail
old=$(readlink -f "$1")
new=$(readlink -f "$2")
make_settings=$(readlink -f "$3")
command -v faketime >/dev/null || { echo "same_output.sh: faketime is not installed" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/varnolet-agenda-same.XXXXXX")
trap 'rm -rf "$work"' EXIT

# settings NOW: a config home with the reminders, due around NOW.
settings() {
    local home=$work/at$1 args=() i freqs=(daily weekly monthly yearly onetime) minutes=(0 30 45 59 15 1)
    for ((i = 0; i < 3000; i++)); do
        args+=(--reminder $(($1 + (i % 7 == 0 ? -86400 * (i % 40) : 3600 * (i % 500)))) --line "reminder $i"
            --popup --frequency "${freqs[i % 5]}" --hour $((i * 7 % 24)) --minute "${minutes[i % 6]}"
            --day $((i % 31 + 1)) --month $((i % 12 + 1)))
        ((i % 13 != 0)) || args+=(--disabled)
    done
    mkdir -p "$home/varnolet"
    "$make_settings" "$home/varnolet/varnolet.cfg" "${args[@]}"
    echo "$home"
}

# run PROGRAM HOME START ZONE ARGS...: the agenda with its status and messages, into one file.
run() {
    local exe=$1 home=$2 start=$3 zone=$4 zoneEnv=(-u TZ)
    shift 4
    [ "$zone" = unset ] || zoneEnv=(TZ="$zone")
    env "${zoneEnv[@]}" XDG_CONFIG_HOME="$home" faketime -f "$start" "$exe" "$@" >"$work/out" 2>"$work/err" &&
        status=0 || status=$?
    cat "$work/err"
    echo "status $status"
}

differ=0
for start in "2027-03-20 12:00:00" "2034-10-01 08:00:00" "2099-06-01 00:00:00"; do
    home=$(settings "$(TZ=UTC date -d "$start" +%s)")
    for zone in Europe/Berlin America/New_York Australia/Lord_Howe Pacific/Apia America/Sao_Paulo \
        Asia/Tokyo UTC unset; do
        for json in "" --json; do
            run "$old" "$home" "$start" "$zone" --agenda 3660 $json >"$work/old.tail"
            mv "$work/out" "$work/old"
            run "$new" "$home" "$start" "$zone" --agenda 3660 $json >"$work/new.tail"
            if cmp -s "$work/old" "$work/out" && cmp -s "$work/old.tail" "$work/new.tail"; then
                printf 'same     %s %-20s %-6s %s lines\n' "$start" "$zone" "$json" "$(wc -l <"$work/out")"
            else
                printf 'DIFFERS  %s %-20s %-6s %s\n' "$start" "$zone" "$json" "$(cmp "$work/old" "$work/out" || true)"
                differ=1
            fi
        done
    done
done
exit $differ
