# The clock started with its display choices saved in config.txt, as a player
# meets it at the next start: sourced by tools/test-linux-gui.sh after
# tools/test-linux-gui-scaled.sh (whose zl, shows_now_at, face_difference and
# click_menu_keys it uses), with openbox running on a 100 % screen.
# shellcheck shell=bash

# _NET_WM_WINDOW_OPACITY of a percentage (0xffffffff * percent / 100); the
# opaque window may also have no property at all.
opacity_property() { echo $((0xffffffff * $1 / 100)); }
window_opacity() {
  local got
  got=$(xprop -id "$1" _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/^_NET_WM_WINDOW_OPACITY(CARDINAL) = //p')
  echo "${got:-$(opacity_property 100)}"
}
is_above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && echo 1 || echo 0; }
display_lines() {  # CONFIG: the saved display choices, sorted, on one line
  tr -d '\r' <"$1" | sed -n '/^\[Display\]$/,$p' | grep -E '^(Zoom|AlwaysOnTop|Opacity)=' | sort |
    tr '\n' ' '
}

# Checks the running clock against the choices it was started with: where it
# was left, its size at the zoom, its shape, the face drawn pixel for pixel,
# the time shown, above other windows or not, and its opacity.
expect_saved_state() {  # NAME DIR X Y ZOOM_PERCENT ON_TOP OPACITY
  local name=$1 dir=$2 x=$3 y=$4 z=$5 on_top=$6 opacity=$7 W=$clock_window got
  local w h cut
  w=$(zl 200 "$z") h=$(zl 60 "$z") cut=$(zl 20 "$z")
  expect_eq "$name: where it was left, at the zoom's size" "$(geometry "$W")" "$x $y $w $h"
  expect_eq "$name: the shape at the zoom" "$("$probe" shape "$W" | tr '\n' ';')" \
    "$cut 0 $((w - cut)) $cut;0 $cut $w $((h - cut));"
  wait_until "[ \"\$(is_above $W)\" = $on_top ]" 2 || true
  expect_eq "$name: above other windows as saved" "$(is_above "$W")" "$on_top"
  expect_eq "$name: the opacity as saved" "$(window_opacity "$W")" "$(opacity_property "$opacity")"
  # Nothing over the face: the pointer away, the hint gone.
  xdotool mousemove 1000 700
  wait_until "! xdotool search --onlyvisible --name '^天晶' >/dev/null" 2 || true
  sleep 0.2
  for _ in 1 2 3; do # a world minute may turn between the two pictures
    got=$(face_difference "$dir" "$x" "$y" "$w" "$h" "$z" 0 20)
    [ "$got" == 0 ] && break
  done
  expect_eq "$name: the face drawn pixel for pixel" "$got" "0"
  if shows_now_at "$x" "$y" "$z"; then ok "$name: the digits show the world time"; else
    fail "$name: the digits show the world time" "cells read $(shown_seconds "$x" "$y")"
  fi
}

# Each choice alone and together, written in the file before the first start.
# NAME ZOOM ON_TOP OPACITY; zoom 0 is automatic, 100 % on this screen.
saved_rows=(
  "on-top 0 1 100"
  "opacity-60 0 0 60"
  "zoom-200 200 0 100"
  "on-top-zoom-150 150 1 100"
  "on-top-opacity-80 0 1 80"
  "all-three 200 1 60"
)
for row in "${saved_rows[@]}"; do
  read -r name zoom on_top opacity <<<"$row"
  dir=$work/saved-$name
  make_app "$dir" 140 90 0
  printf '\r\n[Display]\r\nZoom=%s\r\nAlwaysOnTop=%s\r\nOpacity=%s\r\n' "$zoom" "$on_top" "$opacity" \
    >>"$dir/config.txt"
  saved=$(display_lines "$dir/config.txt")
  start_clock "$dir"
  if [ -z "$clock_window" ]; then
    fail "saved $name: start" "no window; $(head -c 500 "$dir/log")"
    continue
  fi
  z=$zoom
  ((z != 0)) || z=100
  expect_saved_state "saved $name" "$dir" 140 90 "$z" "$on_top" "$opacity"
  shot "saved-$name"
  terminate_clock
  expect_eq "saved $name: ends on SIGTERM" "$exit_status" "0"
  expect_eq "saved $name: the choices saved again as they were" "$(display_lines "$dir/config.txt")" "$saved"
  if grep -q 'Sanitizer' "$dir/log"; then fail "saved $name: sanitizers" "$(grep -m3 -A5 Sanitizer "$dir/log")"; fi
done

# The player's way: the choices made in the menu, the clock closed, started again.
dir=$work/saved-from-menu
make_app "$dir" 140 90 0
start_clock "$dir"
if [ -z "$clock_window" ]; then fail "saved from the menu: start" "no window; $(head -c 500 "$dir/log")"; else
  # 常に手前に表示(&T); 不透明度(&O), its third item (60 %); 表示倍率(&Z), 200%(&2).
  click_menu_keys "$clock_window" t
  click_menu_keys "$clock_window" o Down Down Return
  click_menu_keys "$clock_window" z 2
  sleep 0.3
  terminate_clock
  expect_eq "saved from the menu: written" "$(display_lines "$dir/config.txt")" \
    "AlwaysOnTop=1 Opacity=60 Zoom=200 "
  start_clock "$dir"
  if [ -z "$clock_window" ]; then fail "saved from the menu: restart" "no window; $(head -c 500 "$dir/log")"; else
    expect_saved_state "saved from the menu, started again" "$dir" 140 90 200 1 60
    shot saved-from-menu
    terminate_clock
  fi
  if grep -q 'Sanitizer' "$dir/log"; then fail "saved from the menu: sanitizers" "$(grep -m3 -A5 Sanitizer "$dir/log")"; fi
fi

# The shipped settings and skins (faces with alpha, no mask) in a portable
# copy, on top, at 80 % and 200 %: the start that new players reported blank.
dir=$work/saved-shipped
mkdir -p "$dir"
ln "$bin/horolune-lite" "$dir/" 2>/dev/null || cp "$bin/horolune-lite" "$dir/"
cp -r "$bin/config.txt" "$bin/skins" "$dir/"
printf '\r\n[Display]\r\nZoom=200\r\nAlwaysOnTop=1\r\nOpacity=80\r\n' >>"$dir/config.txt"
start_clock "$dir"
if [ -z "$clock_window" ]; then fail "saved, shipped skin: start" "no window; $(head -c 500 "$dir/log")"; else
  W=$clock_window
  expect_eq "saved, shipped skin: where it was left, at the zoom's size" "$(geometry "$W")" "120 64 512 160"
  expect_eq "saved, shipped skin: above other windows" "$(is_above "$W")" "1"
  expect_eq "saved, shipped skin: the opacity" "$(window_opacity "$W")" "$(opacity_property 80)"
  xdotool mousemove 1000 700
  sleep 0.3
  # Without a compositing manager the face is flattened over the black root:
  # the window must hold the face's light panel, not a blank rectangle.
  import -window root -crop 512x160+120+64 +repage "$dir/screen.png" 2>/dev/null
  colours=$(convert "$dir/screen.png" -format '%k' info: 2>/dev/null)
  if [ "${colours:-0}" -gt 100 ]; then ok "saved, shipped skin: the face drawn"; else
    fail "saved, shipped skin: the face drawn" "$colours colours in the window"
  fi
  shot saved-shipped
  terminate_clock
fi
