# The clock window on a high-density desktop: sourced by tools/test-linux-gui.sh
# (which has the display, openbox and the helpers ready) once for Xft.dpi: 192
# and once for QT_SCALE_FACTOR=1.5. Everything the tests read from the server
# is in its own pixels; the clock's must be the same pixels, at the zoom that
# follows the screen, whatever Qt's device-independent units are.
# shellcheck shell=bash

# A length of N skin pixels at zoom Z, in screen pixels (rounded up).
zl() { echo $((($1 * $2 + 99) / 100)); }

# The window's picture at X Y against `horolune face --zoom` of the same skin
# and moment, but for the seconds' cells (they change every 40 ms) and the cut
# corner (outside the shape). Prints the count of differing pixels.
face_difference() {  # DIR X Y W H ZOOM SKIN CUT
  local dir=$1 x=$2 y=$3 w=$4 h=$5 z=$6 skin=$7 cut=$8 at
  at=$(date '+%F %T.%3N')
  import -window root -crop "${w}x$h+$x+$y" +repage "$dir/screen.png" 2>/dev/null
  "$bin/horolune" face "$dir/config.txt" --skin "$skin" --zoom "$z" --at "$at" -o "$dir/face.png" ||
    { echo "no face"; return; }
  local blank=(-fill black -draw "rectangle $(zl 90 "$z"),$(zl 10 "$z"),$(zl 112 "$z"),$(zl 26 "$z")"
    -draw "rectangle 0,0,$(($(zl "$cut" "$z") - 1)),$(($(zl "$cut" "$z") - 1))")
  convert "$dir/screen.png" -alpha off "${blank[@]}" "$dir/screen-blank.png"
  convert "$dir/face.png" -background black -alpha remove -alpha off "${blank[@]}" "$dir/face-blank.png"
  compare -metric AE "$dir/screen-blank.png" "$dir/face-blank.png" null: 2>&1 || true
}

# The digits' seconds read at zoom Z from the window at X Y (see shown_seconds).
shows_now_at() {  # X Y ZOOM
  local saved=("${cells[@]}") i
  for ((i = 0; i < 12; i++)); do cells[i]=$(($(zl $((saved[i] + 5)) "$3") - 5)); done
  shows_now "$1" "$2"
  local status=$?
  cells=("${saved[@]}")
  return $status
}

