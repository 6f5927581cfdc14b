#!/usr/bin/env bash
# The clock window's cost beside classic X clocks, measured in one run on one
# Xvfb (no window manager): horolune-lite shown (20 ticks a second), shown on
# a 200 % and on a 150 % scale (Qt's scale factor: the clock follows it with
# its zoom) and one minimized, next to `xclock -digital -update 1`, `oclock`, a bare
# Qt 6 frameless window (the memory baseline) and the same window ticking
# every 50 ms without drawing (the floor of a Qt tick), all running at once.
#
# CPU is each process's own time over the run (every thread, from
# /proc/PID/task/*/schedstat, in nanoseconds); memory its resident set at the
# end. Prints one Markdown table.
#
# Usage: tools/bench-linux.sh [SECONDS]   (default 60; a release build)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
tools/deps.sh bench
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" \
  --target horolune-lite bare-qt-window horolune_resources >/dev/null
bin=$PWD/build/release/bin

work=$(mktemp -d /tmp/horolune-bench.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

# Two portable copies of the clock with the default skins, side by side.
clock_copy() {  # NAME X Y
  mkdir -p "$work/$1"
  cp "$bin/horolune-lite" "$bin/config.txt" "$work/$1/"
  cp -r "$bin/skins" "$work/$1/"
  sed -i "s/^X=.*\r$/X=$2\r/; s/^Y=.*\r$/Y=$3\r/" "$work/$1/config.txt"
}
clock_copy shown 20 20
clock_copy minimized 20 200
clock_copy shown2x 20 400
clock_copy shown150 560 400

declare -A pid_of
start() {  # NAME COMMAND...
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  pid_of[$name]=$!
  pids+=($!)
}
start shown "$work/shown/horolune-lite"
start minimized "$work/minimized/horolune-lite"
start shown2x env QT_SCALE_FACTOR=2 "$work/shown2x/horolune-lite"
start shown150 env QT_SCALE_FACTOR=1.5 "$work/shown150/horolune-lite"
start xclock xclock -digital -update 1 -geometry +400+20
start oclock oclock -geometry 120x120+400+200
start bare "$bin/bare-qt-window"
start timer "$bin/bare-qt-window" --tick
sleep 2
# Minimized through its own menu (no window manager: the clock withdraws itself).
xdotool mousemove 200 240 click 3
sleep 0.3
xdotool key n
sleep 0.5
for name in shown shown2x shown150 minimized; do
  kill -0 "${pid_of[$name]}" || { echo "bench: the $name clock did not start" >&2; exit 1; }
done

cpu_ns() {  # PID: the process's CPU time so far, every thread
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'
}
rss_kb() { awk '/^VmRSS:/ {print $2}' /proc/"$1"/status; }

names=(shown shown2x shown150 minimized xclock oclock bare timer)
declare -A start_ns end_ns rss
sleep 3  # settled
for name in "${names[@]}"; do start_ns[$name]=$(cpu_ns "${pid_of[$name]}"); done
sleep "$seconds"
for name in "${names[@]}"; do
  end_ns[$name]=$(cpu_ns "${pid_of[$name]}")
  rss[$name]=$(rss_kb "${pid_of[$name]}")
done

# Frames drawn per minute: the shown clock ticks 20 times a second, the
# minimized one draws nothing (it retitles itself at each world minute, every 2.4 s), xclock
# -update 1 redraws once a second, oclock moves its hands once a minute.
declare -A frames=([shown]=1200 [shown2x]=1200 [shown150]=1200 [minimized]=0 [xclock]=60 [oclock]=1 [bare]=0 [timer]=1200)
declare -A label=(
  [shown]="horolune-lite, shown"
  [shown2x]="horolune-lite, shown at 200 %"
  [shown150]="horolune-lite, shown at 150 %"
  [minimized]="horolune-lite, minimized"
  [xclock]="xclock -digital -update 1"
  [oclock]="oclock"
  [bare]="bare Qt 6 frameless window"
  [timer]="the same with a 50 ms timer doing nothing"
)
per_minute_ms() {
  awk -v d="$((end_ns[$1] - start_ns[$1]))" -v s="$seconds" 'BEGIN {printf "%.2f", d / 1e6 * 60 / s}'
}
echo
echo "One Xvfb, no window manager, ${seconds} s, $(nproc) cores; CPU of each process (all threads)."
echo
echo "| program | frames / min | CPU ms / min | % of a core | CPU µs / frame | RSS MB | CPU / min vs xclock | vs oclock | RSS vs xclock | vs oclock |"
echo "|---|---|---|---|---|---|---|---|---|---|"
x_ms=$(per_minute_ms xclock)
o_ms=$(per_minute_ms oclock)
for name in "${names[@]}"; do
  ms=$(per_minute_ms "$name")
  awk -v n="${label[$name]}" -v f="${frames[$name]}" -v ms="$ms" -v rss="${rss[$name]}" \
    -v xms="$x_ms" -v oms="$o_ms" -v xr="${rss[xclock]}" -v orss="${rss[oclock]}" 'BEGIN {
      per_frame = f > 0 ? sprintf("%.0f", ms * 1000 / f) : "—"
      printf "| %s | %d | %.1f | %.3f %% | %s | %.1f | %s | %s | %.1fx | %.1fx |\n",
        n, f, ms, ms / 600, per_frame, rss / 1024,
        (xms > 0 ? sprintf("%.1fx", ms / xms) : "—"), (oms > 0 ? sprintf("%.1fx", ms / oms) : "—"),
        rss / xr, rss / orss
    }'
done
echo
awk -v s="${rss[shown]}" -v b="${rss[bare]}" \
  'BEGIN {printf "Resident memory of the shown clock above the bare Qt window: %.1f MB\n", (s - b) / 1024}'
