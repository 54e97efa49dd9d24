#!/usr/bin/env bash
# Runs the settings-file reader's fuzzer for a bounded time; exits non-zero when it finds a crash.
# Usage: fuzz/run.sh BUILD_DIR SECONDS   (a build of the "fuzz" preset)
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS}
find_exe() {
  for p in "$build/$1" "$build/fuzz/$1"; do
    if [ -x "$p" ]; then echo "$p"; return 0; fi
  done
  echo "fuzz/run.sh: $1 not found in $build" >&2
  return 1
}
fuzzer=$(find_exe fuzz_settings_reader)
seeds=$(find_exe make_fuzz_seeds)

work=$(mktemp -d "${TMPDIR:-/tmp}/varnolet-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
"$seeds" "$work/corpus"

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
status=0
"$fuzzer" "$work/corpus" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/log" 2>&1 || status=$?
tail -n 15 "$work/log"
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
  echo "fuzz/run.sh: the fuzzer found a failure (exit $status); inputs:" >&2
  mkdir -p "$build/fuzz-failures"
  cp "$work"/artifacts/* "$build/fuzz-failures/" 2>/dev/null || true
  ls -l "$build/fuzz-failures" >&2 || true
  exit 1
fi
echo "fuzz/run.sh: no failure in ${seconds} s"