scaled_suite() {  # NAME SCALE ZOOM [ENV ASSIGNMENTS...]: SCALE, the screen's, in percent
  local name=$1 ratio=$2 z=$3
  shift 3
  local dir=$work/scaled-$name w h cut shape got
  make_app "$dir" 101 81 0
  start_clock "$dir" env "$@"
  if [ -z "$clock_window" ]; then
    fail "$name: start" "no window; $(head -c 500 "$dir/log")"
    return
  fi
  local W=$clock_window
  w=$(zl 200 "$z") h=$(zl 60 "$z") cut=$(zl 20 "$z")
  expect_eq "$name: the saved position in screen pixels, the size at the zoom" \
    "$(geometry "$W")" "101 81 $w $h"
  expect_eq "$name: the shape at the zoom" "$("$probe" shape "$W" | tr '\n' ';')" \
    "$cut 0 $((w - cut)) $cut;0 $cut $w $((h - cut));"
  sleep 0.3
  if shows_now_at 101 81 "$z"; then ok "$name: the digits at the zoom show the world time"; else
    fail "$name: the digits at the zoom show the world time" "cells read $(shown_seconds 101 81)"
  fi
  # Nothing over the window: the pointer away, the hint gone.
  xdotool mousemove 1000 700
  wait_until "! xdotool search --onlyvisible --name '^天晶' >/dev/null" 2 || true
  for _ in 1 2 3; do  # a world minute may turn between the two pictures
    got=$(face_difference "$dir" 101 81 "$w" "$h" "$z" 0 20)
    [ "$got" == 0 ] && break
  done
  expect_eq "$name: the window shows the face at the zoom pixel for pixel" "$got" "0"
  shot "$name-start"

  # The hint beside the pointer, in screen pixels.
  xdotool mousemove $((101 + w / 2)) $((81 + h / 2))
  local hint=
  wait_until "hint=\$(xdotool search --onlyvisible --name '^天晶'); [ -n \"\$hint\" ]" 3 || true
  if [ -z "$hint" ]; then fail "$name: the hint shows" "no hint window"; else
    expect_eq "$name: the hint sits beside the pointer" "$(geometry "$hint" | cut -d' ' -f1-2)" \
      "$((101 + w / 2 + $(zl 6 "$z"))) $((81 + h / 2 - $(zl 1 "$z")))"
    shot "$name-hover"
  fi

  # The About window: laid out at the screen's scale, centred over the clock to
  # the pixel, its picture's pixels repeated (not smoothed) at a whole ratio.
  click_menu_keys "$W" a
  local about=
  wait_until "about=\$(xdotool search --onlyvisible --name '^バージョン情報\$' | head -1); [ -n \"\$about\" ]" 3 || true
  if [ -z "$about" ]; then fail "$name: the About window opens" "no window"; else
    sleep 0.3
    shot "$name-about"
    local ax ay aw ah fl fr ft fb aw1 ah1
    read -r ax ay aw ah <<<"$(geometry "$about")"
    read -r fl fr ft fb <<<"$(xprop -id "$about" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    aw1=$(((232 * ratio + 50) / 100)) ah1=$(((112 * ratio + 50) / 100))
    expect_eq "$name: the About window at the screen's scale" "$aw $ah" "$aw1 $ah1"
    local ex=$((101 + (w - aw - fl - fr) / 2)) ey=$((81 + (h - ah - ft - fb) / 2))
    ((ex >= 0)) || ex=0
    ((ey >= 0)) || ey=0
    expect_eq "$name: the About window centred over the clock" "$((ax - fl)) $((ay - ft))" "$ex $ey"
    if ((ratio % 100 == 0)); then
      local k=$((ratio / 100))
      import -window root -crop "$((32 * k))x$((32 * k))+$((ax + 192 * k))+$((ay + 8 * k))" +repage \
        "$dir/picture.png" 2>/dev/null
      convert "$dir/picture.png" -sample "$((100 / k))%" -sample "$((100 * k))%" "$dir/blocks.png"
      expect_eq "$name: the About picture's pixels repeated" \
        "$(compare -metric AE "$dir/picture.png" "$dir/blocks.png" null: 2>&1)" "0"
    fi
    xdotool key Return
    wait_until "! xwininfo -id $about | grep -q IsViewable" 2 || true
  fi

  # A drag by 41, 31 screen pixels, odd at any ratio.
  local px=$((101 + w / 2)) py=$((81 + h / 2)) step
  xdotool mousemove "$px" "$py" mousedown 1
  for step in 1 2 3 4; do xdotool mousemove $((px + 10 * step)) $((py + 7 * step)); done
  xdotool mousemove $((px + 41)) $((py + 31)) mouseup 1
  sleep 0.3
  expect_eq "$name: the drag moves the window by the pointer's distance" \
    "$(geometry "$W" | cut -d' ' -f1-2)" "142 112"

  # The keyboard's menu key: the menu at the window's corner, to the pixel.
  xdotool mousemove $((142 + w / 2)) $((112 + h - 5)) click 1
  sleep 0.2
  xdotool key Menu
  sleep 0.4
  local popup
  popup=$(xdotool search --all --onlyvisible --pid "$clock_pid" | grep -vx "$W" |
    while read -r p; do [[ "$(title "$p")" == 天晶* ]] || echo "$p"; done | head -1)
  expect_eq "$name: the menu key opens the menu at the window's corner" \
    "$([ -n "$popup" ] && geometry "$popup" | cut -d' ' -f1-2)" "142 112"
  xdotool key Escape
  sleep 0.2

  # The night skin from the menu: its size at the zoom, the place kept.
  xdotool mousemove $((142 + w / 2)) $((112 + h - 5)) click 3
  sleep 0.3
  xdotool key s
  sleep 0.2
  xdotool key n
  sleep 0.5
  expect_eq "$name: the menu's skin at the zoom" "$(geometry "$W")" \
    "142 112 $(zl 150 "$z") $(zl 50 "$z")"
  shot "$name-night"

  # Always on top, from the menu and back.
  click_menu_keys "$W" t
  if wait_until "xprop -id $W _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" 2; then
    ok "$name: always on top from the menu"
  else fail "$name: always on top from the menu" "$(xprop -id "$W" _NET_WM_STATE)"; fi
  click_menu_keys "$W" t
  if wait_until "! xprop -id $W _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" 2; then
    ok "$name: and off again"
  else fail "$name: and off again" "$(xprop -id "$W" _NET_WM_STATE)"; fi

  # 100 % from the zoom submenu: the skin's own size, in the same place.
  click_menu_keys "$W" z 1
  expect_eq "$name: the zoom submenu's 100 %" "$(geometry "$W")" "142 112 150 50"
  shot "$name-100"

  # Exit, restart, exit: the position never drifts.
  click_menu_keys "$W" c
  await_end
  expect_eq "$name: the menu ends the program" "$exit_status" "0"
  got=$(iconv -f CP932 -t UTF-8 "$dir/config.txt" | tr -d '\r' | grep -E '^(X|Y|Zoom)=' | tr '\n' ' ')
  expect_eq "$name: saved in screen pixels, with the zoom chosen" "$got" "X=142 Y=112 Zoom=100 "
  start_clock "$dir" env "$@"
  if [ -z "$clock_window" ]; then fail "$name: restart" "no window"; else
    expect_eq "$name: back where it was" "$(geometry "$clock_window")" "142 112 150 50"
    terminate_clock
    got=$(iconv -f CP932 -t UTF-8 "$dir/config.txt" | tr -d '\r' | grep -E '^(X|Y)=' | tr '\n' ' ')
    expect_eq "$name: a close and restart keeps X and Y" "$got" "X=142 Y=112 "
  fi
  if grep -q 'Sanitizer' "$dir/log"; then fail "$name: sanitizers" "$(grep -m3 -A5 Sanitizer "$dir/log")"; fi
}

