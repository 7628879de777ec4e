#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The DVD pack check on program streams made on the spot: a calm film that the muxer sends in time,
# and grain at a fixed fine quantiser, far past the 10.08 Mbit/s the muxer is held to.
# Usage: dvd_scr_check_test.sh PYTHON FFMPEG FFPROBE
. "$(dirname "$0")/tool_test_lib.sh"
python=$1 ffmpeg=$2
tool() { "$python" "$(dirname "$0")/dvd_scr_check.py" "$@"; }
make() { "$ffmpeg" -nostdin -hide_banner -loglevel fatal -y "$@"; }
dvd=(-f dvd -muxrate 10080k -packetsize 2048)

make -f lavfi -i testsrc2=s=720x576:r=25 -f lavfi -i sine -t 4 -c:v mpeg2video -b:v 4000k \
  -maxrate 9000k -bufsize 1835k -c:a ac3 -b:a 192k "${dvd[@]}" "$scratch/calm.vob"
expect 0 "^stream 0xe0: pes [1-9][0-9]* late 0 worst none$" "^stream 0xbd: pes [1-9][0-9]* late 0" \
  "^scr backwards: 0$" -- tool "$scratch/calm.vob"

make -f lavfi -i "color=c=gray:s=720x576:r=25,noise=alls=80:allf=t" -f lavfi -i sine -t 3 \
  -c:v mpeg2video -q:v 2 -c:a ac3 -b:a 192k "${dvd[@]}" "$scratch/grain.vob"
# Some 40 Mbit/s of video through 10.08: the last of it is seconds late.
expect 1 "^stream 0xe0: pes [1-9][0-9]* late [1-9][0-9]* worst ([1-9]|0\.[1-9])[0-9.]* s$" \
  -- tool "$scratch/grain.vob"
expect 1 "^stream 0xe0: .* late [1-9]" -- tool --stream 0xe0 "$scratch/grain.vob"

# The same calm packs, and then packs whose SCR starts over.
cat "$scratch/calm.vob" "$scratch/calm.vob" >"$scratch/twice.vob"
expect 1 "^scr backwards: 1$" -- tool "$scratch/twice.vob"

# Not a program stream.
make -f lavfi -i testsrc2=s=64x64 -t 1 -c:v mpeg2video -f mpegts "$scratch/film.ts"
expect 2 "cannot read" -- tool "$scratch/film.ts"
finish
