#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the Windows program and its tests with mingw-w64 and runs them under Wine, in a Wine
# prefix of the build's own that is set up once and served by one wineserver for the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
# The figures of films are compared with the Linux build's, where the test command built it.
linux_calc=$PWD/build/dev/app/orvelane-calc
if [ -x "$linux_calc" ]; then
  cmake --preset windows -DORVELANE_LINUX_CALC="$linux_calc"
else
  cmake --preset windows
fi
cmake --build --preset windows

export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One persistent wineserver for the whole run; without it every test pays Wine's start-up again.
mkdir -p "$WINEPREFIX"
wineserver --persistent &
trap 'wineserver --kill 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1
# One test at a time: Wine programs started side by side have failed to start now and then.
ctest --preset windows --parallel 1
