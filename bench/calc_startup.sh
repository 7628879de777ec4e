#!/usr/bin/env bash
# One whole run of orvelane-calc against one run of `true`, side by side, as whole processes.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v hyperfine >/dev/null || { apt-get update -qq && apt-get install -y -qq hyperfine; }
cmake --preset release >/dev/null && cmake --build --preset release --target orvelane-calc >/dev/null
hyperfine --warmup 50 --runs 1000 -N \
  'true' \
  './build/release/app/orvelane-calc --disc dvd --audio 192 --credits-bitrate 200'
