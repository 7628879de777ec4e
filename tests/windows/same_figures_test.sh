#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-calc.exe under Wine reads the same figures from the same films as the Linux build, the
# whole table of films the Linux build is checked with among them: one reader, the same FFmpeg,
# on both systems.
# Usage: same_figures_test.sh LINUX-ORVELANE-CALC WINE ORVELANE-CALC.EXE FILMS-FOLDER
set -uo pipefail
linux=$1
wine=$2
windows=$3
films=$4
failures=0
cases=0
# The film's figures as JSON, without the file's name, which each system spells its own way.
figures() { tr -d "\r" | sed -n 's/.*"film":{"file":"[^"]*",\(.*\)},"plannedBytes".*/\1/p'; }
# The Windows programs' own films, a film of each audio codec, and every film of the Linux
# build's table.
table=()
while IFS='|' read -r name _; do table+=("$films/table/$name"); done <"$films/table/film-table.txt"
for film in "$films"/* "$films"/codecs/* "${table[@]}"; do
  case $film in *text.mkv | *"25 hours.mkv") continue ;; esac
  [ -f "$film" ] || continue
  cases=$((cases + 1))
  # With the audio read, and with it given: the running time then from the header alone.
  for given in "" "--audio 100"; do
    # shellcheck disable=SC2086 # the option and its value are two words
    on_linux=$("$linux" --disc bd --json $given "$film" 2>/dev/null | figures)
    # shellcheck disable=SC2086
    on_windows=$("$wine" "$windows" --disc bd --json $given "Z:$film" 2>/dev/null | figures)
    if [ -z "$on_linux" ] || [ "$on_linux" != "$on_windows" ]; then
      echo "FAIL: $(basename "$film") $given: Linux [$on_linux], Windows [$on_windows]" >&2
      failures=$((failures + 1))
    fi
  done
done
echo "$((cases - failures)) passed, $failures failed"
[ "$cases" -gt 0 ] && [ "$failures" -eq 0 ]
