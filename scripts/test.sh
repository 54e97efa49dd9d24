#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine and runs every test:
# the unit and widget tests, the end-to-end tests of the real program on a virtual X server,
# the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# settings-file reader's fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${VARNOLET_FUZZ_SECONDS:-60}

bash scripts/install-deps.sh

step() { printf '\n==> %s\n' "$*"; }

step "source formatting"
bash scripts/check-format.sh

step "build (warnings as errors)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"

step "tests"
ctest --preset dev -j "$jobs" --timeout 600

step "build under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan -j "$jobs"

step "tests under AddressSanitizer + UndefinedBehaviorSanitizer"
ctest --preset asan-ubsan -j "$jobs" --timeout 900

step "fuzz the settings-file reader for ${fuzz_seconds} s"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash fuzz/run.sh build-fuzz "$fuzz_seconds"

step "all tests passed"
