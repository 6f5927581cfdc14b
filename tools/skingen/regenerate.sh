#!/usr/bin/env bash
# Builds skingen and writes the default skins, config.txt, the icon and the About
# picture into resources/. With --check, writes them to a temporary folder and
# fails when they differ from the committed files (the generator is reproducible),
# and runs the generator's own tests.
# With --preview <folder>, also writes PNG previews of the faces and the icons.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S tools/skingen -B build/skingen >/dev/null
cmake --build build/skingen -j2 >/dev/null
if [[ "${1:-}" == "--check" ]]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  build/skingen/skingen "$out"
  if [[ -x build/skingen/skingen_tests ]]; then
    build/skingen/skingen_tests --gtest_brief=1 >/dev/null || {
      echo "skingen's tests fail: build/skingen/skingen_tests" >&2
      exit 1
    }
  else
    echo "skingen's tests not built (no GoogleTest)" >&2
  fi
  # Only the generator's own files: resources/ also holds files made by hand.
  status=0
  while IFS= read -r f; do
    cmp -s "$out/$f" "resources/$f" || { echo "differs from the generator: resources/$f" >&2; status=1; }
  done < <(cd "$out" && find . -type f | sed 's|^\./||' | sort)
  ((status == 0)) || exit 1
  echo "resources/ matches the generator"
elif [[ "${1:-}" == "--preview" ]]; then
  build/skingen/skingen resources --preview "${2:?preview folder}"
else
  build/skingen/skingen resources
fi
