#!/usr/bin/env bash
# The clock window's cost beside classic X clocks, measured in one run on one
# Xvfb (no window manager): horolune-lite shown (20 ticks a second), shown on
# a 200 % and on a 150 % scale (Qt's scale factor: the clock follows it with
# its zoom), shown with the shipped settings (the day skin with alpha) and one
# minimized, next to `xclock -digital -update 1`, `oclock`, a bare
# Qt 6 frameless window (the memory baseline), the same window ticking every
# 50 ms without drawing (the floor of a Qt tick) and ticking as often while
# putting a changed rectangle on itself (the floor of any X11 program showing
# a new second 20 times a second), all running at once; three copies each of
# the shown clock and of both timer windows, each figure their median. Then
# the start-up times of tools/bench-startup.sh, on a display of their own.
#
# CPU is each process's own time over the run (every thread, from
# /proc/PID/task/*/schedstat, in nanoseconds); memory its resident set at the
# end. Prints the table of every program, then the targets against the peers
# of the same run.
#
# Usage: tools/bench-linux.sh [SECONDS [STARTUP_RUNS]]   (default 60 and 10; a release build)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
startup_runs=${2:-10}
tools/deps.sh bench
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" \
  --target horolune-lite bare-qt-window first-frame horolune_resources >/dev/null
bin=$PWD/build/release/bin

work=$(mktemp -d /tmp/horolune-bench.XXXXXX)
pids=()
cleanup_processes() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}
cleanup() {
  cleanup_processes
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tools/x-session.sh
. tools/x-session.sh
x_session_private_home "$work"
x_session_xvfb "$work" 1024x768x24
pids+=("$xvfb_pid")

# Portable copies of the clock with the default skins, side by side.
# The default skins' mask versions (tools/mask-skin-settings.sh), not the
# pictures with alpha the shipped settings name: the figures in docs/performance.md
# were measured with them.
# One more copy keeps the shipped settings as they are (SETTINGS=shipped):
# the default day skin drawn from its pictures with alpha, which this display
# without a compositing manager shows through the fallback shape, as a new
# player's clock on such a desktop.
clock_copy() {  # NAME X Y [shipped]
  mkdir -p "$work/$1"
  cp "$bin/horolune-lite" "$work/$1/"
  if [ "${4:-}" = shipped ]; then
    cp "$bin/config.txt" "$work/$1/config.txt"
  else
    tools/mask-skin-settings.sh <"$bin/config.txt" >"$work/$1/config.txt"
  fi
  cp -r "$bin/skins" "$work/$1/"
  sed -i "s/^X=.*\r$/X=$2\r/; s/^Y=.*\r$/Y=$3\r/" "$work/$1/config.txt"
}
# Three copies each of the shown clock and of the two timer windows it is
# compared with: copies of one program in one run differ by up to 2x on a
# shared machine, so each figure is the median of its three.
clock_copy shown_1 20 20
clock_copy shown_2 640 20
clock_copy shown_3 20 620
clock_copy minimized 20 200
clock_copy shown2x 20 400
clock_copy shown150 560 400
clock_copy shownalpha 560 200 shipped

declare -A pid_of
start() {  # NAME COMMAND...
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  pid_of[$name]=$!
  pids+=($!)
}
for i in 1 2 3; do start "shown_$i" "$work/shown_$i/horolune-lite"; done
start minimized "$work/minimized/horolune-lite"
start shown2x env QT_SCALE_FACTOR=2 "$work/shown2x/horolune-lite"
start shown150 env QT_SCALE_FACTOR=1.5 "$work/shown150/horolune-lite"
start shownalpha "$work/shownalpha/horolune-lite"
start xclock xclock -digital -update 1 -geometry +400+20
start oclock oclock -geometry 120x120+400+200
start bare "$bin/bare-qt-window"
for i in 1 2 3; do
  start "timer_$i" "$bin/bare-qt-window" --tick
  start "put_$i" "$bin/bare-qt-window" --put
done
sleep 2
# Minimized through its own menu (no window manager: the clock withdraws itself).
xdotool mousemove 200 240 click 3
sleep 0.3
xdotool key n
sleep 0.5
for name in shown_1 shown_2 shown_3 shown2x shown150 shownalpha minimized; do
  kill -0 "${pid_of[$name]}" || { echo "bench: the $name clock did not start" >&2; exit 1; }
done

cpu_ns() {  # PID: the process's CPU time so far, every thread
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'
}
rss_kb() { awk '/^VmRSS:/ {print $2}' /proc/"$1"/status; }

names=(shown shown2x shown150 shownalpha minimized xclock oclock bare timer put)
copied=(shown timer put)
measured=(shown_1 shown_2 shown_3 shown2x shown150 shownalpha minimized xclock oclock bare
          timer_1 timer_2 timer_3 put_1 put_2 put_3)
declare -A start_ns end_ns rss
sleep 3  # settled
for name in "${measured[@]}"; do start_ns[$name]=$(cpu_ns "${pid_of[$name]}"); done
sleep "$seconds"
for name in "${measured[@]}"; do
  end_ns[$name]=$(cpu_ns "${pid_of[$name]}")
  rss[$name]=$(rss_kb "${pid_of[$name]}")
done

# Frames drawn per minute: the shown clock ticks 20 times a second, the
# minimized one draws nothing (it retitles itself at each world minute, every 2.4 s), xclock
# -update 1 redraws once a second, oclock moves its hands once a minute.
declare -A frames=([shown]=1200 [shown2x]=1200 [shown150]=1200 [shownalpha]=1200 [minimized]=0 [xclock]=60 [oclock]=1 [bare]=0 [timer]=1200 [put]=1200)
declare -A label=(
  [shown]="horolune-lite, shown"
  [shown2x]="horolune-lite, shown at 200 %"
  [shown150]="horolune-lite, shown at 150 %"
  [shownalpha]="horolune-lite, shown, the shipped skin with alpha"
  [minimized]="horolune-lite, minimized"
  [xclock]="xclock -digital -update 1"
  [oclock]="oclock"
  [bare]="bare Qt 6 frameless window"
  [timer]="the same with a 50 ms timer doing nothing"
  [put]="the same timer putting a 28 x 19 rectangle at each tick"
)
per_minute_ms() {
  awk -v d="$((end_ns[$1] - start_ns[$1]))" -v s="$seconds" 'BEGIN {printf "%.2f", d / 1e6 * 60 / s}'
}
# Every program of the CPU run ends before the start-up runs begin.
cleanup_processes
tools/bench-startup.sh "$startup_runs" "$work/startup" >/dev/null
declare -A startup
while read -r name ms; do startup[$name]=$ms; done <"$work/startup"

declare -A ms_of copies_of
for name in "${measured[@]}"; do ms_of[$name]=$(per_minute_ms "$name"); done
median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
for name in "${copied[@]}"; do
  ms_of[$name]=$(median3 "${ms_of[${name}_1]}" "${ms_of[${name}_2]}" "${ms_of[${name}_3]}")
  rss[$name]=$(median3 "${rss[${name}_1]}" "${rss[${name}_2]}" "${rss[${name}_3]}")
  copies_of[$name]="${ms_of[${name}_1]}, ${ms_of[${name}_2]}, ${ms_of[${name}_3]}"
done
echo
echo "One Xvfb, no window manager, ${seconds} s, $(nproc) cores; CPU of each process (all threads)."
echo
echo "| program | frames / min | CPU ms / min | % of a core | CPU µs / frame | per frame vs 50 ms Qt timer | RSS MB | CPU / min vs xclock | RSS vs xclock |"
echo "|---|---|---|---|---|---|---|---|---|"
for name in "${names[@]}"; do
  awk -v n="${label[$name]}" -v f="${frames[$name]}" -v ms="${ms_of[$name]}" -v rss="${rss[$name]}" \
    -v tms="${ms_of[timer]}" -v xms="${ms_of[xclock]}" -v xr="${rss[xclock]}" 'BEGIN {
      per_frame = f > 0 ? sprintf("%.0f", ms * 1000 / f) : "—"
      vs_timer = (f == 1200 && tms > 0) ? sprintf("%.2fx", ms / tms) : "—"
      printf "| %s | %d | %.1f | %.3f %% | %s | %s | %.1f | %s | %.1fx |\n",
        n, f, ms, ms / 600, per_frame, vs_timer, rss / 1024,
        (xms > 0 ? sprintf("%.2fx", ms / xms) : "—"), rss / xr
    }'
