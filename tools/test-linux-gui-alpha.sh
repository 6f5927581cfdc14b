# A skin whose background has alpha, sourced by tools/test-linux-gui.sh (the
# display, openbox and the helpers ready): over a green desktop, first without
# a compositing manager (the shape of the pixels of alpha >= 128, flattened
# over mid grey), then with picom started while the clock runs (the whole
# rectangle, blended with the desktop by picom), then without again.
# shellcheck shell=bash

# The background: blue; columns 0-9 of alpha 128, 10-19 of alpha 64, the rest
# opaque. The digits and the gauge as make_skin draws them.
make_alpha_app() {  # DIR X Y
  local dir=$1
  make_app "$dir" "$2" "$3" 0
  convert -size 200x60 xc:gray100 -fill 'gray(128)' -draw 'rectangle 0,0,9,59' \
    -fill 'gray(64)' -draw 'rectangle 10,0,19,59' "$dir/alpha.png"
  convert -size 200x60 'xc:rgb(0,0,255)' "$dir/alpha.png" -alpha off -compose CopyOpacity \
    -composite "PNG32:$dir/skins/day/back.png"
  settings_text "$2" "$3" 0 | sed 's/day\\back\.bmp/day\\back.png/; s/^RegionImage=.*\r$/RegionImage=\r/' |
    iconv -f UTF-8 -t CP932 >"$dir/config.txt"
}
# The screen at an alpha-128 and an alpha-64 column of the window at X Y.
edges() { "$probe" pixels "$(($1 + 5))" "$(($2 + 20))" "$(($1 + 15))" "$(($2 + 20))" | tr '\n' ' '; }
shape_of() { "$probe" shape "$1" | tr '\n' ';'; }
input_shape_of() { "$probe" input-shape "$1" | tr '\n' ';'; }
hint_shown() { xdotool search --onlyvisible --name '^天晶' >/dev/null; }
# True when each RRGGBB of the first list is within 3 per channel of the second's.
colours_near() {  # "RRGGBB ..." "RRGGBB ..."
  python3 -c 'import sys
got, want = sys.argv[1].split(), sys.argv[2].split()
sys.exit(len(got) != len(want) or any(abs(int(g[i:i + 2], 16) - int(w[i:i + 2], 16)) > 3
         for g, w in zip(got, want) for i in (0, 2, 4)))' "$1" "$2"
}
# Drags the window by (40, 30) from the screen point X Y.
drag_by_40_30() {  # X Y
  xdotool mousemove "$1" "$2" mousedown 1
  for step in 1 2 3 4; do xdotool mousemove $(($1 + 10 * step)) $(($2 + 7 * step + (step == 4 ? 2 : 0))); done
  xdotool mouseup 1
  sleep 0.3
}
# The hint over the alpha-128 column of the window at X Y, and not over the
# alpha-64 one.
check_alpha_hover() {  # NAME X Y
  xdotool mousemove "$(($2 + 5))" "$(($3 + 30))"
  if wait_until hint_shown 3; then ok "$1: the hint shows over alpha 128"; else
    fail "$1: the hint shows over alpha 128" "no hint window"
  fi
  xdotool mousemove "$(($2 + 15))" "$(($3 + 30))"
  if wait_until '! hint_shown' 2; then ok "$1: no hint over alpha 64"; else
    fail "$1: no hint over alpha 64" "still shown"
  fi
  xdotool mousemove 600 600
}

xsetroot -solid '#00ff00'
# picom paints the desktop from _XROOTPMAP_ID only.
"$probe" keep-root
alpha=$work/alpha
make_alpha_app "$alpha" 100 80
start_clock "$alpha"
if [ -z "$clock_window" ]; then
  fail "alpha: start" "no clock window; log: $(head -c 2000 "$alpha/log")"
