#!/usr/bin/env bash
# The Windows program's tests, from Linux: installs what is missing, builds
# libjpeg-turbo and libpng for Windows (once), the .exe, the Windows contract
# tests and the probe, checks the portable zip, then runs the win64 preset's
# ctest tests under Wine: the contract tests and the end-to-end scenarios, each
# in a prefix and on a virtual X display (Xvfb) of its own, side by side.
# Usage: tools/test-windows.sh [scenario ...]   (tests/win32/e2e.py --list)
# With scenarios named, runs only those (ctest --preset win64 -L wine -R NAME
# does the same for one).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/windows-deps.sh
tools/build-libjpeg-windows.sh
tools/build-libpng-windows.sh
cmake --preset win64 >/dev/null
nice cmake --build --preset win64 -j"$(nproc)" --target horolune-lite horolune_resources test_win32 horolune-probe
# The native CLI: its faces are what the windows started with saved display
# choices must show.
[ -f build/debug/CMakeCache.txt ] || cmake --preset debug >/dev/null
nice cmake --build build/debug -j"$(nproc)" --target horolune >/dev/null
echo "== The portable zip" >&2
rm -f build/win64/horolune-lite-*-win64.zip
(cd build/win64 && cpack -G ZIP >/dev/null)
tools/check-windows-zip.py build/win64/horolune-lite-*-win64.zip

echo "== Windows tests under Wine" >&2
filter=()
if [ $# -gt 0 ]; then
  filter=(-R "^wine\\.($(IFS='|'; echo "$*"))\$")
fi
# Side by side, they mostly wait on Wine and its windows: six at once take
# 90 s here (eight 85 s, four 120 s, one after another 7 minutes) with each
# scenario's own time as when alone. On a small machine, one per two cores.
jobs=$(($(nproc) / 2))
[ "$jobs" -ge 1 ] || jobs=1
[ "$jobs" -le 6 ] || jobs=6
[ "$jobs" -le "${HOROLUNE_TEST_JOBS:-6}" ] || jobs=$HOROLUNE_TEST_JOBS  # a machine shared with others
# A scenario that fails runs once more, and both runs stay in the log: about
# one full run in fifteen, one `wine horolune-probe.exe` has hung for its whole
# minute before the clock's window came up (Wine's start, not the clock; not
# yet understood). A real failure fails twice.
ctest --preset win64 -j"$jobs" --repeat until-pass:2 "${filter[@]}"
