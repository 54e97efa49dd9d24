#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds Varnolet and starts the clock.
# Without a display (a server, a container) it runs the clock on a virtual X server and
# saves a screenshot of that screen every few seconds, until stopped with Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/varnolet "$@"
fi
exec bash scripts/virtual-display.sh build/varnolet "$@"
