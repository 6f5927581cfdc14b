#!/usr/bin/env bash
# The project's naming rule (.clang-tidy) over every C++ source file: the
# Linux build's through the debug preset's compile commands, the Windows
# shell's through the win64 preset's, with clang aimed at mingw-w64's headers
# (its own builtin headers in place of GCC's, which clang cannot read), and the
# fuzz targets, which only the clang fuzz build compiles, with the core's
# include folders. A parse error fails the check as a naming error does.
# Usage: tools/check-naming.sh   (configures the two presets when missing)
# The compile commands must be the tree's: a file the build has not seen gets
# no flags and fails to parse.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
[ -f build/debug/compile_commands.json ] || cmake --preset debug >/dev/null
[ -f build/win64/compile_commands.json ] || cmake --preset win64 >/dev/null

status=0
tidy() {  # LOG ARGS...: clang-tidy over the files on stdin, jobs at a time
  local log=$1
  shift
  # -Wno-error: the build's own warnings are the compilers' to report, not this check's.
  xargs -r -P "$jobs" -n 4 clang-tidy --quiet --extra-arg=-Wno-error "$@" >"$log" 2>&1 || status=1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tidy "$work/linux.log" -p build/debug < <(git ls-files '*.cpp' |
  grep -Ev '^(src/platform/win32|tests/win32|bench/windows|tests/fuzz)/')

# mingw-w64's own search folders but GCC's builtin one and its fixed headers.
mingw_cxx=$(sed -n 's/.*"command": "\([^ ]*\) .*/\1/p' build/win64/compile_commands.json | head -1)
mingw_includes=()
while read -r dir; do
  case $dir in */include | */include-fixed) [[ $dir == */c++* || $dir == */x86_64-w64-mingw32/include ]] || continue ;; esac
  mingw_includes+=("--extra-arg=-isystem$dir")
done < <(echo | "$mingw_cxx" -x c++ -E -v - 2>&1 | sed -n '/#include <...> search starts here:/,/End of search list/p' | sed -n 's/^ //p')
tidy "$work/windows.log" -p build/win64 --extra-arg=--target=x86_64-w64-mingw32 \
  --extra-arg=-Wno-unknown-warning-option "${mingw_includes[@]}" \
  < <(git ls-files 'src/platform/win32/*.cpp' 'tests/win32/*.cpp' 'bench/windows/*.cpp')

tidy "$work/fuzz.log" --extra-arg=-std=c++20 --extra-arg=-Isrc --extra-arg=-Itests \
  --extra-arg=-Ibuild/debug/generated < <(git ls-files 'tests/fuzz/*.cpp')

if ((status)); then
  grep -h -E 'error:' "$work"/*.log | sort -u >&2
  echo "tools/check-naming.sh: the names above break the rule in .clang-tidy" >&2
  exit 1
fi
