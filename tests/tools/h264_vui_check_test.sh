#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The H.264 timing check on streams made on the spot: x264 told the frame rate and a constant one
# writes its ticks and fixed_frame_rate_flag 1; x264 on a Matroska film's own millisecond time
# base writes a 1 kHz clock that says nothing of the frame rate, and no fixed rate.
# Usage: h264_vui_check_test.sh PYTHON FFMPEG FFPROBE
. "$(dirname "$0")/tool_test_lib.sh"
python=$1 ffmpeg=$2
tool() { "$python" "$(dirname "$0")/h264_vui_check.py" --ffmpeg "$ffmpeg" "$@"; }
make() { "$ffmpeg" -nostdin -hide_banner -loglevel fatal -y "$@"; }

make -f lavfi -i testsrc2=s=128x72:r=24000/1001 -t 2 -c:v libx264 -preset ultrafast \
  -x264-params force-cfr=1 "$scratch/fixed.264"
expect 0 "^time_scale: 48000$" "^num_units_in_tick: 1001$" "^fixed_frame_rate_flag: 1$" \
  "^frame rate: 24000/1001$" -- tool --rate 24000/1001 --fixed "$scratch/fixed.264"
expect 1 "is not 25/1$" -- tool --rate 25 "$scratch/fixed.264"

make -f lavfi -i testsrc2=s=128x72:r=24000/1001 -t 2 -c:v libx264 -preset ultrafast \
  "$scratch/film.mkv"
make -i "$scratch/film.mkv" -c:v libx264 -preset ultrafast -enc_time_base:v -1 "$scratch/ms.mkv"
expect 1 "^time_scale: 2000$" "^num_units_in_tick: 1$" "^fixed_frame_rate_flag: 0$" \
  "is not 24000/1001$" "^fixed_frame_rate_flag is not 1$" \
  -- tool --rate 24000/1001 --fixed "$scratch/ms.mkv"
# Its rate is a rate, and not a fixed one.
expect 0 "^frame rate: 1000/1$" -- tool "$scratch/ms.mkv"

make -f lavfi -i testsrc2=s=64x64 -t 1 -c:v mpeg2video "$scratch/film.mpg"
expect 1 "no H.264 SPS" -- tool "$scratch/film.mpg"
expect 2 "cannot read" -- tool "$scratch/missing.mkv"
finish
