#!/usr/bin/env bash
# Sets up everything and runs every test: the debug build, the whole suite under ASan + UBSan, the
# Windows program and its tests under Wine, then clang, the fuzzers, clang-tidy and AArch64.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

for preset in dev asan; do
  echo "=== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

echo "=== windows"
bash scripts/windows_tests.sh

bash scripts/hardening_tests.sh
