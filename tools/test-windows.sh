#!/usr/bin/env bash
# The Windows program's tests, from Linux: installs what is missing, builds
# libjpeg-turbo for Windows (once), the .exe, the Windows contract tests and the
# probe, then runs the contract tests and the end-to-end scenarios under Wine
# in a fresh prefix on a virtual X display (Xvfb).
# Usage: tools/test-windows.sh [scenario ...]   (see tests/win32/e2e.py)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tools/windows-deps.sh
tools/build-libjpeg-windows.sh
tools/build-libpng-windows.sh
cmake --preset win64 >/dev/null
nice cmake --build --preset win64 -j"$(nproc)" --target horolune-lite horolune_resources test_win32 horolune-probe
# The native CLI: its faces are what the windows started with saved display
# choices must show.
[ -f build/debug/CMakeCache.txt ] || cmake --preset debug >/dev/null
nice cmake --build build/debug -j"$(nproc)" --target horolune >/dev/null
export HOROLUNE_CLI=$root/build/debug/bin/horolune
echo "== The portable zip" >&2
rm -f build/win64/horolune-lite-*-win64.zip
(cd build/win64 && cpack -G ZIP >/dev/null)
tools/check-windows-zip.py build/win64/horolune-lite-*-win64.zip

work=$root/build/win64-e2e
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TZ=UTC
xvfb_pid=
hidpi_prefix=$work/prefix-192dpi
cleanup() {
  wineserver -k 2>/dev/null || true
  WINEPREFIX=$hidpi_prefix wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# A display of our own, and a fresh prefix.
. tools/wine-session.sh
wine_session_xvfb "$work" 1280x800x24
xsetroot -solid black

echo "Wine prefix in $WINEPREFIX, display $DISPLAY" >&2
wine_session_prefix "$work"

# A 200 % screen: Wine takes the screen's DPI from LogPixels, read when the
# prefix's programs start.
cp -a "$WINEPREFIX" "$hidpi_prefix"
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' '[HKEY_CURRENT_USER\Control Panel\Desktop]' \
  '"LogPixels"=dword:000000c0' |
  iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$work/dpi-utf16.reg"
WINEPREFIX=$hidpi_prefix wine regedit /S "$(winepath -w "$work/dpi-utf16.reg")" >/dev/null 2>&1
WINEPREFIX=$hidpi_prefix wineserver -k
export HOROLUNE_HIDPI_PREFIX=$hidpi_prefix

bin=$root/build/win64/bin
echo "== Windows contract tests under Wine" >&2
wine "$bin/test_win32.exe" --gtest_brief=1
echo "== Windows contract tests under Wine at 192 dpi" >&2
WINEPREFIX=$hidpi_prefix HOROLUNE_EXPECT_DPI=192 wine "$bin/test_win32.exe" --gtest_brief=1 \
  --gtest_filter='ScreenDpi*:HighDensity*:ClockMenu*:WindowMessages*'
WINEPREFIX=$hidpi_prefix wineserver -k
echo "== End-to-end scenarios under Wine" >&2
python3 tests/win32/e2e.py "$bin" "$work" "$@"
