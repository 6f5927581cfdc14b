# Helpers of tools/test-linux-gui.sh, which sources this file after setting
# bin, probe, shots, work and pids: the checks, the test skins and settings, the program
# started and awaited, and what is read back from the X server.
# shellcheck shell=bash

# --- Checks ---
failures=0
ok() { echo "ok    $1"; }
fail() {
  echo "FAIL  $1: $2"
  failures=$((failures + 1))
}
expect_eq() {  # NAME ACTUAL EXPECTED
  if [ "$2" == "$3" ]; then ok "$1"; else fail "$1" "got [$2], expected [$3]"; fi
}
# Runs a command until it succeeds or about $2 seconds have passed.
wait_until() {
  local cmd=$1 tries=$(($2 * 20))
  for _ in $(seq "$tries"); do
    eval "$cmd" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}
shot() { import -window root "$shots/$1.png" 2>/dev/null || true; }

# --- Skins ---
digit_colour() { echo "rgb($((10 + 20 * $1)),200,60)"; }
# make_skin DIR W H CUT: a grey background, a white mask with a black CUT x CUT
# top-left corner, a digit strip of 10 x 16 cells (digit d a solid colour,
# its bottom row the magenta key) and a 100 x 4 red gauge.
make_skin() {
  local dir=$1 w=$2 h=$3 cut=$4 draw=() d
  mkdir -p "$dir"
  convert -size "${w}x$h" 'xc:rgb(128,128,128)' -type TrueColor "BMP3:$dir/back.bmp"
  convert -size "${w}x$h" xc:white -fill black -draw "rectangle 0,0,$((cut - 1)),$((cut - 1))" \
    -type TrueColor "BMP3:$dir/region.bmp"
  for d in $(seq 0 9); do
    draw+=(-fill "$(digit_colour "$d")" -draw "rectangle $((d * 10)),0,$((d * 10 + 9)),14")
  done
  convert -size 100x16 xc:magenta "${draw[@]}" -type TrueColor "BMP3:$dir/number.bmp"
  convert -size 100x4 xc:red -type TrueColor "BMP3:$dir/gauge.bmp"
}
# The digit cells' top-left corners: HH HL MH ML SH SL, then the gauge.
cells=(30 10 42 10 60 10 72 10 90 10 102 10)
skin_section() {  # INDEX FOLDER [NUMBER_IMAGE]
  local i=$1 f=$2 number=${3:-$2\\number.bmp}
  printf '[Skin%s]\r\nBackGroundImage=%s\\back.bmp\r\nNumberImage=%s\r\n' "$i" "$f" "$number"
  printf 'RegionImage=%s\\region.bmp\r\nGaugeImage=%s\\gauge.bmp\r\n' "$f" "$f"
  printf 'HHPosX=30\r\nHHPosY=10\r\nHLPosX=42\r\nHLPosY=10\r\nMHPosX=60\r\nMHPosY=10\r\n'
  printf 'MLPosX=72\r\nMLPosY=10\r\nSHPosX=90\r\nSHPosY=10\r\nSLPosX=102\r\nSLPosY=10\r\n'
  printf 'GaugePosX=30\r\nGaugePosY=40\r\n'
}
# The settings text (UTF-8) with position X, Y and current skin C; the lines
# around the three keys must come back byte for byte after a save.
settings_text() {
  printf '; 設定ファイル: the clock writes only X, Y and CurrentSkin\r\n'
  printf '[Position]\r\nX=%s\r\nY=%s\r\n\r\n' "$1" "$2"
  printf '[SkinList]\r\nSkinCount=2\r\nCurrentSkin=%s\r\nSkin0=昼(&D)\r\nSkin1=夜(&N)\r\n\r\n' "$3"
  skin_section 0 'skins\day' "${4:-}"
  printf '\r\n'
  skin_section 1 'skins\night'
  printf '\r\n[Memo]\r\nNote=メモ  trailing blanks  \r\n'
}
# A portable folder: the program, config.txt and two skins.
make_app() {  # DIR X Y CURRENT [NUMBER_IMAGE]
  local dir=$1
  mkdir -p "$dir"
  chmod 755 "$dir"
  ln "$bin/horolune-lite" "$dir/" 2>/dev/null || cp "$bin/horolune-lite" "$dir/"
  make_skin "$dir/skins/day" 200 60 20
  make_skin "$dir/skins/night" 150 50 10
  settings_text "$2" "$3" "$4" "${5:-}" | iconv -f UTF-8 -t CP932 >"$dir/config.txt"
}
expected_settings() { settings_text "$@" | iconv -f UTF-8 -t CP932; }

