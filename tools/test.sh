#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (ASan + UBSan) and runs every test
# (the ctest presets unit and gui, the latter the clock window's scenarios on virtual X
# displays), the fuzz targets for a few seconds each, builds and checks the Debian
# package, and checks the default pictures against their generator. Each step's time
# goes to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."

step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s" >&2
}

# Everything is installed first: the steps below run side by side and apt
# takes one caller at a time.
step "packages" bash -c 'tools/deps.sh gui && tools/deps.sh package && tools/deps.sh fuzz &&
                         tools/windows-deps.sh'
step "debug build" bash -c 'cmake --preset debug >/dev/null && cmake --build --preset debug -j"$(nproc)"'

# The fuzz targets' and the package's builds take the cores that the tests
# below leave idle while they wait on windows and timers; they run at a lower
# priority so that the tests' timing is not theirs. Each background job's log
# is shown when it ends.
mkdir -p build
background=()
declare -A log_of name_of
status=0
in_background() {  # NAME LOG NICENESS COMMAND...; the job's pid in last_job
  local name=$1 log=$2 niceness=$3
  shift 3
  # A session of its own, so that a failed step can end the job's whole tree.
  setsid nice -n "$niceness" "$@" >"$log" 2>&1 &
  last_job=$!
  background+=("$last_job")
  log_of[$last_job]=$log
  name_of[$last_job]=$name
}
finish_background() {  # PID: waits for the job once, shows its log, keeps a failure
  local pid=$1 job_status=0
  [ -n "${name_of[$pid]:-}" ] || return 0
  wait "$pid" || job_status=$?
  cat "${log_of[$pid]}"
  echo "== ${name_of[$pid]}: done within $((SECONDS - start)) s, alongside the tests" >&2
  ((job_status == 0)) || { echo "== ${name_of[$pid]} FAILED" >&2; status=$job_status; }
  unset "name_of[$pid]"
}
end_background() {
  local pid
  for pid in "${background[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
}
trap end_background EXIT
start=$SECONDS
in_background "fuzz targets' build" build/fuzz-build.log 10 tools/fuzz.sh 0
# The Debian package, lintian-clean, with its manual pages and metainfo.
in_background "Debian package" build/package-deb.log 10 tools/package-deb.sh
# The committed pictures are what the generator draws, and its own tests pass.
in_background "default pictures" build/skingen-check.log 10 tools/skingen/regenerate.sh --check
# libjpeg-turbo, zlib and libpng for Windows, from Debian's sources: the
# Windows step needs them.
in_background "Windows libraries" build/windows-libraries.log 10 \
  bash -c 'tools/build-libjpeg-windows.sh && tools/build-libpng-windows.sh'
windows_libraries=$last_job

step "unit and contract tests" ctest --preset unit
# The Linux clock's scenarios, each on an X display of its own, up to eight
# side by side (no more than the cores). They run before the Windows step,
# not beside it: both sets wait on windows and timers, and the two together
# overloaded the machine enough that a Wine drag lost its last step.
gui_jobs=$(($(nproc) < 8 ? $(nproc) : 8))
step "Linux clock on Xvfb" ctest --preset gui -j"$gui_jobs"
finish_background "$windows_libraries"
((status == 0)) || exit "$status"
step "Windows program under Wine" tools/test-windows.sh

for pid in "${background[@]}"; do finish_background "$pid"; done
trap - EXIT
((status == 0)) || exit "$status"
# The naming rule (.clang-tidy), over the Linux, Windows and fuzz sources.
step "naming" tools/check-naming.sh
# Each parser's fuzz target for 5 s (tools/fuzz.sh 1800 for a real campaign), on
# an otherwise quiet machine: libFuzzer counts an input slower than 2 s as a finding.
step "fuzz targets" tools/fuzz.sh 5
