#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the clock window
# (horolune-lite) on the user's display. Without a display it says so and starts
# the live world clock in the terminal instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset release >/dev/null
# The clock runs on X11 (XWayland on a Wayland desktop) unless a Qt platform is chosen.
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cmake --build --preset release -j"$(nproc)" --target horolune >/dev/null
  echo "No X display (DISPLAY is not set): showing the world clock in the terminal instead." >&2
  exec build/release/bin/horolune time --watch "$@"
fi
cmake --build --preset release -j"$(nproc)" --target horolune-lite horolune horolune_resources
exec build/release/bin/horolune-lite "$@"