# --- The program ---
clock_pid=
clock_window=
start_clock() {  # DIR [COMMAND PREFIX...]
  local dir=$1
  shift
  "$@" "$dir/horolune-lite" >"$dir/log" 2>&1 &
  clock_pid=$!
  pids+=("$clock_pid")
  clock_window=
  wait_until "clock_window=\$(xdotool search --all --onlyvisible --pid $clock_pid --name '^Horolune Lite\$' | head -1); [ -n \"\$clock_window\" ]" 20 ||
    true
}
# Waits up to 10 s for the program's end and sets exit_status ("running"
# when it did not end). Not in a subshell: only this shell can wait for it.
exit_status=
await_end() {
  exit_status=running
  for _ in $(seq 200); do
    if [ "$(ps -o stat= -p "$clock_pid" 2>/dev/null | cut -c1)" != Z ] && kill -0 "$clock_pid" 2>/dev/null; then
      sleep 0.05
      continue
    fi
    exit_status=0
    wait "$clock_pid" || exit_status=$?
    return
  done
}
# SIGTERM, as a logout sends it, then await_end.
terminate_clock() {
  kill -TERM "$clock_pid" 2>/dev/null || true
  await_end
}
geometry() {  # WINDOW: "x y w h"
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /  Width:/{w=$2} /  Height:/{h=$2} END{print x, y, w, h}'
}
title() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
world() { "$bin/horolune" time --json | sed -n "s/.*\"$1\":\"\{0,1\}\([^,\"]*\)\"\{0,1\}[,}].*/\1/p"; }
world_seconds() {
  local json
  json=$("$bin/horolune" time --json)
  local h m s
  h=$(sed 's/.*"hour":\([0-9]*\).*/\1/' <<<"$json")
  m=$(sed 's/.*"minute":\([0-9]*\).*/\1/' <<<"$json")
  s=$(sed 's/.*"second":\([0-9]*\).*/\1/' <<<"$json")
  echo $((h * 3600 + m * 60 + s))
}
# The world time drawn in the window at X Y, in seconds of the world day,
# read from the six digit cells' colours; "none" when a cell shows no digit.
shown_seconds() {
  local x=$1 y=$2 points=() i value digits=()
  for ((i = 0; i < 12; i += 2)); do points+=($((x + cells[i] + 5)) $((y + cells[i + 1] + 5))); done
  while read -r value; do
    local r=$((16#${value:0:2})) rest=${value:2}
    if [ "$rest" != C83C ] || (((r - 10) % 20 != 0)); then
      echo none
      return
    fi
    digits+=($(((r - 10) / 20)))
  done < <("$probe" pixels "${points[@]}")
  echo $(((digits[0] * 10 + digits[1]) * 3600 + (digits[2] * 10 + digits[3]) * 60 + digits[4] * 10 + digits[5]))
}
# True when the window at X Y shows the world time of this moment (it was
# drawn at the last tick, up to 50 ms = 1.25 world seconds ago).
shows_now() {
  local before after shown
  before=$(world_seconds)
  shown=$(shown_seconds "$1" "$2")
  after=$(world_seconds)
  [ "$shown" != none ] || return 1
  local lag=$(((before - shown + 86400) % 86400)) span=$(((after - before + 86400) % 86400))
  ((lag <= 3 || (86400 - lag) <= span))
}
# Checks that the window at X Y shows the world time of this moment.
expect_shows_now() {  # NAME X Y
  if shows_now "$2" "$3"; then ok "$1"; else fail "$1" "cells read $(shown_seconds "$2" "$3")"; fi
}
# True when TEXT is the minimized title of some moment of the last 0.5 s: the
# clock wakes just after each change of the world minute (every 2.4 s), so
# its title is late by a wake-up only.
is_recent_title() {
  local at
  for at in -0.5 -0.25 0; do
    [ "$1" == "$("$bin/horolune" time --json --at "$(date -d "$at sec" '+%F %T.%3N')" |
      sed -n 's/.*"title":"\([^"]*\)".*/\1/p')" ] && return 0
  done
  return 1
}
click_face() {  # X Y BUTTON: a point on both skins' white, below the digits
  xdotool mousemove "$(($1 + 60))" "$(($2 + 30))" click "$3"
  sleep 0.3
}
