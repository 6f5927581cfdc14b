#!/usr/bin/env bash
# The Windows program's cost under Wine, beside a bare Win32 window measured
# in the same run on one Xvfb (no window manager): horolune-lite.exe shown
# (20 ticks a second) with the shipped settings (the default skins with alpha:
# a layered window with per-pixel alpha), shown with the default skins' mask
# versions, and minimized; the bare window (bench/windows/bare_win32_window.cpp)
# without a timer, with its do-nothing timer every 50 ms (the floor of a Win32
# program ticking as often as the shown clock) and every 1000 ms (one wake-up a
# second), and with its 50 ms timer repainting a 28 x 19 rectangle through
# WM_PAINT (the floor of a Win32 program showing a new second at each tick).
# Each runs alone in its own copy of one prepared prefix, so each has a
# wineserver of its own and the wineserver's CPU on its behalf can be told
# apart.
#
# CPU is each process's own time over each run (every thread, from
# /proc/PID/task/*/schedstat); "Wine's services" are the prefix's other
# processes (services.exe, explorer.exe, ...); a program's cost is its whole
# prefix's. The programs keep running through RUNS runs of SECONDS each, and
# each figure is the median of the runs. HOROLUNE_BENCH_COMPOSITOR=picom runs
# picom (its xrender backend) on the display first: a desktop with a
# compositing manager, which shows the layered window's alpha (picom's own CPU
# is no program's). Then the start-up: the time from starting each program to
# its first frame on screen (bench/linux/first_frame.cpp), the median of
# several runs in a warm prefix. Prints three Markdown tables.
#
# Usage: tools/bench-windows.sh [SECONDS [RUNS]]   (default 40 and 3;
#   HOROLUNE_STARTUP_RUNS, default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-40}
cpu_runs=${2:-3}
compositor=${HOROLUNE_BENCH_COMPOSITOR:-}
case $compositor in '' | picom) ;; *) echo "bench: HOROLUNE_BENCH_COMPOSITOR is picom or empty" >&2; exit 2 ;; esac
runs=${HOROLUNE_STARTUP_RUNS:-10}
tools/windows-deps.sh
tools/deps.sh bench
tools/build-libjpeg-windows.sh
tools/build-libpng-windows.sh
cmake --preset win64 >/dev/null
nice cmake --build --preset win64 -j2 \
  --target horolune-lite horolune_resources horolune-probe bare-win32-window >/dev/null
cmake --preset release >/dev/null
nice cmake --build --preset release -j2 --target first-frame >/dev/null
bin=$root/build/win64/bin
first_frame=$root/build/release/bin/first-frame

