#!/usr/bin/env bash
# The core's folders, lowest first. A file may include its own folder and the
# folders before it, never one after it, and no folder outside the core: the
# core is built and tested without any platform.
# Usage: tools/check-layers.sh [SOURCE_ROOT]   (prints each wrong include; status 1)
set -euo pipefail
root=${1:-$(dirname "$0")/..}
layers=(lang clock io settings images skin ui)
status=0
for ((i = 0; i < ${#layers[@]}; ++i)); do
  folder=$root/src/${layers[i]}
  allowed=("${layers[@]:0:i+1}")
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    lineno=${rest%%:*}
    included=$(sed -E 's/^[0-9]+:#include "([^"]+)".*/\1/' <<<"$rest")
    top=${included%%/*}
    ok=0
    [ "$top" = "$included" ] && ok=1  # a file of the same folder, named alone
    for a in "${allowed[@]}"; do [ "$top" = "$a" ] && ok=1; done
    if ((!ok)); then
      echo "${file#"$root"/}:$lineno: ${layers[i]} includes \"$included\"" >&2
      status=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^#include "' "$folder" /dev/null | sed -E 's/^([^:]+):/\1:/')
done
# Platform headers stay out of the core as well.
if grep -rnE --include='*.h' --include='*.cpp' \
  '^#include <(windows|winuser|wingdi|unistd|fcntl|dirent|iconv|xcb/|X11/|Q[A-Za-z]+|sys/)' \
  "${layers[@]/#/$root/src/}" >&2; then
  status=1
fi
exit $status
