#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds Varnolet (the release preset, in
# build-release/) and starts the clock. Without a display (a server, a container) it runs the
# clock on a virtual X server and saves a screenshot of that screen every few seconds, under
# $XDG_RUNTIME_DIR or else in build-release/ (its first line says where), until stopped with
# Ctrl+C (status 130).
set -euo pipefail
cd "$(dirname "$0")/.."
program=build-release/varnolet

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  shot=$(bash scripts/virtual-display.sh --where "$program")
  echo "varnolet: no display here: the clock will run on a virtual X server, a picture of its screen saved every 5 s as $shot (Ctrl+C stops)"
fi

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
VIRTUAL_DISPLAY_SHOT=$shot exec bash scripts/virtual-display.sh "$program" "$@"
