#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (ASan + UBSan) and runs every test,
# the clock window's on a virtual X display included, then builds and checks the
# Debian package. Each step's time goes to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."

step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s" >&2
}

step "packages" tools/deps.sh
tools/deps.sh package
step "debug build" bash -c 'cmake --preset debug >/dev/null && cmake --build --preset debug -j"$(nproc)"'

# The package's release build takes a core while the tests below mostly wait
# on windows and timers; its log is shown when it ends.
mkdir -p build
package_log=build/package-deb.log
tools/package-deb.sh >"$package_log" 2>&1 &
package_pid=$!
package_start=$SECONDS
trap 'kill "$package_pid" 2>/dev/null || true' EXIT

step "unit and contract tests" ctest --preset debug
step "Windows program under Wine" tools/test-windows.sh
step "Linux clock on Xvfb" tools/test-linux-gui.sh
# Each parser's fuzz target for 5 s (tools/fuzz.sh 1800 for a real campaign).
step "fuzz targets" tools/fuzz.sh 5

# The Debian package, lintian-clean, with its manual pages and metainfo.
package_status=0
wait "$package_pid" || package_status=$?
trap - EXIT
cat "$package_log"
echo "== Debian package: $((SECONDS - package_start)) s, alongside the tests" >&2
exit "$package_status"
