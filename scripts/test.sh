#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine and runs every test:
# the unit and widget tests, the end-to-end tests of the real program on a virtual X server,
# the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzers of
# the settings-file reader and the iCalendar import for a bounded time, and the Debian package of
# the Release build (lintian, and the installed program started once on a virtual X server).
# The README's pictures are taken on every run, into build/screenshots/
# (scripts/screenshots.sh refreshes docs/screenshots/ from them).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${VARNOLET_FUZZ_SECONDS:-60}

bash scripts/install-deps.sh

step() { printf '\n==> %s\n' "$*"; }

step "source formatting"
bash scripts/check-format.sh

step "build (warnings as errors, benchmarks too)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"

step "tests"
ctest --preset dev -j "$jobs" --timeout 600

step "build under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan -j "$jobs"

step "tests under AddressSanitizer + UndefinedBehaviorSanitizer"
ctest --preset asan-ubsan -j "$jobs" --timeout 900

step "fuzz the settings-file reader and the iCalendar import, ${fuzz_seconds} s each"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash fuzz/run.sh build-fuzz "$fuzz_seconds"

step "the Debian package (Release build, no tests): lintian, installed and started once"
bash scripts/check-package.sh "$jobs"

step "all tests passed"
