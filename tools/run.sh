#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the live world clock.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target horolune horolune_resources
exec build/release/bin/horolune time --watch "$@"
