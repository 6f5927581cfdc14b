#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
# Usage: tools/deps.sh [gui|bench|fuzz|package]   (as root, or with sudo available)
#   gui    also what the clock window's end-to-end scenarios run on (ctest --preset gui)
#   bench  also what tools/bench-linux.sh runs and compares against
#   fuzz   also clang with libFuzzer and what fetches Debian's sources (tools/fuzz.sh)
#   package  also what builds and checks the Debian package (tools/package-deb.sh)
set -euo pipefail
packages=(
  cmake g++ make pkg-config clang-tidy  # clang-tidy: the naming rule (tools/check-naming.sh)
  gettext  # msgfmt compiles po/*.po into the program; tools/check-po.sh checks them
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libpng-dev libjpeg-turbo-progs
  tzdata
  python3  # the end-to-end scenarios' driver (tests/linux, tests/win32), which CMake asks for their names
  libical-dev  # test_cli reads the calendar's iCalendar output back
  qt6-base-dev libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev libx11-dev libxext-dev
  libxcb-res0-dev xvfb  # test_qt_x11: the X11 services on an X server of its own
  libxdamage-dev  # the bench's start-up probe (bench/linux/first_frame.cpp)
)
case "${1:-}" in
  gui) packages+=(xvfb xauth openbox xdotool x11-utils x11-xserver-utils imagemagick picom
                  fonts-ipafont-gothic
                  # the planner's and alarms' scenarios: a session bus and its monitor, a
                  # notification server, and the accessibility bus that reads the planner's tables
                  dbus-daemon dbus-bin dunst at-spi2-core libglib2.0-bin) ;;
  bench) packages+=(xvfb x11-apps x11-utils xdotool fonts-ipafont-gothic) ;;
  fuzz) packages+=(clang libclang-rt-14-dev dpkg-dev) ;;
  package) packages+=(dpkg-dev lintian appstream desktop-file-utils man-db groff-base
                      librsvg2-bin) ;;  # rsvg-convert: the scalable icon rendered
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
