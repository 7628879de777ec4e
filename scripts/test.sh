#!/usr/bin/env bash
# Sets up everything and runs every test: the formatting check, the debug build, the whole suite
# under ASan + UBSan, the Windows program and its tests under Wine, then clang, the fuzzers,
# clang-tidy and AArch64.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

stage() {
  local started=$SECONDS
  "$@"
  echo "--- took $((SECONDS - started)) s: $*"
}

suite() {
  echo "=== $1"
  cmake --preset "$1"
  cmake --build --preset "$1"
  ctest --preset "$1"
}

format() {
  echo "=== format (clang-format, the repository's .clang-format)"
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
}

stage format
stage suite dev
stage suite asan
echo "=== windows"
stage bash scripts/windows_tests.sh
stage bash scripts/hardening_tests.sh
echo "all tests passed in $SECONDS s"
