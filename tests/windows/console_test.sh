#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-calc.exe on a console (Wine's, on a terminal made by script) writes in UTF-16, so that a
# character outside the console's code page reads right; to a pipe it writes UTF-8.
# Usage: console_test.sh WINE ORVELANE-CALC.EXE
set -uo pipefail
wine=$1
calc=$2
arguments=(--disc dvd --running-time 1:00:00 --decimal-separator ф)
# Wine's console hides and shows the cursor around each write; only the text counts here.
on_console=$(script -qc "$(printf '%q ' "$wine" "$calc" "${arguments[@]}")" /dev/null |
  sed 's/\x1b\[?25[lh]//g' | tr -d '\r')
through_pipe=$("$wine" "$calc" "${arguments[@]}" | tr -d '\r')
status=0
[ "$on_console" = "9886ф88888888889" ] || { echo "FAIL: on a console: [$on_console]" >&2; status=1; }
[ "$through_pipe" = "9886ф88888888889" ] || { echo "FAIL: through a pipe: [$through_pipe]" >&2; status=1; }
exit $status
