#!/usr/bin/env bash
# Builds zlib and libpng for 64-bit Windows, static, from Debian's own source
# packages, once, into build/win64-deps (where the win64 preset looks for them).
# Usage: tools/build-libpng-windows.sh   (tools/windows-deps.sh installs what it needs)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=$root/build/win64-deps
if [ -f "$prefix/lib/libz.a" ] && [ -f "$prefix/include/zlib.h" ] &&
  [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/include/png.h" ]; then
  exit 0
fi
work=$root/build/libpng-src
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get source --download-only -qq zlib libpng1.6 >/dev/null 2>&1 &&
  dpkg-source -x --skip-patches ./zlib_*.dsc zlib >/dev/null 2>&1 &&
  dpkg-source -x --skip-patches ./libpng1.6_*.dsc libpng >/dev/null 2>&1)
# Debian's patches are Linux packaging; the upstream trees build for Windows as they are.
toolchain=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
  -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_BUILD_TYPE=Release)
mkdir -p "$prefix/lib" "$prefix/include"

cmake -S "$work/zlib" -B "$work/zlib-build" "${toolchain[@]}" >/dev/null
nice cmake --build "$work/zlib-build" -j"$(nproc)" --target zlibstatic >/dev/null
# zlib's own build names the static library zlibstatic outside Unix; the usual
# name lets CMake's FindZLIB find it.
cp "$work/zlib-build/libzlibstatic.a" "$prefix/lib/libz.a"
cp "$work/zlib-build/zconf.h" "$work/zlib/zlib.h" "$prefix/include/"

cmake -S "$work/libpng" -B "$work/libpng-build" "${toolchain[@]}" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >/dev/null
nice cmake --build "$work/libpng-build" -j"$(nproc)" --target png_static >/dev/null
cp "$work/libpng-build/libpng16.a" "$prefix/lib/libpng16.a"
cp "$work/libpng-build/pnglibconf.h" "$work/libpng/png.h" "$work/libpng/pngconf.h" \
  "$prefix/include/"
rm -rf "$work"
echo "zlib and libpng for Windows in $prefix" >&2
