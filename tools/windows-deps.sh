#!/usr/bin/env bash
# Installs the Debian packages the Windows cross-build and its Wine tests need,
# only when some are missing, and enables Debian's source index (deb-src) so
# that tools/build-libjpeg-windows.sh and tools/build-libpng-windows.sh can fetch
# the source packages of libjpeg-turbo, zlib and libpng.
# Usage: tools/windows-deps.sh [--build-only]   (as root, or with sudo available)
set -euo pipefail
packages=(
  cmake make dpkg-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev nasm libgtest-dev python3
)
if [ "${1:-}" != "--build-only" ]; then
  packages+=(wine wine64 xvfb xdotool x11-utils x11-xserver-utils fonts-ipafont-gothic
             imagemagick picom openbox)
fi
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# deb-src next to the binary index, in a list of its own so the system's
# sources stay as they were. Idempotent: written only when missing.
src_list=/etc/apt/sources.list.d/horolune-deb-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ &&
   ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "Enabling Debian's source index in $src_list" >&2
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
    'Suites: bookworm bookworm-updates' 'Components: main' \
    'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})) || ((need_update)); then
  "${sudo_cmd[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
