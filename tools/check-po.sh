#!/usr/bin/env bash
# The translations' files against the code: every PO file of po/LINGUAS must
# pass msgfmt --check and hold a translation, neither fuzzy nor empty, of
# every text the core marks with N_(); po/horolune-lite.pot must be the
# template xgettext extracts from the code now. A ctest test (label unit).
# Usage: tools/check-po.sh            (prints what is wrong; status 1)
#        tools/check-po.sh --update   (writes the template afresh and merges it
#                                      into each PO file, for the translators)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The core's sources, in a fixed order, so the template is the same on every machine.
mapfile -t sources < <(find src/lang src/clock src/io src/settings src/images src/skin src/ui \
  -name '*.h' -o -name '*.cpp' | LC_ALL=C sort)
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=N_ \
  --add-comments=Translators: --flag=N_:1:pass-c-format --package-name=horolune-lite \
  --msgid-bugs-address=https://horolune.example.org/ --no-wrap --add-location=file \
  --output="$work/fresh.pot" "${sources[@]}"

# The creation date changes at every extraction; nothing else may.
without_date() { grep -v '^"POT-Creation-Date:' "$1"; }
languages=$(grep -v '^#' po/LINGUAS | tr -s ' \t' '\n' | grep .)

if [ "${1:-}" = --update ]; then
  if ! diff -q <(without_date "$work/fresh.pot") <(without_date po/horolune-lite.pot) >/dev/null 2>&1; then
    cp "$work/fresh.pot" po/horolune-lite.pot
  fi
  for lang in $languages; do
    msgmerge --quiet --update --backup=none --no-wrap --add-location=file "po/$lang.po" po/horolune-lite.pot
  done
  exit 0
fi

status=0
if ! diff -u <(without_date po/horolune-lite.pot) <(without_date "$work/fresh.pot") >"$work/pot.diff"; then
  echo "po/horolune-lite.pot is not the code's template; run tools/check-po.sh --update:" >&2
  cat "$work/pot.diff" >&2
  status=1
fi
for lang in $languages; do
  po=po/$lang.po
  if [ ! -f "$po" ]; then
    echo "$po: missing (named by po/LINGUAS)" >&2
    status=1
    continue
  fi
  msgfmt --check --output-file=/dev/null "$po" || status=1
  # Every text the code marks, translated: fuzzy and untranslated entries count as missing.
  msgcmp "$po" "$work/fresh.pot" || status=1
  # Fuzzy or untranslated entries of texts the code no longer marks, too.
  if [ -n "$(msgattrib --only-fuzzy --no-obsolete "$po")" ]; then
    echo "$po: fuzzy entries:" >&2
    msgattrib --only-fuzzy --no-obsolete "$po" >&2
    status=1
  fi
  if [ -n "$(msgattrib --untranslated --no-obsolete "$po")" ]; then
    echo "$po: untranslated entries:" >&2
    msgattrib --untranslated --no-obsolete "$po" >&2
    status=1
  fi
done
exit $status
