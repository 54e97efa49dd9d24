#!/usr/bin/env bash
# The instructions of one minute's turn of the clock faces (the icon faces at every size, and
# the desktop clock's face), counted by callgrind over an hour's 60 turns after a warm-up over
# the whole dial, as in a program that has run for half a day. Use a
# Release build with the benchmarks:
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVARNOLET_BUILD_TESTS=OFF -DVARNOLET_BUILD_BENCH=ON
#   cmake --build build-bench --target bench_faces
#   bench/faces/instructions.sh build-bench
set -euo pipefail
# shellcheck source=../lib/callgrind.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/callgrind.sh"
exe=$(bench_exe "${1:-build}" bench_faces) || exit 1
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is not installed" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/faces-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
for which in icon desk; do
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$tmp/out" \
        "$exe" --one-turn "$which" >/dev/null 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
    ir=$(callgrind_ir "$tmp/out")
    printf 'one minute turn, %s face(s): %d instructions\n' "$which" $((ir / 60))
    if [ -n "${KEEP_DUMPS:-}" ]; then
        mkdir -p "$KEEP_DUMPS" && cp "$tmp/out" "$KEEP_DUMPS/faces-$which.callgrind"
    fi
done
