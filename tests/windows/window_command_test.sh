#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane.exe answers --help and --version without opening its window, as orvelane does, and
# takes a word that starts with '-' for an unknown option, never for a film.
# Usage: window_command_test.sh WINE ORVELANE.EXE
set -uo pipefail
wine=$1
window=$2
failures=0
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT
# arguments | stdout's first line | stderr's first line | status
while IFS='|' read -r arguments out err status; do
  eval "set -- $arguments"
  got_out=$(timeout 60 "$wine" "$window" "$@" 2>"$err_file" | tr -d '\r' | head -n 1)
  got_status=${PIPESTATUS[0]}
  got_err=$(tr -d '\r' <"$err_file" | head -n 1)
  if [ "$got_out" != "$out" ] || [ "$got_err" != "$err" ] || [ "$got_status" != "$status" ]; then
    echo "FAIL: orvelane.exe $arguments: [$got_out] [$got_err] $got_status, expected [$out] [$err] $status" >&2
    failures=$((failures + 1))
  fi
done <<EOT
--help|Usage: orvelane.exe [OPTION]... [FILM]...||0
-h film.mkv|Usage: orvelane.exe [OPTION]... [FILM]...||0
film.mkv --version|orvelane ${ORVELANE_VERSION:-}||0
-dash.mkv||orvelane: unrecognized option '-dash.mkv'|2
--platform xcb||orvelane: unrecognized option '--platform'|2
--hlep||orvelane: unrecognized option '--hlep'; did you mean '--help'?|2
EOT
[ "$failures" -eq 0 ]
