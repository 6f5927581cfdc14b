#!/usr/bin/env bash
# Builds the Windows program from Linux: build/win64/bin/horolune-lite.exe with
# config.txt and the default skins beside it, and the portable zip
# build/win64/horolune-lite-<version>-win64.zip. Installs what is missing.
# Usage: tools/build-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/windows-deps.sh --build-only
tools/build-libjpeg-windows.sh
tools/build-libpng-windows.sh
cmake --preset win64 >/dev/null
nice cmake --build --preset win64 -j"$(nproc)" --target horolune-lite horolune_resources
(cd build/win64 && cpack -G ZIP >/dev/null)
ls -1 build/win64/bin/horolune-lite.exe build/win64/*.zip
