#!/usr/bin/env bash
# Builds libjpeg-turbo from Debian's source package with libFuzzer's coverage
# instrumentation and AddressSanitizer + UndefinedBehaviorSanitizer, so that the
# JPEG fuzz target sees inside the decoder. The static library lands in
# OUT/lib/libjpeg.a and its headers in OUT/include.
#
# Usage: tools/fuzz-libjpeg.sh OUT   (as root, or with sudo available)
# A second run with the library already in place does nothing.
set -euo pipefail
out=$(realpath -m "${1:?usage: tools/fuzz-libjpeg.sh OUT}")
[ -f "$out/lib/libjpeg.a" ] && [ -f "$out/include/jpeglib.h" ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# apt-get source needs the source index; add it next to the binary one when the
# machine has none (Debian's images list binaries only).
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  src_list=/etc/apt/sources.list.d/horolune-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/horolune-deb-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -qq
fi

work="$out/src"
mkdir -p "$work"
if ! ls -d "$work"/libjpeg-turbo-*/ >/dev/null 2>&1; then
  (cd "$work" && apt-get source -qq libjpeg-turbo >/dev/null 2>&1) ||
    { "${sudo_cmd[@]}" apt-get update -qq && (cd "$work" && apt-get source -qq libjpeg-turbo); }
fi
source_dir=$(ls -d "$work"/libjpeg-turbo-*/ | head -n 1)

# SIMD code is assembly the instrumentation cannot see; the plain C paths are
# what the fuzzer should explore. Only the static libjpeg is built.
flags="-O1 -gline-tables-only -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined"
cmake -S "$source_dir" -B "$out/build" -G "Unix Makefiles" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_JAVA=OFF -DREQUIRE_SIMD=OFF >/dev/null
cmake --build "$out/build" --target jpeg-static -j"$(nproc)" >/dev/null
mkdir -p "$out/lib" "$out/include"
cp "$out/build/libjpeg.a" "$out/lib/libjpeg.a"
cp "$out/build/jconfig.h" "$source_dir/jpeglib.h" "$source_dir/jmorecfg.h" \
  "$source_dir/jerror.h" "$out/include/"
