#!/usr/bin/env bash
# Start-up time on Linux: from starting each program to its first frame on
# screen, seen from outside on the X server (bench/linux/first_frame.cpp: the
# window mapped and a quarter of it no longer the root's colour), the same way
# for every program: horolune-lite (a portable copy with the default skins),
# the bare Qt 6 frameless window and `xclock -digital`. One Xvfb, no window
# manager; the programs take turns, the median of N runs each. Prints one
# Markdown table. tools/bench-windows.sh measures the Windows program the same way.
#
# Usage: tools/bench-startup.sh [RUNS [MEDIANS]]   (default 10; a release build)
# MEDIANS: a file that also gets one "NAME MS" line per program, for
# tools/bench-linux.sh's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
medians_file=${2:-}
tools/deps.sh bench
cmake --preset release >/dev/null
nice cmake --build --preset release -j2 \
  --target horolune-lite bare-qt-window first-frame horolune_resources >/dev/null
bin=$PWD/build/release/bin

work=$(mktemp -d /tmp/horolune-startup.XXXXXX)
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tools/x-session.sh
. tools/x-session.sh
x_session_private_home "$work"
x_session_xvfb "$work" 1024x768x24
# One colour no program paints: the probe's "nothing shown yet".
xsetroot -solid '#ff00ff'

# The default skins' mask versions (tools/mask-skin-settings.sh), not the
# pictures with alpha the shipped settings name: the figures in docs/performance.md
# were measured with them.
mkdir -p "$work/clock"
cp "$bin/horolune-lite" "$work/clock/"
tools/mask-skin-settings.sh <"$bin/config.txt" >"$work/clock/config.txt"
cp -r "$bin/skins" "$work/clock/"

names=(clock bare xclock)
declare -A label=([clock]="horolune-lite" [bare]="bare Qt 6 frameless window"
                  [xclock]="xclock -digital")
declare -A window_of=([clock]="Horolune Lite" [bare]="bare Qt window" [xclock]="xclock")
declare -A startup_ms
launch() {  # NAME: prints the milliseconds to its first frame
  local -a command
  case $1 in
    clock) command=("$work/clock/horolune-lite") ;;
    bare) command=("$bin/bare-qt-window") ;;
    xclock) command=(xclock -digital -update 1 -geometry +120+64) ;;
  esac
  (cd "$work" && "$bin/first-frame" "${window_of[$1]}" "${command[@]}" 2>>"$work/log") |
    awk '{print $2}'
}
for name in "${names[@]}"; do launch "$name" >/dev/null; done  # caches warm
for _ in $(seq "$runs"); do
  for name in "${names[@]}"; do
    startup_ms[$name]+="$(launch "$name") "
    sleep 0.2
  done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {
  printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A med
for name in "${names[@]}"; do med[$name]=$(median <<<"${startup_ms[$name]}"); done
if [ -n "$medians_file" ]; then
  for name in "${names[@]}"; do echo "$name ${med[$name]}"; done >"$medians_file"
fi
echo
echo "One Xvfb, no window manager, $(nproc) cores: start to first frame on screen, median of ${runs} runs."
echo
echo "| program | first frame, ms | vs bare Qt window | target |"
echo "|---|---|---|---|"
for name in "${names[@]}"; do
  awk -v n="${label[$name]}" -v a="${med[$name]}" -v b="${med[bare]}" -v clock="$([ "$name" = clock ] && echo 1)" 'BEGIN {
    r = a / b
    printf "| %s | %.1f | %.2fx | %s |\n", n, a, r, (clock ? sprintf("at most 1.2x, %s", r <= 1.2 ? "met" : "missed") : "")
  }'
done
