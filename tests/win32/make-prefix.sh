#!/usr/bin/env bash
# The ctest fixture wine.prefix: the template prefixes that wine_session.py
# copies for each Windows test. TEMPLATES_DIR/prefix is a fresh prefix with the
# Japanese font replacements (see tools/wine-session.sh); prefix-192dpi is a
# copy of it whose screen has 192 dpi: Wine takes the screen's DPI from
# LogPixels, read when the prefix's programs start.
# Usage: make-prefix.sh TEMPLATES_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$1
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TZ=UTC
hidpi_prefix=$work/prefix-192dpi
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  WINEPREFIX=$hidpi_prefix wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# shellcheck source=tools/wine-session.sh
. "$root/tools/wine-session.sh"
wine_session_xvfb "$work" 1280x800x24
wine_session_prefix "$work"

cp -a "$WINEPREFIX" "$hidpi_prefix"
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' '[HKEY_CURRENT_USER\Control Panel\Desktop]' \
  '"LogPixels"=dword:000000c0' |
  iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$work/dpi-utf16.reg"
WINEPREFIX=$hidpi_prefix wine regedit /S "$(winepath -w "$work/dpi-utf16.reg")" >/dev/null 2>&1
WINEPREFIX=$hidpi_prefix wineserver -k
echo "template prefixes in $work" >&2
