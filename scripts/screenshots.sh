#!/usr/bin/env bash
# Refreshes the README's pictures in docs/screenshots/: builds the dev preset, takes the
# pictures of the real program on a virtual X server (the test e2e_desktop_screenshots, which
# every test run makes into build/screenshots/) and copies them into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
rm -rf build/screenshots
ctest --preset dev -R '^e2e_desktop_screenshots$' --timeout 300
mkdir -p docs/screenshots
cp build/screenshots/*.png docs/screenshots/
ls -l docs/screenshots/