# The menu of the clock window W (opened on its lower middle, on both skins'
# white), then the access keys one after another.
click_menu_keys() {  # WINDOW KEY...
  local x y w h
  read -r x y w h <<<"$(geometry "$1")"
  shift
  xdotool mousemove $((x + w / 2)) $((y + h - 5)) click 3
  sleep 0.3
  local key
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.25
  done
  sleep 0.3
}

# Two screens side by side, 100 % and 200 % (RandR monitors on the one
# display): moved to the other screen, the clock takes that screen's zoom and
# keeps its top-left; back again, its own size.
screens_suite() {
  xrandr --setmonitor horolune-left 512/135x768/203+0+0 none
  xrandr --setmonitor horolune-right 512/135x768/203+512+0 none
  local dir=$work/screens
  make_app "$dir" 101 81 0
  start_clock "$dir" env QT_SCREEN_SCALE_FACTORS="1;2"
  if [ -z "$clock_window" ]; then fail "screens: start" "no window; $(head -c 500 "$dir/log")"; else
    local W=$clock_window
    expect_eq "screens: at 100 % on the left" "$(geometry "$W")" "101 81 200 60"
    xdotool windowmove "$W" 601 81
    wait_until "[ \"\$(geometry $W)\" == '601 81 400 120' ]" 3 || true
    expect_eq "screens: at 200 % on the right" "$(geometry "$W")" "601 81 400 120"
    expect_eq "screens: the shape at 200 %" "$("$probe" shape "$W" | tr '\n' ';')" \
      "40 0 360 40;0 40 400 80;"
    shot screens-right
    xdotool windowmove "$W" 101 81
    wait_until "[ \"\$(geometry $W)\" == '101 81 200 60' ]" 3 || true
    expect_eq "screens: back at 100 %" "$(geometry "$W")" "101 81 200 60"
    terminate_clock
    expect_eq "screens: ends on SIGTERM" "$exit_status" "0"
    local got
    got=$(iconv -f CP932 -t UTF-8 "$dir/config.txt" | tr -d '\r' | grep -E '^(X|Y)=' | tr '\n' ' ')
    expect_eq "screens: the position saved" "$got" "X=101 Y=81 "
  fi
  xrandr --delmonitor horolune-left
  xrandr --delmonitor horolune-right
}
