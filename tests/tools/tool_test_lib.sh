# SPDX-License-Identifier: MIT
# What the checking tools' tests share: a scratch folder, and the tool's status and lines expected.
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# expect STATUS PATTERN... -- COMMAND...: the command ends with STATUS and prints a line matching
# each extended regular expression.
expect() {
  local want=$1 patterns=() output status
  shift
  while [ "$1" != "--" ]; do
    patterns+=("$1")
    shift
  done
  shift
  status=0
  output=$("$@" 2>&1) || status=$?
  if [ "$status" != "$want" ]; then
    echo "FAIL: status $status, not $want: $*" >&2
    echo "$output" >&2
    failures=$((failures + 1))
    return 0
  fi
  for pattern in "${patterns[@]}"; do
    if ! grep -Eq -- "$pattern" <<<"$output"; then
      echo "FAIL: no line matches '$pattern': $*" >&2
      echo "$output" >&2
      failures=$((failures + 1))
    fi
  done
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failed" >&2
    exit 1
  fi
  echo "all passed"
}
