#!/usr/bin/env bash
# Prints the model's benchmark figures twice: with TZ set, and with TZ unset as users run the
# program (glibc then consults /etc/localtime on many calls).
# Usage: bench/run.sh [build-dir]   (default: build)
set -euo pipefail
build=${1:-build}
exe="$build/bench_model"
[ -x "$exe" ] || exe="$build/bench/bench_model"
if [ ! -x "$exe" ]; then
  echo "bench/run.sh: no bench_model in $build; configure it with -DVARNOLET_BUILD_BENCH=ON (the dev preset does) and build bench_model" >&2
  exit 1
fi
echo "== TZ=UTC"
TZ=UTC "$exe" --benchmark_min_time=0.5
echo
echo "== TZ unset ($(readlink -f /etc/localtime 2>/dev/null || echo 'no /etc/localtime'))"
env -u TZ "$exe" --benchmark_min_time=0.5
