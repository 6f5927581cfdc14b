#!/usr/bin/env bash
# Builds libjpeg-turbo for 64-bit Windows, static, from Debian's own source
# package, once, into build/win64-deps (where the win64 preset looks for it).
# Usage: tools/build-libjpeg-windows.sh   (tools/windows-deps.sh installs what it needs)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=$root/build/win64-deps
if [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ]; then
  exit 0
fi
work=$root/build/libjpeg-turbo-src
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get source --download-only -qq libjpeg-turbo >/dev/null &&
  dpkg-source -x --skip-patches ./*.dsc src >/dev/null)
# Debian's patches are Linux packaging; the upstream tree builds for Windows as it is.
cmake -S "$work/src" -B "$work/build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR= \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
  -DREQUIRE_SIMD=OFF >/dev/null
nice cmake --build "$work/build" -j"$(nproc)" --target jpeg-static >/dev/null
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/build/libjpeg.a" "$prefix/lib/libjpeg.a"
cp "$work/build/jconfig.h" "$work/src/jerror.h" "$work/src/jmorecfg.h" "$work/src/jpeglib.h" \
  "$prefix/include/"
rm -rf "$work"
echo "libjpeg-turbo for Windows in $prefix" >&2
