# Shared by tools/test-windows.sh and tools/bench-windows.sh (sourced, not run):
# a virtual X display of our own and a prepared Wine prefix.

# Starts Xvfb on a free display (it writes the number to fd 3) and exports
# DISPLAY. Sets xvfb_pid for the caller's clean-up.
# Usage: wine_session_xvfb WORK_DIR GEOMETRY   (e.g. 1280x800x24)
wine_session_xvfb() {
  local work=$1 geometry=$2
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$geometry" -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
}

# Makes a fresh prefix in $WINEPREFIX: Wine's first start without the Mono and
# Gecko prompts, and the layouts' font and the menus' Japanese fallbacks
# replaced by Debian's IPA P Gothic, set before the program's first start.
# Ends the prefix's wineserver. Usage: wine_session_prefix WORK_DIR
wine_session_prefix() {
  local work=$1
  wine wineboot -i >/dev/null 2>&1
  cat >"$work/fonts.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"ＭＳ Ｐゴシック"="IPAPGothic"
"MS PGothic"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"
"MS Gothic"="IPAPGothic"
"ＭＳ ゴシック"="IPAPGothic"
REG
  iconv -f UTF-8 -t UTF-16LE "$work/fonts.reg" | { printf '\xff\xfe'; cat; } >"$work/fonts-utf16.reg"
  wine regedit /S "$(winepath -w "$work/fonts-utf16.reg")" >/dev/null 2>&1
  wineserver -k
}
