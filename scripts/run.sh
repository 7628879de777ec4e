#!/usr/bin/env bash
# Sets up everything, builds the release and runs the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ $# -eq 0 ]; then
  set -- --disc dvd --audio 192 --credits-bitrate 200 --explain
fi
exec ./build/release/app/orvelane-calc "$@"
