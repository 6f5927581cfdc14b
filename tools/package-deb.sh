#!/usr/bin/env bash
# Builds the Debian package of horolune-lite from this source tree and checks it:
# lintian --pedantic without an error or a warning, the AppStream metainfo
# (appstreamcli validate --pedantic), the menu entry (desktop-file-validate),
# both manual pages rendered by man without a warning in a UTF-8 locale and in
# the C locale, the icon at every size; the default settings, with both
# versions of the default skins, checked by the installed horolune.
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

# man's own rendering of each page with every groff warning on (-ww), in a
# UTF-8 locale and in none at all (LANG and LC_ALL unset, as on a minimal
# system, and LC_ALL=C), where man renders to ASCII; any word from groff is a
# fault. Without UTF-8 the pages leave the program's Japanese texts out and
# keep the English meaning beside each: a menu item's access key such as
# "(S)" must still follow a word, as many of them as the UTF-8 rendering
# has, and no brackets or quotes may be left empty.
access_keys() { { grep -oE '\([A-Z]\)' || true; } | wc -l; }
for page in "$stage"/usr/share/man/man1/*.1.gz; do
  name=${page#"$stage"}
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings=w -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || status=1
  if [ -n "$warnings" ]; then
    echo "$name:" >&2
    echo "$warnings" >&2
    status=1
  fi
  utf8_keys=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | access_keys)
  for locale in unset C; do
    text=$work/man-$locale.txt
    if [ $locale = unset ]; then
      env -i PATH="$PATH" MANROFFSEQ='' MANWIDTH=80 man --warnings=w -l "$page" >"$text" 2>"$text.err" || status=1
    else
      env -i PATH="$PATH" LC_ALL=C MANROFFSEQ='' MANWIDTH=80 man --warnings=w -l "$page" >"$text" 2>"$text.err" ||
        status=1
    fi
    faults=$(cat "$text.err"
      LC_ALL=C grep -nE '(^|[^[:alpha:] ]) *\([A-Z]\)' "$text" | sed 's/^/an access key without its meaning: /'
      LC_ALL=C grep -nE '\( *[),]|""' "$text" | sed 's/^/an empty bracket or quote: /'
      LC_ALL=C grep -n '[^ -~]' "$text" | sed 's/^/not ASCII: /'
      keys=$(access_keys <"$text")
      [ "$keys" = "$utf8_keys" ] || echo "$keys access keys, where the UTF-8 rendering has $utf8_keys")
    if [ -n "$faults" ] || [ ! -s "$text" ]; then
      echo "$name, locale $locale:" >&2
      echo "${faults:-nothing rendered}" >&2
      status=1
    fi
  done
done

# The icon in the theme's sizes, each picture of its own size, and scalable.
icons=$stage/usr/share/icons/hicolor
for size in 16 32 48 64 128 256; do
  icon=$icons/${size}x$size/apps/$package.png
  # The PNG's IHDR: width and height, big-endian, at bytes 16 and 20.
  if [ ! -f "$icon" ] ||
    [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')" != " 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ]; then
    echo "not a ${size}x$size PNG: ${icon#"$stage"}" >&2
    status=1
  fi
done
svg=$icons/scalable/apps/$package.svg
if ! rsvg-convert -w 256 -h 256 -o "$work/icon-256.png" "$svg" ||
  [ "$(od -An -tu1 -j16 -N8 "$work/icon-256.png" | tr -s ' ')" != " 0 0 1 0 0 0 1 0" ]; then
  echo "the scalable icon does not render: ${svg#"$stage"}" >&2
  status=1
fi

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

# What the package says of itself (its description and the metainfo, which
# software centres show) names the default skins' picture formats and their
# alpha edges, as the default settings have them.
description=$(dpkg-deb -f "$deb" Description)
metainfo_text=$(cat "$stage"/usr/share/metainfo/*.metainfo.xml)
formats=$(tr -d '\r' <"$share/config.txt" | sed -n 's/^\(BackGroundImage\|NumberImage\|GaugeImage\|RegionImage\)=.*\.\([A-Za-z]*\)$/\2/p' |
  tr '[:lower:]' '[:upper:]' | sort -u)
for word in $formats alpha; do
  for said in description metainfo; do
    text=$description
    [ $said = description ] || text=$metainfo_text
    if ! grep -qiw -- "$word" <<<"$text"; then
      echo "the package's $said does not name the default skins' $word" >&2
      status=1
    fi
  done
done

if ((status)); then
  echo "package-deb: $deb has problems (see above)" >&2
  exit 1
fi
echo "package-deb: $deb: lintian, metainfo, menu entry, manual pages (UTF-8 and C locale), icons, default settings and what the package says of them are clean"
