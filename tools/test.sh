#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (ASan + UBSan) and runs every test,
# the clock window's on a virtual X display included.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j"$(nproc)"
ctest --preset debug
tools/test-windows.sh
tools/test-linux-gui.sh
tools/fuzz.sh 5  # each parser's fuzz target for 5 s (tools/fuzz.sh 1800 for a real campaign)
tools/package-deb.sh  # the Debian package, lintian-clean, with its manual pages and metainfo
