#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc names that orvelane-calc --help lists are the ones its bash and zsh completions offer
# and its manual page's table gives, in the same order.
# Usage: disc_names_test.sh SOURCE-FOLDER [EMULATOR] ORVELANE-CALC
set -uo pipefail
source=$1
shift
calc=("$@")
# The window's names, then the recordable media: each a line of a name and its figure.
help=$("${calc[@]}" --help | sed -n '/^Disc names:/,/^Exit status:/p' |
  awk '/^  / && $2 ~ /^[0-9]+$/ {print $1}' | tr '\n' ' ')
bash_words=$(sed -n "/--disc)/,/;;/s/.*compgen -W '\([^']*\)'.*/\1/p" \
  "$source/resources/completions/orvelane.bash")
zsh_words=$(sed -n 's/.*:disc:(\([^)]*\)).*/\1/p' "$source/resources/completions/_orvelane-calc")
man_words=$(sed -n '/^# DISCS/,/^# /p' "$source/docs/man/orvelane-calc.1.scd" |
  sed -n 's/^|  \([a-z0-9+-]*\)$/\1/p' | tr '\n' ' ')
failures=0
for found in "bash completion:$bash_words " "zsh completion:$zsh_words " "manual page:$man_words"; do
  where=${found%%:*}
  words=${found#*:}
  if [ -z "$help" ] || [ "$words" != "$help" ]; then
    echo "FAIL: the $where lists [$words], --help [$help]" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
