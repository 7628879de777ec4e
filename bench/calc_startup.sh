#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole runs of orvelane-calc side by side with what they are measured against: `true` for the
# calculation alone, and ffprobe asking for the duration of the same film for the media probe.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v hyperfine >/dev/null || { apt-get update -qq && apt-get install -y -qq hyperfine; }
cmake --preset release >/dev/null && cmake --build --preset release --target orvelane-calc >/dev/null
calc=./build/release/app/orvelane-calc
hyperfine --warmup 50 --runs 1000 -N \
  'true' \
  "$calc --disc dvd --audio 192 --credits-bitrate 200 --running-time 2:25:16 --credits-start 2:15:34"

# A film of a few minutes with two audio tracks, made from FFmpeg's test sources.
film=$(mktemp --suffix=.mkv)
trap 'rm -f "$film"' EXIT
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x360:rate=25 -f lavfi -i sine \
  -f lavfi -i sine=frequency=660 -t 180 -map 0 -map 1 -map 2 -c:v mpeg4 -c:a:0 ac3 -b:a:0 192k \
  -c:a:1 aac -b:a:1 128k -metadata:s:a:1 BPS=128000 "$film"
hyperfine --warmup 20 --runs 300 -N \
  "ffprobe -v error -show_entries format=duration $film" \
  "$calc --disc bd $film"
