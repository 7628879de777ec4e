#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where orvelane-calc looks for its media plugin: where the package installs it, relative to the
# program, first; beside the program, as in the build tree, second; nowhere else. A plugin that is
# there but does not load is named with the loader's own reason.
# Usage: plugin_search_test.sh ORVELANE-CALC PLUGIN INSTALLED-FROM-PROGRAM FFMPEG OTHER-VERSION
set -uo pipefail
calc=$1
plugin=$2
from_program=$3
ffmpeg=$4
other_version=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/bin/$from_program"
cp "$calc" "$work/bin/orvelane-calc"
installed=$(realpath -m "$work/bin/$from_program/orvelane-media.so")
beside=$work/bin/orvelane-media.so
"$ffmpeg" -nostdin -v error -f lavfi -i sine -t 1.5 -c:a ac3 -b:a 192k "$work/tone.ac3"
head -c 4096 /dev/zero | tr '\0' 'x' >"$work/broken.so"  # no ELF file

failures=0
cases=0
# what is installed | what is beside | the first line of stderr (empty when the film is read)
check() {
  local installed_file=$1 beside_file=$2 expected=$3
  rm -f "$installed" "$beside"
  [ -n "$installed_file" ] && cp "$installed_file" "$installed"
  [ -n "$beside_file" ] && cp "$beside_file" "$beside"
  cases=$((cases + 1))
  local said
  said=$(cd "$work" && "$work/bin/orvelane-calc" --disc 1 --overhead 0 tone.ac3 2>&1 >/dev/null | head -n 1)
  if [ "$said" != "$expected" ]; then
    echo "FAIL: installed [$installed_file] beside [$beside_file]: said [$said], expected [$expected]" >&2
    failures=$((failures + 1))
  fi
}
prefix="orvelane-calc: cannot read films: the media plugin did not load"
check "$plugin" "" ""
check "" "$plugin" ""
check "$plugin" "$work/broken.so" ""
check "$work/broken.so" "" "$prefix ($installed: invalid ELF header)"
check "" "$work/broken.so" "$prefix ($beside: invalid ELF header)"
check "" "" "$prefix (not installed: no $installed, $beside)"
# One that speaks another interface (the next version) is refused before anything of it is
# called.
version=$(sed -n 's/^#define ORVELANE_MEDIA_INTERFACE_VERSION \([0-9]*\)u$/\1/p' \
  "$(dirname "$0")/../../media/include/orvelane/media/plugin_interface.h")
check "$other_version" "" \
  "$prefix ($installed: speaks interface version $((version + 1)), this program version $version)"
# Never from the current folder or the loader's search path.
cp "$plugin" "$work/orvelane-media.so"
LD_LIBRARY_PATH=$work check "" "" "$prefix (not installed: no $installed, $beside)"

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
