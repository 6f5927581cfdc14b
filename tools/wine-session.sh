# Shared by tools/test-windows.sh and tools/bench-windows.sh (sourced, not run):
# a virtual X display of our own and a prepared Wine prefix.

# shellcheck source=tools/x-session.sh
. "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

# A virtual display of our own: see x_session_xvfb.
# Usage: wine_session_xvfb WORK_DIR GEOMETRY   (e.g. 1280x800x24)
wine_session_xvfb() { x_session_xvfb "$@"; }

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
