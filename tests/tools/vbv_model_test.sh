#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The leaky-bucket model on streams made on the spot: raw pictures of a known size, whose counts
# follow by hand, and MPEG-2 that a calm film keeps within the buffer and a grainy one does not.
# Usage: vbv_model_test.sh PYTHON FFMPEG FFPROBE
. "$(dirname "$0")/tool_test_lib.sh"
python=$1 ffmpeg=$2 ffprobe=$3
tool() { "$python" "$(dirname "$0")/vbv_model.py" --ffprobe "$ffprobe" "$@"; }
make() { "$ffmpeg" -nostdin -hide_banner -loglevel fatal -y "$@"; }

# 50 pictures of 64x64 4:2:0, 6144 bytes (49.152 kbit) each, 25 a second: 1228.8 kbit/s.
make -f lavfi -i color=c=gray:s=64x64:r=25 -frames:v 50 -c:v rawvideo -pix_fmt yuv420p \
  "$scratch/raw.nut"
# Filled at 1229 kbit/s the bucket keeps up; at 1228 it loses 0.032 kbit a picture from a full 50,
# and the 28th picture (50 - 27 * 0.032 < 49.152) is the first of 23 that find too little.
expect 0 "^pictures: 50$" "^underflows: 0$" "^peak one-second: 1229 kbit/s$" \
  "^average: 1229 kbit/s$" -- tool 1229 50 "$scratch/raw.nut"
expect 1 "^underflows: 23$" "^seconds over maxrate: 2$" "^worst shortfall: 0.032 kbit$" -- tool 1228 50 "$scratch/raw.nut"
# Where the stream never stops, 52 kbit a picture into a bucket of 60 spills from the second on.
expect 1 "^overflows: 49$" "^underflows: 0$" -- tool --cbr 1300 60 "$scratch/raw.nut"
expect 0 "^overflows: n/a" -- tool 1300 60 "$scratch/raw.nut"
# Empty at the start, the first picture cannot be whole.
expect 1 "^underflows: 50$" -- tool --initial 0 1228 50 "$scratch/raw.nut"
expect 1 "^peak one-second: 1229 kbit/s$" -- tool --max-peak 1200 1229 50 "$scratch/raw.nut"

# MPEG-2 in a program stream (decode times) and bare (one frame apart): a calm film within its
# -maxrate and -bufsize, and grain at a fixed fine quantiser that no 3 Mbit/s buffer holds.
make -f lavfi -i testsrc2=s=352x288:r=25 -t 3 -c:v mpeg2video -b:v 1500k -maxrate 3000k \
  -bufsize 1835k "$scratch/calm.mpg"
make -i "$scratch/calm.mpg" -c copy -f mpeg2video "$scratch/calm.m2v"
make -f lavfi -i "color=c=gray:s=352x288:r=25,noise=alls=80:allf=t" -t 3 -c:v mpeg2video \
  -q:v 2 "$scratch/grain.mpg"
make -i "$scratch/grain.mpg" -c copy -f mpeg2video "$scratch/grain.m2v"
for film in calm.mpg calm.m2v; do
  expect 0 "^pictures: 75$" "^underflows: 0$" -- tool 3000 1835 "$scratch/$film"
done
for film in grain.mpg grain.m2v; do
  expect 1 "^pictures: 75$" "^underflows: [1-9][0-9]*$" "^seconds over maxrate: [1-3]$" \
    -- tool 3000 1835 "$scratch/$film"
  # The same pictures in a buffer large enough for them.
  expect 0 "^underflows: 0$" -- tool 200000 100000 "$scratch/$film"
done

# The busy film the measurements use, every kind of scene and its cuts, at a small size.
bash "$(dirname "$0")/busy_film.sh" "$ffmpeg" "$scratch/busy.nut" 128 96 25 6 1
expect 0 "^pictures: 150$" "^underflows: 0$" -- tool 100000 10000 "$scratch/busy.nut"

expect 2 "cannot read" -- tool 9800 1835 "$scratch/missing.mpg"
finish
