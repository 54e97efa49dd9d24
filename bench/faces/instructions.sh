#!/usr/bin/env bash
# The instructions of one minute's turn of the clock faces (the icon faces at every size, and
# the desktop clock's face), counted by callgrind over an hour's 60 turns after a warm-up over
# the whole dial, as in a program that has run for half a day. Use a
# Release build with the benchmarks:
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVARNOLET_BUILD_TESTS=OFF -DVARNOLET_BUILD_BENCH=ON
#   cmake --build build-bench --target bench_faces
#   bench/faces/instructions.sh build-bench
set -euo pipefail
build=${1:-build}
exe="$build/bench/faces/bench_faces"
[ -x "$exe" ] || exe="$build/bench_faces"
[ -x "$exe" ] || { echo "instructions.sh: no bench_faces in $build; build it first (--target bench_faces)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is not installed" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/faces-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
for which in icon desk; do
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$tmp/out" \
        "$exe" --one-turn "$which" >/dev/null 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
    ir=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$tmp/out")
    [ -n "$ir" ] || ir=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$tmp/out")
    printf 'one minute turn, %s face(s): %d instructions\n' "$which" $((ir / 60))
    [ -n "${KEEP_DUMPS:-}" ] && mkdir -p "$KEEP_DUMPS" && cp "$tmp/out" "$KEEP_DUMPS/faces-$which.callgrind"
done
