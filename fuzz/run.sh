#!/usr/bin/env bash
# Runs the fuzzers of the settings-file reader and the iCalendar import, each for a bounded time;
# exits non-zero when one finds a crash.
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
seeds=$(find_exe make_fuzz_seeds)

work=$(mktemp -d "${TMPDIR:-/tmp}/varnolet-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/fuzz_settings_reader" "$work/fuzz_ics_import" "$work/artifacts"
"$seeds" "$work/fuzz_settings_reader" "$work/fuzz_ics_import"

# name:longest input
for target in fuzz_settings_reader:4096 fuzz_ics_import:16384; do
  name=${target%%:*}
  fuzzer=$(find_exe "$name")
  status=0
  "$fuzzer" "$work/$name" -max_total_time="$seconds" -max_len="${target##*:}" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/$name.log" 2>&1 || status=$?
  tail -n 15 "$work/$name.log"
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
    echo "fuzz/run.sh: $name found a failure (exit $status); inputs:" >&2
    mkdir -p "$build/fuzz-failures"
    cp "$work"/artifacts/* "$build/fuzz-failures/" 2>/dev/null || true
    ls -l "$build/fuzz-failures" >&2 || true
    exit 1
  fi
  echo "fuzz/run.sh: $name: no failure in ${seconds} s"
done
