#!/usr/bin/env bash
# Builds the program (and only what it needs) if needed and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "orvane: no display found (set DISPLAY or WAYLAND_DISPLAY to start the program)." >&2
  exit 1
fi
BUILD_DIR=${ORVANE_BUILD_DIR:-build}
bash scripts/setup.sh "$BUILD_DIR" orvane
exec "$BUILD_DIR/bundle/bin/orvane" "$@"
