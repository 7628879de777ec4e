#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up everything and runs every test: the formatting check, the debug build, the whole suite
# under ASan + UBSan, the Windows program and its tests under Wine, clang, the fuzzers, clang-tidy
# and AArch64, then the Debian package and the Windows zip.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# The suites' tests side by side, one on each core; those that share a screen say so.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
# The suites' builds go through ccache, kept between runs: a run after a small change compiles
# only what changed. The packages are built without it, so that their two builds stay two.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/orvelane/ccache} CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache

stage() {
  local started=$SECONDS
  "$@"
  echo "--- took $((SECONDS - started)) s: $*"
}

suite() {
  echo "=== $1"
  cmake --preset "$1"
  cmake --build --preset "$1"
  ctest --preset "$@"
}

format() {
  echo "=== format (clang-format, the repository's .clang-format) and licence headers"
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
  local unmarked
  unmarked=$(git ls-files '*.cpp' '*.h' '*.sh' '*.cmake' '*CMakeLists.txt' '*.rc.in' |
    while read -r file; do head -n 2 "$file" | grep -q 'SPDX-License-Identifier: MIT' || echo "$file"; done)
  [ -z "$unmarked" ] || { echo "no SPDX-License-Identifier at the top of: $unmarked" >&2; return 1; }
}

stage format
# The real encodes run once, in the ASan + UBSan stage: their time is ffmpeg's, and the same
# code runs there instrumented.
stage suite dev --label-exclude encodes
stage suite asan
echo "=== windows"
stage bash scripts/windows_tests.sh
stage bash scripts/hardening_tests.sh
echo "=== packages"
stage env -u CMAKE_C_COMPILER_LAUNCHER -u CMAKE_CXX_COMPILER_LAUNCHER bash scripts/package_tests.sh
echo "all tests passed in $SECONDS s"
