#!/usr/bin/env bash
# Builds the Debian package of horolune-lite from this source tree and checks it:
# lintian without an error or a warning, the AppStream metainfo
# (appstreamcli validate), the menu entry (desktop-file-validate) and both
# manual pages rendered by man without a warning; the default settings, with
# both versions of the default skins, checked by the installed horolune.
#
# Usage: tools/package-deb.sh [BUILD_DIR]
#   BUILD_DIR defaults to build/deb: a release build without tests or bench,
#   built with Debian's hardening flags. The package lands there as
#   horolune-lite_<version>-1_<arch>.deb.
#
# No debhelper: the tree `cmake --install` makes under /usr has its programs
# stripped as dh_strip does and gets the documentation Debian asks for
# (copyright, changelog.Debian.gz, compressed manual pages); dpkg-shlibdeps and
# dpkg-gencontrol write the control file from the control files CMake
# generated (packaging/debian/), and dpkg-deb packs the tree with root as every
# file's owner.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tools/deps.sh package

build=${1:-build/deb}
case $build in /*) ;; *) build=$root/$build ;; esac
package=horolune-lite
umask 022

# Debian's own build flags: hardening, and the source paths left out of the
# binaries. CMake reads CFLAGS, CXXFLAGS and LDFLAGS on the first configure.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DHOROLUNE_SANITIZE=OFF -DHOROLUNE_BUILD_TESTS=OFF -DHOROLUNE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

# The package's tree, made anew each time where a source tree's debian/
# folder keeps it.
work=$build/packaging
stage=$work/debian/$package
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" >/dev/null
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$stage"/usr/bin/*
doc=$stage/usr/share/doc/$package
install -d "$doc" "$stage/usr/share/lintian/overrides"
install -m 0644 "$work/debian/copyright" "$doc/copyright"
gzip -9n <"$work/debian/changelog" >"$doc/changelog.Debian.gz"
install -m 0644 "$root/packaging/debian/lintian-overrides" \
  "$stage/usr/share/lintian/overrides/$package"
find "$stage/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +
chmod -R u=rwX,go=rX "$stage"
chmod 0755 "$stage"/usr/bin/*

# The control file, from the generated control files as a source tree holds
# them: the library packages from the programs themselves, the installed size
# from the tree.
rm -f "$work/debian/substvars" "$work/debian/files"
install -d "$stage/DEBIAN"
(cd "$work" && dpkg-shlibdeps -Tdebian/substvars "debian/$package"/usr/bin/*)
(cd "$work" && dpkg-gencontrol -p"$package" -P"debian/$package" -Tdebian/substvars -fdebian/files)
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
  >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

# Every file dated at the release, so that the same source gives the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l"$work/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

version=$(dpkg-parsechangelog -l"$work/debian/changelog" -SVersion)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$build/${package}_${version}_${arch}.deb
rm -f "$build"/"$package"_*.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "Built $deb"

status=0
# Everything lintian finds is shown; an error or a warning fails the script.
lintian --display-info --pedantic --fail-on error,warning "$deb" || status=1

for metainfo in "$stage"/usr/share/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net --pedantic "$metainfo" || status=1
done
# desktop-file-validate passes with hints; a hint is a fault here too.
for entry in "$stage"/usr/share/applications/*.desktop; do
  hints=$(desktop-file-validate "$entry" 2>&1) || status=1
  if [ -n "$hints" ]; then
    echo "$hints" >&2
    status=1
  fi
done

# man's own rendering of each page with every groff warning on (-ww); any
# word from groff is a fault.
for page in "$stage"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings=w -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || status=1
  if [ -n "$warnings" ]; then
    echo "${page#"$stage"}:" >&2
    echo "$warnings" >&2
    status=1
  fi
done

# The default settings name each skin's pictures with alpha; the mask versions
# that earlier settings name are installed beside them. horolune check, as
# installed, finds nothing to warn about in either.
share=$stage/usr/share/$package
for skin in day night; do
  for picture in back.png number.png gauge.png back.jpg number.bmp region.bmp gauge.bmp; do
    [ -f "$share/skins/$skin/$picture" ] || {
      echo "not installed: /usr/share/$package/skins/$skin/$picture" >&2
      status=1
    }
  done
done
masked=$work/mask-settings
rm -rf "$masked"
mkdir -p "$masked"
ln -s "$share/skins" "$masked/skins"
"$root/tools/mask-skin-settings.sh" <"$share/config.txt" >"$masked/config.txt"
for settings in "$share/config.txt" "$masked/config.txt"; do
  report=$("$stage/usr/bin/horolune" check --json "$settings") || status=1
  case $settings in "$share"/*) alpha=true ;; *) alpha=false ;; esac
  if [[ $report != *'"warnings":[]}' ]] ||
    [ "$(grep -o "\"face_alpha\":$alpha" <<<"$report" | wc -l)" != 2 ]; then
    echo "horolune check ${settings#"$stage"}: warnings, or not two faces with face_alpha $alpha:" >&2
    echo "$report" >&2
    status=1
  fi
done

if ((status)); then
  echo "package-deb: $deb has problems (see above)" >&2
  exit 1
fi
echo "package-deb: $deb: lintian, metainfo, menu entry, manual pages and default settings are clean"
