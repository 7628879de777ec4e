#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ten episodes planned at once by orvelane-calc, side by side with the tools run on each episode
# in turn: ffprobe asking each for its duration, for episodes whose figures their headers state
# (Matroska with mkvmerge's statistics tags); and ffmpeg copying each one's audio to nowhere, for
# episodes whose audio and running time must be measured through the whole file (MPEG-TS).
#
# On the development machine (2 cores, the files in the page cache), hyperfine's means:
#   headers only, ten Matroska episodes: ffprobe on each in turn 640 ms; orvelane-calc 35.5 ms
#   measured, ten 110 MB MPEG-TS episodes: ffmpeg -f null on each in turn 973 ms; orvelane-calc
#   reading one film at a time 492 ms, two at once 256 ms
set -euo pipefail
cd "$(dirname "$0")/.."
command -v hyperfine >/dev/null || { apt-get update -qq && apt-get install -y -qq hyperfine; }
cmake --preset release >/dev/null && cmake --build --preset release --target orvelane-calc >/dev/null
calc=$PWD/build/release/app/orvelane-calc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One episode made, the others copies of it under their own names: what is measured is reading.
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x360:rate=25 -f lavfi -i sine \
  -f lavfi -i sine=frequency=660 -t 180 -map 0 -map 1 -map 2 -c:v mpeg4 -c:a:0 ac3 -b:a:0 192k \
  -c:a:1 aac -b:a:1 128k made.mkv
mkvmerge -q -o e01.mkv made.mkv
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x360:rate=25 \
  -f lavfi -i anoisesrc=sample_rate=48000 -f lavfi -i anoisesrc=sample_rate=48000 -t 60 \
  -map 0 -map 1 -map 2 -c:v mpeg2video -b:v 14M -minrate 14M -maxrate 14M -bufsize 4M \
  -c:a:0 ac3 -b:a:0 448k -c:a:1 aac -b:a:1 256k e01.ts
for i in 02 03 04 05 06 07 08 09 10; do
  cp e01.mkv "e$i.mkv"
  cp e01.ts "e$i.ts"
done
du -ch e*.ts | tail -1

hyperfine --warmup 3 --runs 30 -N \
  "sh -c 'for f in e*.mkv; do ffprobe -v error -show_entries format=duration \$f; done'" \
  "$calc --disc bd-xl e01.mkv e02.mkv e03.mkv e04.mkv e05.mkv e06.mkv e07.mkv e08.mkv e09.mkv e10.mkv"
hyperfine --warmup 1 --runs 5 -N \
  "sh -c 'for f in e*.ts; do ffmpeg -nostdin -v error -i \$f -map 0:a -c copy -f null -; done'" \
  "$calc --disc bd-xl e01.ts e02.ts e03.ts e04.ts e05.ts e06.ts e07.ts e08.ts e09.ts e10.ts"
