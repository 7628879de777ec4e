#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The TS rate check on streams made on the spot, in 188- and 192-byte packets: a multiplex held to
# its -muxrate, and the same film muxed as it comes, where a burst of grain after a calm start
# takes the busiest second far past its average.
# Usage: ts_rate_check_test.sh PYTHON FFMPEG FFPROBE
. "$(dirname "$0")/tool_test_lib.sh"
python=$1 ffmpeg=$2
tool() { "$python" "$(dirname "$0")/ts_rate_check.py" "$@"; }
make() { "$ffmpeg" -nostdin -hide_banner -loglevel fatal -y "$@"; }

# Two calm seconds, then one of grain, at a fixed quantiser.
make -f lavfi -i testsrc2=s=352x288:r=25:d=2 -f lavfi -i \
  "color=c=gray:s=352x288:r=25:d=1,noise=alls=80:allf=t" -filter_complex "[0][1]concat" \
  -c:v mpeg2video -q:v 2 -g 12 "$scratch/burst.mpg"
for mode in 0 1; do
  held="$scratch/held-$mode.ts" free="$scratch/free-$mode.ts"
  make -i "$scratch/burst.mpg" -c copy -f mpegts -mpegts_m2ts_mode $mode -muxrate 40000k "$held"
  make -i "$scratch/burst.mpg" -c copy -f mpegts -mpegts_m2ts_mode $mode "$free"
  size=$((188 + mode * 4))
  # Held to 40 Mbit/s, every second is 40,000 kbit/s give or take a packet.
  expect 0 "^packet size: $size$" "^pcr backwards: 0$" "^average: 40000 kbit/s$" \
    "^peak one-second: 400[0-2][0-9] kbit/s" -- tool --limit 40030 "$held"
  expect 1 "^peak one-second: 400[0-2][0-9] kbit/s" -- tool --limit 39000 "$held"
  # As it comes, the second of grain is some 28 Mbit/s, against an average near 11.
  expect 1 "^average: 1[0-2][0-9]{3} kbit/s$" "^peak one-second: 2[5-9][0-9]{3} kbit/s" \
    -- tool --limit 20000 "$free"
  expect 0 "^pcr backwards: 0$" -- tool --limit 35000 "$free"
done

# Two streams end to end: the clock starts over once.
cat "$scratch/held-0.ts" "$scratch/held-0.ts" >"$scratch/twice.ts"
expect 1 "^pcr backwards: 1$" "^average: 40000 kbit/s$" -- tool "$scratch/twice.ts"
expect 2 "cannot read" -- tool "$scratch/burst.mpg"
finish
