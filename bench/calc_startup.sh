#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole runs of orvelane-calc side by side with what they are measured against: `true` for the
# calculation alone; ffprobe asking for the duration of the same film, for a film whose figures
# its headers state; and ffmpeg copying the audio of a large MPEG-TS film to nowhere, for a film
# whose audio and running time must be measured through the whole file.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v hyperfine >/dev/null || { apt-get update -qq && apt-get install -y -qq hyperfine; }
cmake --preset release >/dev/null && cmake --build --preset release --target orvelane-calc >/dev/null
calc=./build/release/app/orvelane-calc
hyperfine --warmup 50 --runs 1000 -N \
  'true' \
  "$calc --disc dvd --audio 192 --credits-bitrate 200 --running-time 2:25:16 --credits-start 2:15:34"

# A film of a few minutes with two audio tracks, made from FFmpeg's test sources, with the
# statistics tags that mkvmerge writes.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x360:rate=25 -f lavfi -i sine \
  -f lavfi -i sine=frequency=660 -t 180 -map 0 -map 1 -map 2 -c:v mpeg4 -c:a:0 ac3 -b:a:0 192k \
  -c:a:1 aac -b:a:1 128k "$work/made.mkv"
mkvmerge -q -o "$work/film.mkv" "$work/made.mkv"
hyperfine --warmup 20 --runs 300 -N \
  "ffprobe -v error -show_entries format=duration $work/film.mkv" \
  "$calc --disc bd $work/film.mkv"

# About half a gigabyte of MPEG-TS with AC-3 and AAC: nothing in it states the audio exactly, and
# only reading it all tells whether its timestamps start again.
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x360:rate=25 \
  -f lavfi -i anoisesrc=sample_rate=48000 -f lavfi -i anoisesrc=sample_rate=48000 -t 270 \
  -map 0 -map 1 -map 2 -c:v mpeg2video -b:v 14M -minrate 14M -maxrate 14M -bufsize 4M \
  -c:a:0 ac3 -b:a:0 448k -c:a:1 aac -b:a:1 256k "$work/film.ts"
ls -l "$work/film.ts"
hyperfine --warmup 2 --runs 10 -N \
  "ffmpeg -nostdin -v error -i $work/film.ts -map 0:a -c copy -f null -" \
  "$calc --disc bd $work/film.ts"
