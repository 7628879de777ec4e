#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The TS buffer check on streams made on the spot: a film muxed at a rate above its video's, whose
# pictures all arrive before their decode times, and the same film squeezed through 1 Mbit/s,
# where FFmpeg warns "dts < pcr" and the pictures arrive seconds late.
# Usage: ts_buffer_check_test.sh PYTHON FFMPEG FFPROBE
. "$(dirname "$0")/tool_test_lib.sh"
python=$1 ffmpeg=$2
tool() { "$python" "$(dirname "$0")/ts_buffer_check.py" "$@"; }
make() { "$ffmpeg" -nostdin -hide_banner -loglevel fatal -y "$@"; }

make -f lavfi -i testsrc2=s=352x288:r=25 -t 3 -c:v mpeg2video -b:v 4000k -maxrate 6000k \
  -bufsize 1835k "$scratch/film.mpg"
for mode in 0 1; do
  make -i "$scratch/film.mpg" -c copy -f mpegts -mpegts_m2ts_mode $mode -muxrate 8000k \
    "$scratch/held-$mode.ts"
  make -i "$scratch/film.mpg" -c copy -f mpegts -mpegts_m2ts_mode $mode -muxrate 1000k \
    "$scratch/squeezed-$mode.ts"
  expect 0 "^pes: 75$" "^late: 0$" "^buffer peak: [1-9][0-9]* kbit$" -- tool "$scratch/held-$mode.ts"
  # The buffer holds what the muxer sent ahead: more than a picture, so not within 100 kbit.
  expect 1 "^late: 0$" -- tool --bufsize 100 "$scratch/held-$mode.ts"
  # Some 6,800 kbit through 1,000 kbit/s: the last pictures come seconds after their time.
  expect 1 "^pes: 75$" "^late: [1-9][0-9]*$" "^worst late: [1-9]\.[0-9]+ s$" \
    -- tool "$scratch/squeezed-$mode.ts"
done
expect 2 "cannot read" -- tool "$scratch/film.mpg"
finish
