#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (ASan + UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j"$(nproc)"
ctest --preset debug
tools/test-windows.sh
