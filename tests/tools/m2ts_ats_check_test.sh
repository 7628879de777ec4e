#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The M2TS arrival time stamps on streams made on the spot: muxed at a -muxrate they rise with the
# clock and wrap once in 45 seconds; muxed as they come, FFmpeg stamps them from the file's bytes
# at a rate of 1 bit/s, and they jump about.
# Usage: m2ts_ats_check_test.sh PYTHON FFMPEG FFPROBE
. "$(dirname "$0")/tool_test_lib.sh"
python=$1 ffmpeg=$2
tool() { "$python" "$(dirname "$0")/m2ts_ats_check.py" "$@"; }
make() { "$ffmpeg" -nostdin -hide_banner -loglevel fatal -y "$@"; }

make -f lavfi -i testsrc2=s=64x64:r=25 -t 45 -c:v mpeg2video -b:v 100k "$scratch/small.mpg"
make -i "$scratch/small.mpg" -c copy -f mpegts -mpegts_m2ts_mode 1 -muxrate 300k "$scratch/held.m2ts"
make -i "$scratch/small.mpg" -c copy -f mpegts -mpegts_m2ts_mode 1 "$scratch/free.m2ts"

# 2^30 ticks of 27 MHz are 39.77 s: one wrap, and 300 kbit/s a second of arrivals.
expect 0 "^backwards: 0$" "^wraps: 1$" "^span: 4[4-6]\.[0-9]+ s$" \
  "^peak arrival one-second: 30[0-9] kbit/s$" -- tool --limit 310 "$scratch/held.m2ts"
expect 1 "^backwards: 0$" "^peak arrival one-second: 30[0-9] kbit/s$" \
  -- tool --limit 250 "$scratch/held.m2ts"
expect 1 "^backwards: [1-9][0-9]*$" -- tool "$scratch/free.m2ts"

# The same stamps, with one packet's set back by 10 ms: some 5 ms before the packet ahead of it.
"$python" - "$scratch/held.m2ts" "$scratch/back.m2ts" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = 192 * 1000
ats = int.from_bytes(data[at:at + 4], "big")
stamp = (ats & 0x3FFFFFFF) - 270000
data[at:at + 4] = ((ats & 0xC0000000) | stamp).to_bytes(4, "big")
open(sys.argv[2], "wb").write(data)
PY
expect 1 "^backwards: 1$" "^worst step back: 0\.00[45][0-9]* s$" "^wraps: 1$" \
  -- tool "$scratch/back.m2ts"

make -i "$scratch/small.mpg" -c copy -t 1 -f mpegts -mpegts_m2ts_mode 0 "$scratch/plain.ts"
expect 2 "not an M2TS" -- tool "$scratch/plain.ts"
finish
