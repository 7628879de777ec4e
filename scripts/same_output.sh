#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the same command lines of orvelane-calc and orvelane-encode with two builds and compares
# what each prints and leaves: stdout, stderr, the exit status, and the names and byte sizes of
# the files a line writes. A change that promises the command lines behave byte for byte as
# before (code moved between libraries, options parsed another way) is checked with it.
#
# Usage: scripts/same_output.sh OLD_BIN_DIR NEW_BIN_DIR [LINES]
#   Each BIN_DIR holds orvelane-calc, orvelane-encode and orvelane-media.so, as a build's app/
#   folder does (build/dev/app). LINES is tests/output/command_lines.txt unless given: one
#   command line a line, in the shell's quoting, starting with orvelane-calc or orvelane-encode
#   (a VAR=value before it sets the program's environment); '#' lines and blank lines are
#   skipped. The films the lines name are made here with ffmpeg and mkvmerge, in a folder of
#   their own that every line starts from afresh, so that a line that writes changes no other.
#   Prints a line for each command whose outcome differs, with a short diff, and a closing
#   count; the status is 1 when any differs. It takes about a minute, most of it in the few real
#   encodes. Both builds are needed, so it is no CTest test. The old build from a commit:
#     git worktree add /tmp/orvelane-old main
#     cmake -S /tmp/orvelane-old -B /tmp/orvelane-old/build -G Ninja -DORVELANE_BUILD_QT=OFF \
#       -DBUILD_TESTING=OFF
#     cmake --build /tmp/orvelane-old/build --target orvelane-calc orvelane-encode orvelane-media
#     scripts/same_output.sh /tmp/orvelane-old/build/app build/dev/app
#   SAME_OUTPUT_KEEP=DIR keeps every line's outcome there to read whole: DIR/old/N.out, .err,
#   .status and .files, N the line's number in LINES (and DIR/new/ alike).
set -uo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 OLD_BIN_DIR NEW_BIN_DIR [LINES]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
lines_file=$(realpath "${3:-$here/../tests/output/command_lines.txt}")
builds=()
for dir in "$1" "$2"; do
  for program in orvelane-calc orvelane-encode; do
    [ -x "$dir/$program" ] || { echo "$0: no $dir/$program" >&2; exit 2; }
  done
  [ -f "$dir/orvelane-media.so" ] || { echo "$0: no $dir/orvelane-media.so" >&2; exit 2; }
  builds+=("$(realpath "$dir")")
done
for tool in ffmpeg mkvmerge; do
  command -v $tool >/dev/null || { echo "$0: $tool is not on PATH" >&2; exit 2; }
done

top=$(mktemp -d)
keep_results() {
  if [ -n "${SAME_OUTPUT_KEEP:-}" ]; then
    rm -rf "$SAME_OUTPUT_KEEP"
    mv "$top/results" "$SAME_OUTPUT_KEEP"
  fi
  rm -rf "$top"
}
trap keep_results EXIT
fixture=$top/films
work=$top/work
results=$top/results
mkdir -p "$fixture" "$results/old" "$results/new"
# The same messages from both builds: a C library's text in one language.
export LC_ALL=C.UTF-8

# shellcheck source=tests/output/films.sh
source "$here/../tests/output/films.sh"
(cd "$fixture" && make_films) || { echo "$0: the films could not be made" >&2; exit 2; }

# Run by the lines as the programs are; each build's own binaries, by their full path, so that
# each finds its media plugin beside itself.
bin=""  # the build a line runs with, set for each run
# timeout by its full path: a line may run a program with a PATH of its own.
timeout=$(command -v timeout)
orvelane-calc() { "$timeout" 600 "$bin/orvelane-calc" "$@"; }
orvelane-encode() { "$timeout" 600 "$bin/orvelane-encode" "$@"; }

# What a line left in the folder that the films were not: names, and the sizes of files.
listing() {
  find . -mindepth 1 \( -type f -printf 'file %P %s bytes\n' \) -o -printf 'kind %y %P\n' |
    LC_ALL=C sort
}
# Everything a line could touch, so that what it touched is put back before the next line.
state() { find . -mindepth 1 -printf '%y %m %s %T@ %P\n' | LC_ALL=C sort; }
(cd "$fixture" && listing) >"$top/fixture.list"
(cd "$fixture" && state) >"$top/fixture.state"
cp -a "$fixture" "$work"

# What differs from one run to the next of the same build: the six random characters that end
# the hidden name an encode writes under, and the addresses in the lines of ffmpeg's it shows.
unstable='s/\.orvelane-[A-Za-z0-9]{6}/.orvelane-XXXXXX/g; s/ @ 0x[0-9a-f]+\]/ @ 0x...]/g'

# Runs line $1 with the build in $bin and keeps its outcome under $2.
run_line() {
  local line=$1 into=$2
  (cd "$work" && eval "$line") </dev/null >"$into.out" 2>"$into.err"
  echo "exit status $?" >"$into.status"
  sed -i -E "$unstable" "$into.out" "$into.err"
  (cd "$work" && listing) | comm -13 "$top/fixture.list" - | sed -E "$unstable" >"$into.files"
  if ! (cd "$work" && state) | cmp -s - "$top/fixture.state"; then
    rm -rf "$work"
    cp -a "$fixture" "$work"
  fi
}

start=$(date +%s)
same=0
differ=0
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
  bin=${builds[0]} run_line "$line" "$results/old/$number"
  bin=${builds[1]} run_line "$line" "$results/new/$number"
  differences=""
  for part in status out err files; do
    if ! cmp -s "$results/old/$number.$part" "$results/new/$number.$part"; then
      differences+="  $part:"$'\n'
      differences+=$(diff "$results/old/$number.$part" "$results/new/$number.$part" |
        head -n 8 | cut -c1-160 | sed 's/^/    /')$'\n'
    fi
  done
  if [ -z "$differences" ]; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    echo "differs: line $number: $line"
    printf '%s' "$differences"
  fi
done <"$lines_file"

echo "$same same, $differ differ ($(($(date +%s) - start)) s)"
[ "$differ" -eq 0 ]
