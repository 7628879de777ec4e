#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-calc.exe under Wine reads the same figures from the same films as the Linux build: one
# reader, the same FFmpeg, on both systems.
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
for film in "$films"/*; do
  case $film in *text.mkv | *"25 hours.mkv") continue ;; esac
  cases=$((cases + 1))
  on_linux=$("$linux" --disc bd --json "$film" | figures)
  on_windows=$("$wine" "$windows" --disc bd --json "Z:$film" 2>/dev/null | figures)
  if [ -z "$on_linux" ] || [ "$on_linux" != "$on_windows" ]; then
    echo "FAIL: $(basename "$film"): Linux [$on_linux], Windows [$on_windows]" >&2
    failures=$((failures + 1))
  fi
done
echo "$((cases - failures)) passed, $failures failed"
[ "$cases" -gt 0 ] && [ "$failures" -eq 0 ]