else
  W=$clock_window
  fallback="0 0 10 60;20 0 180 60;"
  # Flattened over mid grey: 0x80 * 127 / 255 = 0x40 beside blue 0x80 + 0x40.
  expect_eq "alpha without a compositor: the shape of alpha >= 128" "$(shape_of "$W")" "$fallback"
  expect_eq "alpha without a compositor: flattened, the rest cut" "$(edges 100 80)" "4040C0 00FF00 "
  check_alpha_hover "alpha without a compositor" 100 80
  shot alpha-plain

  picom --backend xrender >"$alpha/picom.log" 2>&1 &
  picom_pid=$!
  pids+=("$picom_pid")
  # Blended with the green desktop: premultiplied blue 0x80 (0x40) over
  # green 0xFF * 127 / 255 (191 / 255).
  if wait_until "[ \"\$(edges 100 80)\" == '007F80 00BF40 ' ]" 5; then
    ok "alpha: picom started: the edge blends with the desktop"
  else fail "alpha: picom started: the edge blends with the desktop" "got [$(edges 100 80)]"; fi
  expect_eq "alpha with a compositor: the whole rectangle" "$(shape_of "$W")" "0 0 200 60;"
  expect_eq "alpha with a compositor: input where alpha >= 128" "$(input_shape_of "$W")" "$fallback"
  check_alpha_hover "alpha with a compositor" 100 80
  # A press on the alpha-64 column is not the clock's: no drag.
  xdotool mousemove 115 115 mousedown 1 mousemove 135 130 mousemove 145 135 mouseup 1
  sleep 0.3
  expect_eq "alpha with a compositor: no drag from alpha 64" "$(geometry "$W" | cut -d' ' -f1-2)" "100 80"
  drag_by_40_30 150 115
  expect_eq "alpha with a compositor: a drag moves the window" "$(geometry "$W" | cut -d' ' -f1-2)" "140 110"
  expect_eq "alpha with a compositor: blended where it went" "$(edges 140 110)" "007F80 00BF40 "
  shot alpha-picom
  # 不透明度(&O) 80 %: picom multiplies each premultiplied pixel by 0.8, so
  # blue 0x80 * 0.8 over green 0xFF * (1 - 0.8 * 128 / 255), and alike at 64.
  click_face 140 110 3
  xdotool key o
  sleep 0.3
  xdotool key Down Return
  if wait_until "colours_near \"\$(edges 140 110)\" '009966 00CC33'" 3; then
    ok "alpha with a compositor: 80 % blends the edge more with the desktop"
  else fail "alpha with a compositor: 80 % blends the edge more with the desktop" "got [$(edges 140 110)]"; fi

  kill "$picom_pid"
  if wait_until "[ \"\$(shape_of $W)\" == '$fallback' ]" 5; then
    ok "alpha: picom gone: the shape of alpha >= 128 again"
  else fail "alpha: picom gone: the shape of alpha >= 128 again" "got [$(shape_of "$W")]"; fi
  if wait_until "[ \"\$(edges 140 110)\" == '4040C0 00FF00 ' ]" 3; then
    ok "alpha: picom gone: flattened again"
  else fail "alpha: picom gone: flattened again" "got [$(edges 140 110)]"; fi
  drag_by_40_30 190 145
  expect_eq "alpha without a compositor: a drag moves the window" "$(geometry "$W" | cut -d' ' -f1-2)" "180 140"
  expect_eq "alpha without a compositor: flattened where it went" "$(edges 180 140)" "4040C0 00FF00 "
  terminate_clock
  expect_eq "alpha: ends on SIGTERM" "$exit_status" "0"
fi

# Saved on top and at 80 %, started under picom: the window made once, with
# its 32-bit visual, blended as the menu's choice left it.
alpha_saved=$work/alpha-saved
make_alpha_app "$alpha_saved" 100 80
printf '\r\n[Display]\r\nAlwaysOnTop=1\r\nOpacity=80\r\n' >>"$alpha_saved/config.txt"
picom --backend xrender >"$alpha_saved/picom.log" 2>&1 &
picom_pid=$!
pids+=("$picom_pid")
sleep 0.5
start_clock "$alpha_saved"
if [ -z "$clock_window" ]; then
  fail "alpha saved on top at 80 %: start" "no clock window; log: $(head -c 2000 "$alpha_saved/log")"
else
  W=$clock_window
  expect_eq "alpha saved on top at 80 %: where it was left, its size" "$(geometry "$W")" "100 80 200 60"
  if xprop -id "$W" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; then
    ok "alpha saved on top at 80 %: above other windows"
  else fail "alpha saved on top at 80 %: above other windows" "$(xprop -id "$W" _NET_WM_STATE)"; fi
  if wait_until "colours_near \"\$(edges 100 80)\" '009966 00CC33'" 5; then
    ok "alpha saved on top at 80 %: blended with the desktop at 80 %"
  else fail "alpha saved on top at 80 %: blended with the desktop at 80 %" "got [$(edges 100 80)]"; fi
  shot alpha-saved-on-top-80
  terminate_clock
  expect_eq "alpha saved on top at 80 %: ends on SIGTERM" "$exit_status" "0"
fi
kill "$picom_pid"
wait "$picom_pid" 2>/dev/null || true
xprop -root -remove _XROOTPMAP_ID
xsetroot -def
