#!/usr/bin/env bash
# Builds Orvane if needed and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "orvane: no display found (set DISPLAY or WAYLAND_DISPLAY to start the program)." >&2
  exit 1
fi
bash scripts/setup.sh
exec "${ORVANE_BUILD_DIR:-build}/bundle/bin/orvane" "$@"
