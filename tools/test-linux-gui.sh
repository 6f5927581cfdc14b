#!/usr/bin/env bash
# End-to-end tests of the clock window (horolune-lite) on a virtual X display:
# Xvfb with the openbox window manager, xdotool for the pointer and the keys,
# xwininfo / xprop and tools/x11probe for positions, shapes, titles, pixels
# and the bell. Each scenario writes its own skins and settings and runs a
# portable copy of the program beside them.
#
# Usage: tools/test-linux-gui.sh [BUILD_DIR]
#   BUILD_DIR defaults to build/debug (ASan + UBSan), configured when missing.
# Screenshots of each scenario go to BUILD_DIR/gui-test/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tools/deps.sh gui

build=${1:-build/debug}
[ -f "$build/CMakeCache.txt" ] || cmake --preset debug >/dev/null
cmake --build "$build" -j"$(nproc)" --target horolune-lite horolune x11-probe horolune_resources \
  >/dev/null
bin=$root/$build/bin
probe=$bin/x11-probe
shots=$root/$build/gui-test
rm -rf "$shots"
mkdir -p "$shots"

work=$(mktemp -d /tmp/horolune-gui.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${HOROLUNE_GUI_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# Qt's and the desktop libraries' own lifetime allocations are not the clock's.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan-linux-gui.supp:print_suppressions=0
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# --- The display ---
# -noreset: the scenarios come and go as clients, and a server that resets
# whenever its last client leaves would drop the state between them.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
openbox_pid=$!
pids+=($openbox_pid)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

source "$root/tools/test-linux-gui-helpers.sh"

echo "Clock window tests on $DISPLAY (program: $bin/horolune-lite)"

# === A portable copy: start, hover, drag, menu, minimize, hot key, About, exit ===
app=$work/app
make_app "$app" 100 80 0
start_clock "$app"
if [ -z "$clock_window" ]; then
  fail "start" "no clock window; log: $(head -c 2000 "$app/log")"
else
  W=$clock_window
  expect_eq "start: position and size from the settings and the mask" "$(geometry "$W")" "100 80 200 60"
  expect_eq "start: shape from the mask's white" "$("$probe" shape "$W" | tr '\n' ';')" \
    "20 0 180 20;0 20 200 40;"
  sleep 0.2
  expect_shows_now "start: the digits show the world time" 100 80
  shot start

  # The hint: beside the pointer, the world date, the focus left alone.
  focus_before=$(xdotool getwindowfocus)
  xdotool mousemove 250 125
  hint=
  wait_until "hint=\$(xdotool search --onlyvisible --name '^天晶'); [ -n \"\$hint\" ]" 3 || true
  if [ -z "$hint" ]; then fail "hover: the hint shows" "no hint window"; else
    hint_text=$(title "$hint")
    expected=$(world hint)
    expect_eq "hover: the hint shows the world date" "$hint_text" "$expected"
    expect_eq "hover: the hint sits beside the pointer" "$(geometry "$hint" | cut -d' ' -f1-2)" "256 124"
    expect_eq "hover: the hint takes no focus" "$(xdotool getwindowfocus)" "$focus_before"
    shot hover
    xdotool mousemove 105 85  # the black corner: outside the shape
    if wait_until "! xdotool search --onlyvisible --name '^天晶' >/dev/null" 2; then
      ok "hover: the hint hides outside the shape"
    else fail "hover: the hint hides outside the shape" "still shown"; fi
  fi

  # Drag by 40, 30 in steps.
  xdotool mousemove 250 125 mousedown 1
  for step in 1 2 3 4; do xdotool mousemove $((250 + 10 * step)) $((125 + 7 * step + (step == 4 ? 2 : 0))); done
  xdotool mouseup 1
  sleep 0.3
  expect_eq "drag: the window moves by the pointer's distance" "$(geometry "$W" | cut -d' ' -f1-2)" "140 110"

  # The menu: the night skin by its access key (夜(&N)).
  click_face 140 110 3
  shot menu
  xdotool key s
  sleep 0.3
  shot skin-menu
  xdotool key n
  sleep 0.5
  expect_eq "menu: another skin's size" "$(geometry "$W")" "140 110 150 50"
  expect_eq "menu: another skin's shape" "$("$probe" shape "$W" | tr '\n' ';')" "10 0 140 10;0 10 150 40;"
  if fc-list :lang=ja family | grep -q .; then ok "menu: a Japanese font draws the skin names"; else
    fail "menu: a Japanese font draws the skin names" "no Japanese font installed"
  fi

  # The keyboard's menu key: the menu at the window's top-left corner.
  click_face 140 110 1
  xdotool key Menu
  sleep 0.4
  popup=$(xdotool search --all --onlyvisible --pid "$clock_pid" | grep -vx "$W" |
    while read -r w; do [[ "$(title "$w")" == 天晶* ]] || echo "$w"; done | head -1)
  if [ -n "$popup" ]; then
    expect_eq "menu key: the menu opens at the window's corner" \
      "$(geometry "$popup" | cut -d' ' -f1-2)" "140 110"
  else
    fail "menu key: the menu opens at the window's corner" "no menu"
  fi
  xdotool key Escape
  sleep 0.2

  # Minimize with Ctrl+Alt+N: the window manager iconifies, the title follows.
  xdotool mousemove 180 140 click 1
  sleep 0.2
  xdotool key ctrl+alt+n
  if wait_until "xprop -id $W WM_STATE | grep -q Iconic" 3; then
    ok "minimize: Ctrl+Alt+N iconifies the clock"
    # The first minimized tick comes when the world minute next changes (2.4 s
    # at most), and each later one when it changes again.
    got="Horolune Lite"
    for wake in first second; do
      before=$got
      wait_until "[ \"\$(title $W)\" != \"$before\" ]" 3 || true
      got=$(title "$W")
      if is_recent_title "$got"; then ok "minimize: the $wake title is the world date and time"; else
        fail "minimize: the $wake title is the world date and time" "got [$got], now [$(world title)]"
      fi
    done
    xdotool windowactivate "$W" 2>/dev/null || xdotool windowmap "$W"
    if wait_until "xwininfo -id $W | grep -q IsViewable" 3; then ok "restore: the clock is back"; else
      fail "restore: the clock is back" "not mapped"
    fi
    expect_eq "restore: the title at once" "$(title "$W")" "Horolune Lite"
  else
    fail "minimize: Ctrl+Alt+N iconifies the clock" "WM_STATE: $(xprop -id "$W" WM_STATE | tr '\n' ' ')"
  fi

  # The hot key: one bell, nothing else changes.
  sleep 0.3
  state_before="$(geometry "$W")|$(title "$W")|$(xdotool getwindowfocus)"
  "$probe" bells 2 >"$work/bells" 2>"$work/bells.err" &
  bell_pid=$!
  wait_until "grep -q watching $work/bells.err" 3 || true
  xdotool key ctrl+alt+s
  wait "$bell_pid" || true
  expect_eq "hot key: Ctrl+Alt+S rings the bell once" "$(cat "$work/bells")" "1"
  expect_eq "hot key: nothing else changes" "$(geometry "$W")|$(title "$W")|$(xdotool getwindowfocus)" \
    "$state_before"

  # The About window: centred over the clock, ticking behind it, Esc keeps it.
  click_face 140 110 3
  shot about-menu
  xdotool key a
  about=
  wait_until "about=\$(xdotool search --onlyvisible --name '^バージョン情報\$' | head -1); [ -n \"\$about\" ]" 3 || true
  if [ -z "$about" ]; then
    shot about-missing
    fail "about: opens" "no window"
  else
    sleep 0.3
    shot about
    read -r ax ay aw ah <<<"$(geometry "$about")"
    read -r fl fr ft fb <<<"$(xprop -id "$about" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    read -r cx cy cw ch <<<"$(geometry "$W")"
    ow=$((aw + fl + fr)) oh=$((ah + ft + fb))
    ex=$((cx + (cw - ow) / 2)) ey=$((cy + (ch - oh) / 2))
    ((ex >= 0)) || ex=0
    ((ey >= 0)) || ey=0
    expect_eq "about: 232 x 112 inside its frame" "$aw $ah" "232 112"
    expect_eq "about: centred over the clock" "$((ax - fl)) $((ay - ft))" "$ex $ey"
    # Moved aside by the user: the clock shows beneath, and keeps ticking.
    xdotool windowmove "$about" 500 400
    sleep 0.3
    read -r ax ay _ _ <<<"$(geometry "$about")"
    first=$(shown_seconds "$cx" "$cy")
    sleep 1.1
    second=$(shown_seconds "$cx" "$cy")
    if [ "$first" != none ] && [ "$first" != "$second" ]; then ok "about: the clock ticks behind it"; else
      fail "about: the clock ticks behind it" "$first then $second"
    fi
    xdotool key Escape
    sleep 0.4
    if xwininfo -id "$about" | grep -q IsViewable; then ok "about: Esc leaves it open"; else
      fail "about: Esc leaves it open" "closed"
    fi
    xdotool key Return
    if wait_until "! xwininfo -id $about | grep -q IsViewable" 2; then ok "about: Enter closes it"; else
      fail "about: Enter closes it" "still open"
    fi
    # Again: where it was, and the OK button closes it.
    click_face 140 110 3
    xdotool key a
    wait_until "xdotool search --onlyvisible --name '^バージョン情報\$'" 3 || true
    sleep 0.3
    about=$(xdotool search --onlyvisible --name '^バージョン情報$' | head -1)
    read -r bx by _ _ <<<"$(geometry "$about")"
    expect_eq "about: opens again where the user left it" "$bx $by" "$ax $ay"
    xdotool mousemove $((bx + 152 + 36)) $((by + 80 + 12)) click 1
    if wait_until "! xwininfo -id $about | grep -q IsViewable" 2; then ok "about: OK closes it"; else
      fail "about: OK closes it" "still open"
    fi
  fi

  # Exit through the menu: the three keys saved, every other byte kept.
  click_face 140 110 3
  xdotool key c
  await_end
  expect_eq "exit: the menu ends the program" "$exit_status" "0"
  if cmp -s "$app/config.txt" <(expected_settings 140 110 1); then ok "exit: position and skin saved, the rest kept"; else
    fail "exit: position and skin saved, the rest kept" "$(diff <(iconv -f CP932 -t UTF-8 "$app/config.txt") <(settings_text 140 110 1) | head -5)"
  fi
fi

# === Alt+F4, from the saved night skin ===
start_clock "$app"
if [ -z "$clock_window" ]; then fail "alt+f4: start" "no window"; else
  expect_eq "alt+f4: the saved skin and position" "$(geometry "$clock_window")" "140 110 150 50"
  xdotool mousemove 200 140 mousedown 1 mousemove 210 145 mousemove 220 150 mouseup 1
  sleep 0.2
  xdotool key alt+F4
  await_end
  expect_eq "alt+f4: ends the program" "$exit_status" "0"
  if cmp -s "$app/config.txt" <(expected_settings 160 120 1); then ok "alt+f4: saved"; else
    fail "alt+f4: saved" "$(iconv -f CP932 -t UTF-8 "$app/config.txt" | head -4 | tr '\r\n' '  ')"
  fi
fi

# === SIGTERM (a logout): saved as well ===
start_clock "$app"
if [ -z "$clock_window" ]; then fail "sigterm: start" "no window"; else
  xdotool mousemove 200 140 mousedown 1 mousemove 195 135 mousemove 190 130 mouseup 1
  sleep 0.2
  terminate_clock
  expect_eq "sigterm: ends the program" "$exit_status" "0"
  if cmp -s "$app/config.txt" <(expected_settings 150 110 1); then ok "sigterm: saved"; else
    fail "sigterm: saved" "$(iconv -f CP932 -t UTF-8 "$app/config.txt" | head -4 | tr '\r\n' '  ')"
  fi
fi

# === A missing picture: the error box, then the clock without digits ===
missing=$work/missing
make_app "$missing" 60 60 0 'skins\gone.bmp'
start_clock "$missing"
box=$(xdotool search --all --onlyvisible --pid "$clock_pid" --name '^エラー$' | head -1 || true)
if [ -z "$box" ]; then
  wait_until "box=\$(xdotool search --all --onlyvisible --pid $clock_pid --name '^エラー\$' | head -1); [ -n \"\$box\" ]" 10 || true
fi
if [ -z "$box" ]; then fail "missing picture: the error box" "none; log: $(head -c 500 "$missing/log")"; else
  ok "missing picture: the error box"
  shot missing-picture
  xdotool windowactivate "$box" 2>/dev/null || true
  xdotool key Return
  wait_until "clock_window=\$(xdotool search --all --onlyvisible --pid $clock_pid --name '^Horolune Lite\$' | head -1); [ -n \"\$clock_window\" ]" 5 || true
  if [ -n "$clock_window" ]; then ok "missing picture: the clock comes up after the box"; else
    fail "missing picture: the clock comes up after the box" "no clock window"
  fi
  sleep 0.2
  expect_eq "missing picture: no digits" "$(shown_seconds 60 60)" "none"
  terminate_clock
  expect_eq "missing picture: ends on SIGTERM" "$exit_status" "0"
fi

# === A read-only settings file (as an ordinary user: root writes anyway) ===
readonly_app=$work/readonly
make_app "$readonly_app" 300 300 0
chmod 444 "$readonly_app/config.txt"
chmod -R a+rX "$readonly_app"
start_clock "$readonly_app" setpriv --reuid=65534 --regid=65534 --clear-groups \
  env HOME="$readonly_app" XDG_RUNTIME_DIR= XDG_CONFIG_HOME=
if [ -z "$clock_window" ]; then fail "read-only: start" "no window; $(head -c 500 "$readonly_app/log")"; else
  click_face 300 300 3
  xdotool key c
  count_titled() { xdotool search --all --onlyvisible --pid "$clock_pid" --name '^Horolune Lite$' | wc -l; }
  if wait_until "[ \$(count_titled) -ge 2 ]" 3; then
    ok "read-only: the save error box"
    shot read-only
    xdotool key Return
    sleep 0.5
    if kill -0 "$clock_pid" && xwininfo -id "$clock_window" | grep -q IsViewable; then
      ok "read-only: the clock stays"
    else fail "read-only: the clock stays" "gone"; fi
  else
    fail "read-only: the save error box" "no box"
  fi
  terminate_clock
  if cmp -s "$readonly_app/config.txt" <(expected_settings 300 300 0); then ok "read-only: the file is kept"; else
    fail "read-only: the file is kept" "changed"
  fi
fi

# === Start at login: the autostart entry in the throwaway XDG_CONFIG_HOME ===
# A folder with a blank and a quote, which the entry's Exec must quote.
login_app="$work/start at login's"
entry=$XDG_CONFIG_HOME/autostart/horolune-lite.desktop
rm -f "$entry"
make_app "$login_app" 300 200 0
start_clock "$login_app"
if [ -z "$clock_window" ]; then fail "start at login: start" "no window; $(head -c 500 "$login_app/log")"; else
  exec_of_entry() { sed -n 's/^Exec=//p' "$entry" 2>/dev/null; }
  ours="\"$login_app/horolune-lite\""
  click_face 300 200 3
  shot login-menu
  xdotool key l
  wait_until "[ -f '$entry' ]" 3 || true
  expect_eq "start at login: the entry starts this program" "$(exec_of_entry)" "$ours"
  expect_eq "start at login: a desktop entry of the clock" \
    "$(grep -cxE 'Type=Application|Name=Horolune Lite|Icon=horolune-lite' "$entry" 2>/dev/null)" "3"
  click_face 300 200 3
  xdotool key l
  if wait_until "[ ! -e '$entry' ]" 3; then ok "start at login: chosen again, the entry goes"; else
    fail "start at login: chosen again, the entry goes" "still there: $(exec_of_entry)"
  fi
  # Another copy's entry: unchecked, so the choice points it here.
  printf '[Desktop Entry]\nType=Application\nExec=/usr/bin/old-horolune\n' >"$entry"
  click_face 300 200 3
  xdotool key l
  wait_until "grep -q horolune-lite '$entry'" 3 || true
  expect_eq "start at login: another copy's entry is pointed here" "$(exec_of_entry)" "$ours"
  terminate_clock
  expect_eq "start at login: ends on SIGTERM" "$exit_status" "0"
  rm -f "$entry"
fi

# === The opacity: 80 % from the menu, saved, and set before the next showing ===
opacity_app=$work/opacity
make_app "$opacity_app" 200 150 0
# _NET_WM_WINDOW_OPACITY, 0xffffffff for opaque; empty when the property is not set.
opacity_of() { xprop -id "$1" _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/^_NET_WM_WINDOW_OPACITY(CARDINAL) = //p'; }
opacity_80=3435973836 # 0.8 * 0xffffffff
start_clock "$opacity_app"
if [ -z "$clock_window" ]; then fail "opacity: start" "no window; $(head -c 500 "$opacity_app/log")"; else
  opaque=$(opacity_of "$clock_window")
  if [ -z "$opaque" ] || [ "$opaque" = 4294967295 ]; then ok "opacity: opaque at the start"; else
    fail "opacity: opaque at the start" "_NET_WM_WINDOW_OPACITY $opaque"
  fi
  # 不透明度(&O), then its second item.
  click_face 200 150 3
  xdotool key o
  sleep 0.3
  shot opacity-menu
  xdotool key Down Return
  wait_until "[ \"\$(opacity_of $clock_window)\" = $opacity_80 ]" 3 || true
  expect_eq "opacity: 80 % sets the window's opacity" "$(opacity_of "$clock_window")" "$opacity_80"
  expect_eq "opacity: the shape stays" "$("$probe" shape "$clock_window" | tr '\n' ';')" \
    "20 0 180 20;0 20 200 40;"
  sleep 0.2
  expect_shows_now "opacity: the digits still show the world time" 200 150
  terminate_clock
  expect_eq "opacity: saved with the display choices" \
    "$(tr -d '\r' <"$opacity_app/config.txt" | sed -n '/^\[Display\]$/,$p' | grep -E '^(Zoom|AlwaysOnTop|Opacity)=' | sort | tr '\n' ' ')" \
    "AlwaysOnTop=0 Opacity=80 Zoom=0 "
  start_clock "$opacity_app"
  if [ -z "$clock_window" ]; then fail "opacity: restart" "no window"; else
    expect_eq "opacity: the next start is at 80 %" "$(opacity_of "$clock_window")" "$opacity_80"
    terminate_clock
  fi
fi

# === A mask of fine detail: a checkerboard of single pixels, 153,600 rectangles ===
fine=$work/fine
make_app "$fine" 100 80 0
convert -size 480x640 pattern:gray50 -type TrueColor "BMP3:$fine/skins/day/region.bmp"
start_clock "$fine"
if [ -z "$clock_window" ]; then fail "fine mask: start" "no window; $(head -c 500 "$fine/log")"; else
  expect_eq "fine mask: every rectangle in the shape" "$("$probe" shape "$clock_window" | wc -l)" "153600"
  sleep 0.2
  # (1, 0) is white in the mask and shows the grey background; (0, 0) is not.
  shown=$("$probe" pixels 101 80 100 80 | tr '\n' ' ')
  if [ "$shown" != "${shown#808080 }" ] && [ "${shown#808080 }" != "808080 " ]; then
    ok "fine mask: the face shows through the white pixels only"
  else fail "fine mask: the face shows through the white pixels only" "pixels read $shown"; fi
  shot fine-mask
  terminate_clock
  expect_eq "fine mask: ends on SIGTERM" "$exit_status" "0"
fi

# === Installed: the settings in the user's folder, first copied from the default ===
prefix=$work/prefix
if cmake --install "$build" --prefix "$prefix" >/dev/null 2>&1 && [ -x "$prefix/bin/horolune-lite" ]; then
  start_clock "$prefix/bin" env XDG_CONFIG_HOME="$work/xdg"
  if [ -z "$clock_window" ]; then fail "installed: start" "no window; $(head -c 500 "$prefix/bin/log")"; else
    expect_eq "installed: the default skin at the default position" "$(geometry "$clock_window" | cut -d' ' -f1-2)" "120 64"
    if cmp -s "$work/xdg/horolune-lite/config.txt" "$prefix/share/horolune-lite/config.txt"; then
      ok "installed: the user's settings start as the default"
    else fail "installed: the user's settings start as the default" "missing or different"; fi
    sleep 0.2
    shot installed
    # The default skin has alpha and no mask; without a compositing manager the
    # window keeps the pixels of half alpha or more: an outline, not the rectangle.
    alpha_shape=$("$probe" shape "$clock_window" | tr '\n' ';')
    if [ "${alpha_shape%%;*}" != "0 0 256 80" ] && [ "$(tr -cd ';' <<<"$alpha_shape" | wc -c)" -gt 1 ]; then
      ok "installed: the default skin's alpha shapes the window"
    else fail "installed: the default skin's alpha shapes the window" "shape [${alpha_shape:0:80}]"; fi
    xdotool mousemove 300 110 mousedown 1 mousemove 310 115 mousemove 320 120 mouseup 1
    sleep 0.2
    terminate_clock
    expect_eq "installed: saved in the user's folder, which horolune check reads" \
      "$(XDG_CONFIG_HOME=$work/xdg "$prefix/bin/horolune" check --json | grep -o '"position":{[^}]*}\|"face_alpha":true\|"warnings":\[\]' | tr '\n' ' ')" \
      '"position":{"x":140,"y":74} "face_alpha":true "face_alpha":true "warnings":[] '
    # An earlier player's settings name the mask versions, found among the
    # installed skins: they load as before, and the mask's shape is the one
    # the alpha gave the window.
    user=$work/xdg/horolune-lite/config.txt
    "$root/tools/mask-skin-settings.sh" <"$user" >"$user.mask" && mv "$user.mask" "$user"
    start_clock "$prefix/bin" env XDG_CONFIG_HOME="$work/xdg"
    if [ -z "$clock_window" ]; then fail "installed, mask versions: start" "no window; $(head -c 500 "$prefix/bin/log")"; else
      expect_eq "installed, mask versions: where it was saved" "$(geometry "$clock_window" | cut -d' ' -f1-2)" "140 74"
      expect_eq "installed, mask versions: the mask's shape is the alpha's" \
        "$("$probe" shape "$clock_window" | tr '\n' ';')" "$alpha_shape"
      shot installed-mask
      terminate_clock
    fi
  fi
else
  fail "installed" "cmake --install did not install the program"
fi

# === One clock per settings file: a second start brings the first to the front ===
# The windows of a folder's clocks (every process started from it).
clock_windows_of() {  # DIR
  local p
  for p in $(pgrep -f "^$1/horolune-lite\$" || true); do
    xdotool search --all --onlyvisible --pid "$p" --name '^Horolune Lite$' 2>/dev/null || true
  done | sort -u
}
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
top_client() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //'; }
hex() { printf '0x%x' "$1"; }
# A second start of DIR's program: its exit status, or "running" when it has
# not ended within 5 s.
second_start() {  # DIR
  local status=running pid
  "$1/horolune-lite" >"$1/second.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
  fi
  echo "$status"
}
single=$work/single
other=$work/single-other
make_app "$single" 100 100 1
make_app "$other" 100 100 0
start_clock "$single"
first_pid=$clock_pid first_window=$clock_window
if [ -z "$first_window" ]; then fail "one clock: start" "no window; $(head -c 500 "$single/log")"; else
  # The player moves the clock: the place a second clock would have saved over.
  xdotool mousemove 130 130 mousedown 1 mousemove 150 140 mousemove 170 150 mouseup 1
  sleep 0.3
  moved=$(geometry "$first_window" | cut -d' ' -f1-2)
  # A copy in another folder, with its own config.txt, is another clock: it
  # opens over the first.
  start_clock "$other"
  other_pid=$clock_pid other_window=$clock_window
  if [ -n "$other_window" ] && [ "$other_window" != "$first_window" ]; then
    ok "one clock: a copy with its own settings runs as a second clock"
  else
    fail "one clock: a copy with its own settings runs as a second clock" "no window; $(head -c 500 "$other/log")"
  fi
  xdotool windowactivate --sync "$other_window" 2>/dev/null || true
  wait_until "[ \"\$(top_client)\" == $(hex "$other_window") ]" 2 || true
  expect_eq "one clock: the copy is in front before" "$(top_client)" "$(hex "$other_window")"

  expect_eq "one clock: a second start ends with status 0" "$(second_start "$single")" 0
  expect_eq "one clock: it says nothing" "$(cat "$single/second.log")" ""
  expect_eq "one clock: still one clock of those settings" "$(clock_windows_of "$single")" "$first_window"
  wait_until "[ \"\$(top_client)\" == $(hex "$first_window") ]" 2 || true
  expect_eq "one clock: the running clock comes to the front" "$(top_client)" "$(hex "$first_window")"
  expect_eq "one clock: and is the active window" "$(active_window)" "$(hex "$first_window")"
  shot single-front

  # Minimized, it is restored as from the taskbar: shown, titled, ticking.
  click_face "${moved% *}" "${moved#* }" 1
  xdotool key ctrl+alt+n
  if wait_until "xprop -id $first_window WM_STATE | grep -q Iconic" 3; then
    wait_until "[ \"\$(title $first_window)\" != 'Horolune Lite' ]" 3 || true
    expect_eq "one clock, minimized: a second start ends with status 0" "$(second_start "$single")" 0
    if wait_until "xwininfo -id $first_window | grep -q IsViewable" 3; then
      ok "one clock, minimized: the running clock is restored"
    else
      fail "one clock, minimized: the running clock is restored" "$(xprop -id "$first_window" WM_STATE | tr '\n' ' ')"
    fi
    expect_eq "one clock, minimized: the title is the application's again" "$(title "$first_window")" "Horolune Lite"
    wait_until "[ \"\$(active_window)\" == $(hex "$first_window") ]" 2 || true
    expect_eq "one clock, minimized: the restored clock is active" "$(active_window)" "$(hex "$first_window")"
    expect_eq "one clock, minimized: and in front" "$(top_client)" "$(hex "$first_window")"
    sleep 0.2
    expect_shows_now "one clock, minimized: the face ticks again" "${moved% *}" "${moved#* }"
    shot single-restored
  else
    fail "one clock, minimized: Ctrl+Alt+N iconifies the clock" "$(xprop -id "$first_window" WM_STATE | tr '\n' ' ')"
  fi
  expect_eq "one clock: still one clock after the restore" "$(clock_windows_of "$single")" "$first_window"

  # The first clock's place and skin are what is saved, also once every
  # clock of these settings has closed (the last one closed writes last).
  clock_pid=$first_pid
  terminate_clock
  for p in $(pgrep -f "^$single/horolune-lite\$" || true); do kill -TERM "$p"; done
  wait_until "! pgrep -f '^$single/horolune-lite\$'" 10 || true
  expect_eq "one clock: the moved position and the skin are saved" \
    "$(cat "$single/config.txt")" "$(expected_settings "${moved% *}" "${moved#* }" 1)"

  # Killed with -9, the clock leaves its socket behind; the next start runs.
  start_clock "$single"
  if [ -n "$clock_window" ]; then
    kill -9 "$clock_pid"
    wait "$clock_pid" 2>/dev/null || true
    if ls "$XDG_RUNTIME_DIR"/horolune-lite-*.sock >/dev/null 2>&1; then
      ok "kill -9: the socket file is left behind"
    else
      fail "kill -9: the socket file is left behind" "none in $XDG_RUNTIME_DIR"
    fi
    start_clock "$single"
    if [ -n "$clock_window" ]; then ok "kill -9: a new start runs"; else
      fail "kill -9: a new start runs" "no window; $(head -c 500 "$single/log")"
    fi
    expect_eq "kill -9: where it was saved" "$(geometry "$clock_window" | cut -d' ' -f1-2)" "$moved"
    expect_eq "kill -9: and it is the one clock" "$(clock_windows_of "$single")" "$clock_window"
    terminate_clock
  else
    fail "kill -9: start" "no window"
  fi

  # Two starts at the same moment: one clock, the other start ends with 0.
  "$single/horolune-lite" >"$single/log.a" 2>&1 &
  pid_a=$!
  "$single/horolune-lite" >"$single/log.b" 2>&1 &
  pid_b=$!
  pids+=("$pid_a" "$pid_b")
  wait_until "[ -n \"\$(clock_windows_of $single)\" ]" 20 || true
  sleep 1
  expect_eq "two starts at once: one clock" "$(clock_windows_of "$single" | wc -l)" 1
  ended=()
  for p in "$pid_a" "$pid_b"; do
    if ! kill -0 "$p" 2>/dev/null; then
      s=0
      wait "$p" || s=$?
      ended+=("$s")
    fi
  done
  expect_eq "two starts at once: the other ended with status 0" "${ended[*]}" 0
  for p in "$pid_a" "$pid_b"; do kill -TERM "$p" 2>/dev/null || true; done
  wait "$pid_a" "$pid_b" 2>/dev/null || true
  clock_pid=$other_pid
  terminate_clock
fi
for log in "$single"/log* "$other/log"; do
  if grep -q 'Sanitizer' "$log" 2>/dev/null; then fail "sanitizers: $log" "$(grep -m3 -A5 Sanitizer "$log")"; fi
done

# === High-density desktops: 200 % by the X resource, 150 % by Qt's own factor ===
source "$root/tools/test-linux-gui-scaled.sh"
echo "Xft.dpi: 192" | xrdb -merge
scaled_suite dpi192 200 200
xrdb -remove
scaled_suite qt150 150 150 QT_SCALE_FACTOR=1.5
screens_suite

# === Each display choice saved, and the clock started with it ===
source "$root/tools/test-linux-gui-saved.sh"

# === A face with alpha, without and with a compositing manager ===
source "$root/tools/test-linux-gui-alpha.sh"

# === No window manager: minimizing withdraws the clock and titles it ===
kill "$openbox_pid"
wait "$openbox_pid" 2>/dev/null || true
wait_until "! xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" 2 || true
nowm=$work/nowm
make_app "$nowm" 50 50 0
xdotool mousemove 110 80  # where the clock will appear
start_clock "$nowm"
if [ -z "$clock_window" ]; then fail "no window manager: start" "no window"; else
  hint=
  wait_until "hint=\$(xdotool search --onlyvisible --name '^天晶'); [ -n \"\$hint\" ]" 3 || true
  expect_eq "start under a pointer at rest: the hint beside the pointer" \
    "$([ -n "$hint" ] && geometry "$hint" | cut -d' ' -f1-2)" "116 79"
  click_face 50 50 3
  xdotool key n
  if wait_until "! xwininfo -id $clock_window | grep -q IsViewable" 2; then
    ok "no window manager: minimize withdraws the clock"
    wait_until "[ \"\$(title $clock_window)\" != 'Horolune Lite' ]" 3 || true
    got=$(title "$clock_window")
    if is_recent_title "$got"; then ok "no window manager: the title is the world date and time"; else
      fail "no window manager: the title is the world date and time" "got [$got], now [$(world title)]"
    fi
  else
    fail "no window manager: minimize withdraws the clock" "still shown"
  fi
  terminate_clock
  expect_eq "no window manager: ends on SIGTERM" "$exit_status" "0"
fi

# === No window manager: a second start raises the running clock itself ===
nowm_single=$work/nowm-single
nowm_other=$work/nowm-single-other
make_app "$nowm_single" 300 300 1
make_app "$nowm_other" 300 300 0
start_clock "$nowm_single"
nowm_first_pid=$clock_pid nowm_first=$clock_window
start_clock "$nowm_other"
nowm_other_pid=$clock_pid nowm_other_window=$clock_window
if [ -z "$nowm_first" ] || [ -z "$nowm_other_window" ]; then fail "no window manager, one clock: start" "no window"; else
  # The root's children, top of the stacking first: the higher of the two.
  upper() { xwininfo -root -children | awk -v a="$(hex "$nowm_first")" -v b="$(hex "$nowm_other_window")" '$1 == a || $1 == b {print $1; exit}'; }
  expect_eq "no window manager, one clock: the copy on top before" "$(upper)" "$(hex "$nowm_other_window")"
  expect_eq "no window manager, one clock: a second start ends with status 0" "$(second_start "$nowm_single")" 0
  wait_until "[ \"\$(upper)\" == $(hex "$nowm_first") ]" 2 || true
  expect_eq "no window manager, one clock: the running clock is raised" "$(upper)" "$(hex "$nowm_first")"
  # Minimized without a window manager, the clock withdrew its window.
  click_face 300 300 3
  xdotool key n
  if wait_until "! xwininfo -id $nowm_first | grep -q IsViewable" 2; then
    expect_eq "no window manager, one clock, minimized: a second start ends with status 0" \
      "$(second_start "$nowm_single")" 0
    if wait_until "xwininfo -id $nowm_first | grep -q IsViewable" 3; then
      ok "no window manager, one clock, minimized: the clock is shown again"
    else fail "no window manager, one clock, minimized: the clock is shown again" "still withdrawn"; fi
    expect_eq "no window manager, one clock, minimized: on top" "$(upper)" "$(hex "$nowm_first")"
    expect_eq "no window manager, one clock, minimized: the title" "$(title "$nowm_first")" "Horolune Lite"
    shot single-nowm
  else
    fail "no window manager, one clock: minimize withdraws the clock" "still shown"
  fi
  expect_eq "no window manager, one clock: one clock of those settings" \
    "$(clock_windows_of "$nowm_single")" "$nowm_first"
  clock_pid=$nowm_first_pid
  terminate_clock
  clock_pid=$nowm_other_pid
  terminate_clock
fi
for log in "$nowm_single"/log* "$nowm_other/log"; do
  if grep -q 'Sanitizer' "$log" 2>/dev/null; then fail "sanitizers: $log" "$(grep -m3 -A5 Sanitizer "$log")"; fi
done

# Sanitizer reports end the program with a failure status, which the checks
# above see; their text is in the logs.
for log in "$app/log" "$missing/log" "$readonly_app/log" "$login_app/log" "$fine/log" "$nowm/log" "$work/screens/log" "$alpha/log" "$alpha_saved/log"; do
  if grep -q 'Sanitizer' "$log" 2>/dev/null; then fail "sanitizers: $log" "$(grep -m3 -A5 Sanitizer "$log")"; fi
done

if ((failures)); then
  echo "$failures clock window test(s) failed; screenshots in $shots"
  exit 1
fi
echo "All clock window tests passed; screenshots in $shots"
