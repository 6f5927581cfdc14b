#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer,
# libjpeg-turbo built from Debian's source with the same instrumentation) and runs
# each for the given number of seconds, as many at once as there are cores.
#
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#   targets: bmp jpeg png picture settings int_text region (default: all)
#   tools/fuzz.sh 1800          # half an hour each
#   tools/fuzz.sh 600 jpeg      # ten minutes of the JPEG target
#   tools/fuzz.sh 0             # only builds the targets (the test command builds
#                               # them beside other tests, then runs them alone)
#
# The corpus grows in build/fuzz/corpus/TARGET and is kept between runs. An input
# that crashes, leaks, trips a sanitizer or takes longer than 2 s (slow inputs count
# as findings) is saved in build/fuzz/findings/ and the script fails. Replay one
# with: build/fuzz/targets/bin/fuzz_TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(bmp jpeg png picture settings alarms int_text region)

tools/deps.sh fuzz

root=build/fuzz
tools/fuzz-libjpeg.sh "$root/libjpeg"
CC=clang CXX=clang++ cmake -S . -B "$root/targets" -G "Unix Makefiles" \
  -DHOROLUNE_FUZZ=ON -DHOROLUNE_BUILD_TESTS=OFF -DHOROLUNE_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DJPEG_LIBRARY="$PWD/$root/libjpeg/lib/libjpeg.a" \
  -DJPEG_INCLUDE_DIR="$PWD/$root/libjpeg/include" >/dev/null
build_targets=(fuzz_seeds)
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$root/targets" -j"$(nproc)" --target "${build_targets[@]}" >/dev/null
((seconds > 0)) || exit 0

# Seeds: the tests' fixture writers, then the default skins and settings.
seeds="$root/seeds"
rm -rf "$seeds"
"$root/targets/bin/fuzz_seeds" "$seeds"
for f in resources/skins/*/*; do
  name="$(basename "$(dirname "$f")")_$(basename "$f")"
  case "$f" in
    *.bmp) cp "$f" "$seeds/bmp/$name" ;;
    *.jpg) cp "$f" "$seeds/jpeg/$name" ;;
    *.png) cp "$f" "$seeds/png/$name" ;;
  esac
  cp "$f" "$seeds/picture/$name"
done
cp resources/config.txt "$seeds/settings/default_config.txt"
tools/mask-skin-settings.sh <resources/config.txt >"$seeds/settings/default_config_mask.txt"

mkdir -p "$root/findings"
# A smaller quarantine keeps the allocator from stalling a loaded machine for
# seconds, which libFuzzer would report as a slow input.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_target() {  # TARGET: its log in $root/TARGET.log, its line in $root/TARGET.result
  local t=$1 corpus="$root/corpus/$1" log="$root/$1.log" result=ok
  mkdir -p "$corpus"
  "$root/targets/bin/fuzz_$t" "$corpus" "$seeds/$t" -max_total_time="$seconds" \
    -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
    -artifact_prefix="$root/findings/$t-" >"$log" 2>&1 || result=FINDING
  local execs cov
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -n 1)
  printf 'fuzz %-9s %s  %ss  %s execs  %s\n' "$t" "$result" "$seconds" "${execs:-?}" "${cov:-?}" \
    >"$root/$t.result"
}
# One target per core at a time: each is a single process, so a core of its
# own keeps its inputs' times (and the 2 s limit) as on a quiet machine.
running=0
for t in "${targets[@]}"; do
  if ((running >= $(nproc))); then
    wait -n
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait
status=0
for t in "${targets[@]}"; do
  cat "$root/$t.result"
  if ! grep -q ' ok ' "$root/$t.result"; then
    status=1
    tail -n 40 "$root/$t.log" >&2
  fi
done
exit $status
