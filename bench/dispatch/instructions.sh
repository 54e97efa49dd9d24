#!/usr/bin/env bash
# The instructions of one reminder dispatch over 10,000 reminders none of which is due, counted
# by callgrind (independent of the machine's load), with TZ set and with TZ unset as users run
# the program. Use a Release build:
#   cmake -S . -B build-release-bench -DCMAKE_BUILD_TYPE=Release -DVARNOLET_BUILD_TESTS=OFF
#   cmake --build build-release-bench --target bench_dispatch
#   bench/dispatch/instructions.sh build-release-bench [reminders]
set -euo pipefail
# shellcheck source=../lib/callgrind.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/callgrind.sh"
exe=$(bench_exe "${1:-build}" bench_dispatch) || exit 1
count=${2:-10000}
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is not installed" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dispatch-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# Prints the instructions collected between the bench's two toggles.
count_one() { # count_one LABEL ENV...
    local label=$1
    shift
    env "$@" valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$tmp/out" \
        "$exe" --one-dispatch "$count" >/dev/null 2>"$tmp/err" || { cat "$tmp/err" >&2; return 1; }
    local ir
    ir=$(callgrind_ir "$tmp/out")
    printf '%-10s one dispatch over %d reminders: %s instructions\n' "$label" "$count" "$ir"
}
count_one "TZ set" TZ=Europe/Berlin
count_one "TZ unset" -u TZ