work=$(mktemp -d /tmp/horolune-winbench.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TZ=UTC
xvfb_pid=
compositor_pid=
pids=()
prefixes=()
cleanup() {
  local p
  for p in "${prefixes[@]}"; do WINEPREFIX=$p wineserver -k 2>/dev/null || true; done
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -z "$compositor_pid" ] || kill "$compositor_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. tools/wine-session.sh
wine_session_xvfb "$work" 1024x768x24
# One colour no program paints: the start-up probe's "nothing shown yet".
xsetroot -solid '#ff00ff'
if [ -n "$compositor" ]; then
  picom --backend xrender >"$work/picom.log" 2>&1 &
  compositor_pid=$!
  sleep 1
  kill -0 "$compositor_pid" 2>/dev/null || { echo "bench: picom did not start" >&2; exit 1; }
fi
echo "Preparing a Wine prefix on display $DISPLAY" >&2
prefixes+=("$work/prefix")
WINEPREFIX=$work/prefix wine_session_prefix "$work"

# A portable copy of the clock with the default skins at X, Y: with the
# shipped settings (the pictures with alpha), or with the default skins' mask
# versions (tools/mask-skin-settings.sh), as the earlier figures were measured.
clock_copy() {  # DIR X Y [shipped|mask]
  mkdir -p "$1"
  cp "$bin/horolune-lite.exe" "$1/"
  if [ "${4:-mask}" = shipped ]; then
    cp "$bin/config.txt" "$1/config.txt"
  else
    tools/mask-skin-settings.sh <"$bin/config.txt" >"$1/config.txt"
  fi
  cp -r "$bin/skins" "$1/"
  sed -i "s/^X=.*\r$/X=$2\r/; s/^Y=.*\r$/Y=$3\r/" "$1/config.txt"
}

# start NAME DIR PROGRAM [ARG...]: runs PROGRAM.exe from DIR under Wine in a
# copy of the prepared prefix of its own.
declare -A exe_of
start() {
  local name=$1 dir=$2 exe=$3
  shift 3
  cp -a "$work/prefix" "$work/prefix-$name"
  prefixes+=("$work/prefix-$name")
  exe_of[$name]=$exe
  (cd "$dir" && WINEPREFIX=$work/prefix-$name exec wine "$exe" "$@") >"$work/$name.log" 2>&1 &
  pids+=($!)
}

# Every process of a prefix: its wineserver and the programs started here carry
# WINEPREFIX in their environment; Wine's services, started by Wine with a
# Windows environment, stand in the prefix's C:\windows\system32. Prints
# "PID COMM" lines.
prefix_processes() {  # PREFIX
  local p
  for p in /proc/[0-9]*; do
    { [[ $(readlink "$p/cwd") == "$1"/* ]] ||
      tr '\0' '\n' <"$p/environ" | grep -qxF "WINEPREFIX=$1"; } 2>/dev/null || continue
    echo "${p#/proc/} $(cat "$p/comm" 2>/dev/null)"
  done
}

# wine_in NAME ARG...: a Windows console program in NAME's prefix, its output
# through a file (Wine's services inherit a pipe and would hold it open).
wine_in() {
  local name=$1
  shift
  WINEPREFIX=$work/prefix-$name wine "$@" >"$work/out" 2>/dev/null
  cat "$work/out"
}

clock_copy "$work/shipped" 20 20 shipped
clock_copy "$work/shown" 20 110
clock_copy "$work/minimized" 20 200
start shipped "$work/shipped" horolune-lite.exe
start shown "$work/shown" horolune-lite.exe
start minimized "$work/minimized" horolune-lite.exe
start bare "$bin" bare-win32-window.exe --no-timer --position 400 20
start repaint "$bin" bare-win32-window.exe --repaint --position 400 110
start timer50 "$bin" bare-win32-window.exe --interval 50 --position 400 200
start timer1000 "$bin" bare-win32-window.exe --interval 1000 --position 400 400
names=(shipped shown minimized bare repaint timer50 timer1000)

# The clock's windows up, then the second one minimized the way its taskbar
# button does it.
for _ in $(seq 100); do
  wine_in minimized "$bin/horolune-probe.exe" state | grep -q '^visible=1' && break
  sleep 0.2
done
wine_in minimized "$bin/horolune-probe.exe" minimize >/dev/null
for _ in $(seq 50); do
  wine_in minimized "$bin/horolune-probe.exe" state | grep -q '^iconic=1' && break
  sleep 0.2
done
wine_in minimized "$bin/horolune-probe.exe" state | grep -q '^iconic=1' ||
  { echo "bench: the clock did not minimize" >&2; exit 1; }
sleep 3  # settled

# The program's own process, its wineserver and the rest of the prefix.
declare -A program_pid server_pid service_pids
for name in "${names[@]}"; do
  exe=${exe_of[$name]}
  while read -r pid comm; do
    if [ "$comm" = "${exe:0:15}" ]; then
      program_pid[$name]=$pid
    elif [ "$comm" = wine ]; then
      continue  # the launcher script, waiting for its program
    elif [[ $comm == wineserver* ]]; then
      server_pid[$name]=$pid
    else
      service_pids[$name]+="$pid "
    fi
  done < <(prefix_processes "$work/prefix-$name")
  if [ -z "${program_pid[$name]:-}" ] || [ -z "${server_pid[$name]:-}" ]; then
    echo "bench: $name is not running (its program or its wineserver)" >&2
    exit 1
  fi
done

cpu_ns() {  # PID...: their CPU time so far, every thread
  local p
  for p in "$@"; do cat /proc/"$p"/task/*/schedstat 2>/dev/null || true; done |
    awk '{s += $1} END {printf "%.0f", s}'
}
# cpu_of[NAME] collects one "PROGRAM SERVER SERVICES" nanoseconds triple a run.
declare -A program_ns server_ns service_ns cpu_of
snapshot() {
  local name
  for name in "${names[@]}"; do
    program_ns[$name]=$(cpu_ns "${program_pid[$name]}")
    server_ns[$name]=$(cpu_ns "${server_pid[$name]}")
    # shellcheck disable=SC2086  # a list of PIDs
    service_ns[$name]=$(cpu_ns ${service_pids[$name]})
  done
}
for run in $(seq "$cpu_runs"); do
  echo "Run $run of $cpu_runs, ${seconds} s" >&2
  snapshot
  declare -A before_program before_server before_service
  for name in "${names[@]}"; do
    before_program[$name]=${program_ns[$name]}
    before_server[$name]=${server_ns[$name]}
    before_service[$name]=${service_ns[$name]}
  done
  sleep "$seconds"
  snapshot
  for name in "${names[@]}"; do
    cpu_of[$name]+="$((program_ns[$name] - before_program[$name])) $((server_ns[$name] - before_server[$name])) $((service_ns[$name] - before_service[$name]))
"
  done
done
for name in "${names[@]}"; do
  kill -0 "${program_pid[$name]}" 2>/dev/null || { echo "bench: $name ended early" >&2; exit 1; }
  WINEPREFIX=$work/prefix-$name wineserver -k 2>/dev/null || true
done
[ -z "$compositor_pid" ] || { kill "$compositor_pid" 2>/dev/null || true; }

# Wake-ups per minute: the shown clock ticks 20 times a second; the minimized
# one sleeps until its title text changes with the world minute (every 2.4 s).
declare -A wakes=([shipped]=1200 [shown]=1200 [minimized]=25 [bare]=0 [repaint]=1200 [timer50]=1200
  [timer1000]=60)
declare -A label=(
  [shipped]="horolune-lite.exe, shown, the shipped settings (skins with alpha)"
  [shown]="horolune-lite.exe, shown, the skins' mask versions"
  [minimized]="horolune-lite.exe, minimized"
  [bare]="bare Win32 window, no timer"
  [repaint]="bare Win32 window, 50 ms timer repainting 28 x 19 through WM_PAINT"
  [timer50]="bare Win32 window, 50 ms timer doing nothing"
  [timer1000]="bare Win32 window, 1000 ms timer doing nothing"
)
# median COLUMN NAME: the median over the runs of NAME's column (1 program,
# 2 wineserver, 3 services, 4 all three), in ms a minute.
median_of() {
  awk -v c="$1" -v s="$seconds" 'NF { printf "%.4f\n", (c == 4 ? $1 + $2 + $3 : $c) / 1e6 * 60 / s }' \
    <<<"${cpu_of[$2]}" | median_line
}
median_line() {  # the median of the numbers on stdin, one a line
  sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# each_run NAME: NAME's whole prefix in ms a minute, one line a run.
each_run() {
  awk -v s="$seconds" 'NF { printf "%.2f\n", ($1 + $2 + $3) / 1e6 * 60 / s }' <<<"${cpu_of[$1]}"
}
declare -A together
echo
compositing="no compositing manager"
[ -z "$compositor" ] || compositing="picom $(picom --version 2>/dev/null | head -n1) compositing (xrender)"
echo "Wine $(wine --version 2>/dev/null | sed 's/^wine-//'), one Xvfb, no window manager, $compositing, ${cpu_runs} runs of ${seconds} s, $(nproc) cores; each program in a prefix of its own, its figures the median of the runs."
echo
echo "| program | wake-ups / min | program ms / min | wineserver ms / min | Wine's services ms / min | whole prefix ms / min | % of a core | µs / wake-up |"
echo "|---|---|---|---|---|---|---|---|"
for name in "${names[@]}"; do
  together[$name]=$(median_of 4 "$name")
  awk -v n="${label[$name]}" -v w="${wakes[$name]}" -v p="$(median_of 1 "$name")" \
    -v s="$(median_of 2 "$name")" -v o="$(median_of 3 "$name")" \
    -v t="${together[$name]}" 'BEGIN {
      printf "| %s | %d | %.1f | %.1f | %.1f | %.1f | %.3f %% | %s |\n", n, w, p, s, o, t, t / 600,
        (w > 0 ? sprintf("%.0f", t * 1000 / w) : "—")
    }'
done
# The ratio of each run (programs measured over the same seconds), and
# their median.
ratio_row() {  # WHAT NAME BASELINE TARGET
  local ratios m
  ratios=$(paste <(each_run "$2") <(each_run "$3") | awk '{ print ($2 > 0 ? $1 / $2 : "none") }')
  if grep -q none <<<"$ratios"; then
    printf '| %s | — (baseline used no CPU) | | at most %.1fx | — |\n' "$1" "$4"
    return
  fi
  m=$(median_line <<<"$ratios")
  awk -v what="$1" -v m="$m" -v target="$4" -v list="$(awk '{ printf "%s%.2fx", (NR > 1 ? ", " : ""), $1 }' <<<"$ratios")" \
    'BEGIN { printf "| %s | %.2fx | %s | at most %.1fx | %s |\n", what, m, list, target, (m <= target ? "met" : "missed") }'
}
echo
echo "| whole prefix | measured (median) | each run | target | |"
echo "|---|---|---|---|---|"
ratio_row "shown, shipped settings, vs bare window repainting 28 x 19" shipped repaint 1.0
ratio_row "shown, mask versions, vs bare window repainting 28 x 19" shown repaint 0.6
ratio_row "shown, mask versions, vs bare window, 50 ms timer" shown timer50 1.5
ratio_row "minimized vs bare window, 1000 ms timer" minimized timer1000 1.0

# Start-up: both programs in one warm prefix (its wineserver kept running,
# each program started once before), taking turns.
prefixes+=("$work/prefix-startup")
cp -a "$work/prefix" "$work/prefix-startup"
export WINEPREFIX=$work/prefix-startup
wineserver -p
clock_copy "$work/startup" 120 64
declare -A startup_ms=([clock]="" [bare]="")
declare -A window_of=([clock]="Horolune Lite" [bare]="bare Win32 window")
launch() {  # clock|bare
  if [ "$1" = clock ]; then
    (cd "$work/startup" && "$first_frame" "${window_of[clock]}" wine horolune-lite.exe)
  else
    (cd "$bin" && "$first_frame" "${window_of[bare]}" wine bare-win32-window.exe --no-timer)
  fi 2>>"$work/startup.log"
}
wait_gone() {  # the killed program's windows gone before the next start
  for _ in $(seq 100); do
    xwininfo -root -tree | grep -qF -e '"Horolune Lite"' -e '"bare Win32 window"' || return 0
    sleep 0.05
  done
}
for kind in clock bare; do launch "$kind" >/dev/null; wait_gone; done
for _ in $(seq "$runs"); do
  for kind in clock bare; do
    startup_ms[$kind]+="$(launch "$kind" | awk '{print $2}') "
    wait_gone
    sleep 0.3
  done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {
  printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
clock_ms=$(median <<<"${startup_ms[clock]}")
bare_ms=$(median <<<"${startup_ms[bare]}")
echo
echo "Start-up under Wine, warm prefix: start to first frame on screen, median of ${runs} runs."
echo
echo "| program | first frame, ms | vs bare Win32 window | target |"
echo "|---|---|---|---|"
echo "| horolune-lite.exe | $clock_ms | $(awk -v a="$clock_ms" -v b="$bare_ms" 'BEGIN {
  r = a / b; printf "%.2fx | at most 1.2x, %s", r, (r <= 1.2 ? "met" : "missed") }') |"
echo "| bare Win32 window | $bare_ms | 1.00x | |"
