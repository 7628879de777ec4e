#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of orvelane-calc, or of orvelane-encode, driven as bash drives it:
# COMP_WORDS in, COMPREPLY out.
# Arguments: COMPLETION_FILE [PROGRAM]
set -uo pipefail
source "$1"
program=${2:-orvelane-calc}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/film.mkv" "$work/films.txt" "$work/--json"

failures=0
cases=0
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "_${program//-/_}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
  local expected=$1
  shift
  cases=$((cases + 1))
  local got
  got=$(complete_line "$@")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $program ${*:2}: got [$got], expected [$expected]" >&2
    failures=$((failures + 1))
  fi
}

if [ "$program" = orvelane-encode ]; then
  expect "--container" orvelane-encode --disc dvd --cont
  expect "m2ts" orvelane-encode --container m2
  expect "veryfast veryslow" orvelane-encode --preset very
  expect "bd-xl" orvelane-encode --disc=bd-x
  expect "$work/film.mkv $work/films.txt" orvelane-encode --disc dvd "$work/fil"
  echo "$((cases - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
  exit
fi
expect "--disc --disc-format" orvelane-calc --di
expect "dvd-video" orvelane-calc --disc dvd --container vob --disc-format dvd-
expect "bd-xl" orvelane-calc --disc bd-x
expect "bd bd-dl bd-ql bd-r bd-r-dl bd-r-ql bd-r-tl bd-re bd-re-dl bd-re-tl bd-xl" orvelane-calc --disc bd
expect "dvd+r dvd+r-dl dvd+rw" orvelane-calc --disc dvd+
expect "--integer" orvelane-calc --disc dvd --int
expect "" orvelane-calc --audio 1
expect "$work/film.mkv $work/films.txt" orvelane-calc --disc dvd "$work/fil"
# "--disc=" as bash splits it at "=", and as it comes whole where "=" breaks no word.
expect "bd bd-dl bd-ql bd-r bd-r-dl bd-r-ql bd-r-tl bd-re bd-re-dl bd-re-tl bd-xl cd-r-74 cd-r-80 dvd \
dvd+r dvd+r-dl dvd+rw dvd-dl dvd-r dvd-r-dl dvd-rw" orvelane-calc --disc =
expect "bd-xl" orvelane-calc --disc = bd-x
expect "bd-xl" orvelane-calc --disc=bd-x
expect "" orvelane-calc --audio = 1
# After "--", files only, even those that look like options.
expect "$work/--json" orvelane-calc --disc dvd -- "$work/--"

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
