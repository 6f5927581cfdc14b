#!/usr/bin/env bash
# The clock window's end-to-end scenarios (tests/linux/), through ctest: each
# scenario a test of its own (label gui) on an X display of its own, eight at a
# time. Installs what they run on, configures build/debug (ASan + UBSan) when
# missing and builds what they start.
#
# Usage: tools/test-linux-gui.sh [CTEST OPTION ...]
#   tools/test-linux-gui.sh -R drag     one scenario (ctest --preset gui -N lists them)
#   tools/test-linux-gui.sh -j2         fewer at a time
# Each scenario's screenshots and logs go to build/debug/gui-test/<scenario>/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh gui
[ -f build/debug/CMakeCache.txt ] || cmake --preset debug >/dev/null
cmake --build --preset debug -j8 --target horolune-lite horolune x11-probe horolune_resources >/dev/null
exec ctest --preset gui "$@"
