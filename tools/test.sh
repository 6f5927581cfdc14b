#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (ASan + UBSan) and runs every
# test through ctest: the unit and contract tests; the clock window's scenarios
# (each on an X display of its own) with, beside them at a low priority, the fuzz
# targets' build, the Debian package, the default pictures' check and the Windows
# libraries; the Windows program under Wine (tools/test-windows.sh); last the
# naming rule and the fuzz targets, 5 s each. Each step's time goes to stderr.
# HOROLUNE_TEST_JOBS caps the scenarios run at once (a machine shared with others).
set -euo pipefail
cd "$(dirname "$0")/.."

step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s" >&2
}

cores=$(nproc)
# Up to eight scenarios side by side, no more than the cores; the four side
# steps beside them.
gui_jobs=$((cores < 8 ? cores : 8))
gui_jobs=$((gui_jobs < ${HOROLUNE_TEST_JOBS:-8} ? gui_jobs : ${HOROLUNE_TEST_JOBS:-8}))

step "packages" bash -c 'tools/deps.sh gui && tools/deps.sh package && tools/deps.sh fuzz &&
                         tools/windows-deps.sh'
step "debug build" bash -c 'cmake --preset debug >/dev/null && cmake --build --preset debug -j"$(nproc)"'
step "unit and contract tests" ctest --preset unit -j"$cores"
# The Linux scenarios run before the Windows ones, not beside them: both sets
# wait on windows and timers, and the two together overloaded the machine.
# A scenario that fails runs once more, both runs in the log: one in a few
# hundred runs has failed under a full machine and passed alone.
step "Linux clock on Xvfb, the side steps beside it" \
  ctest --preset gui-and-side -j"$((gui_jobs + 4))" --repeat until-pass:2
step "Windows program under Wine" tools/test-windows.sh
# The fuzz targets on an otherwise quiet machine: libFuzzer counts an input
# slower than 2 s as a finding.
step "naming, fuzz targets" ctest --preset naming-and-fuzz