done
echo
echo "Shown clock, idle timer and putting timer: the median of three copies each; their CPU ms a" \
  "minute: ${copies_of[shown]} (shown); ${copies_of[timer]} (idle timer);" \
  "${copies_of[put]} (putting timer)."
echo
echo "Start to first frame on screen, median of ${startup_runs} runs (tools/bench-startup.sh):" \
  "horolune-lite ${startup[clock]} ms, bare Qt window ${startup[bare]} ms, xclock ${startup[xclock]} ms."
echo
echo "| target | measured | limit | |"
echo "|---|---|---|---|"
verdict() { awk -v v="$1" -v l="$2" 'BEGIN {print (v <= l ? "met" : "missed")}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
row() {  # TEXT VALUE LIMIT UNIT
  echo "| $1 | $2$4 | at most $3$4 | $(verdict "$2" "$3") |"
}
row "shown: CPU per frame vs the 50 ms Qt timer" "$(ratio "${ms_of[shown]}" "${ms_of[timer]}")" 1.25 x
row "minimized: CPU per minute vs xclock -digital -update 1" \
  "$(ratio "${ms_of[minimized]}" "${ms_of[xclock]}")" 1.00 x
row "start-up vs the bare Qt window" "$(ratio "${startup[clock]}" "${startup[bare]}")" 1.20 x
row "resident memory above the bare Qt window" \
  "$(awk -v s="${rss[shown]}" -v b="${rss[bare]}" 'BEGIN {printf "%.1f", (s - b) / 1024}')" 3.0 " MB"
echo
echo "For reference: shown vs the timer that also puts a rectangle," \
  "$(ratio "${ms_of[shown]}" "${ms_of[put]}")x; that timer vs the idle one," \
  "$(ratio "${ms_of[put]}" "${ms_of[timer]}")x; start-up vs xclock," \
  "$(ratio "${startup[clock]}" "${startup[xclock]}")x."
