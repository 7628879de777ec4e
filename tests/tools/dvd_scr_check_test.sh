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

# A PES that starts two pictures writes the first one's time stamps only. Its second picture's
# rest, in the next pack, is due a frame (3600 ticks at 25 fps) after the first: on time at 2000
# ticks, late at 5000.
pictures() { # SECOND_PACK_SCR OUT
  "$python" - "$@" <<'PY'
import sys
scr2, out = int(sys.argv[1]), sys.argv[2]
def pack(base, rate=10_080_000 // 400):
    return bytes([0, 0, 1, 0xBA, 0x44 | (base >> 27) & 0x38 | (base >> 28) & 3, base >> 20 & 0xFF,
                  base >> 12 & 0xF8 | 4 | base >> 13 & 3, base >> 5 & 0xFF, base << 3 & 0xF8 | 4,
                  1, rate >> 14 & 0xFF, rate >> 6 & 0xFF, rate << 2 & 0xFC | 3, 0xF8])
def stamp(prefix, t):
    return bytes([prefix << 4 | t >> 29 & 0x0E | 1, t >> 22 & 0xFF, t >> 14 & 0xFE | 1,
                  t >> 7 & 0xFF, t << 1 & 0xFE | 1])
def pes(header, payload):
    body = bytes([0x80, 0xC0 if header else 0, len(header)]) + header + payload
    return bytes([0, 0, 1, 0xE0, len(body) >> 8, len(body) & 0xFF]) + body
sequence = bytes([0, 0, 1, 0xB3, 0x2D, 0x02, 0x40, 0x23, 0xFF, 0xFF, 0xE0, 0x18])
first = pes(stamp(3, 4600) + stamp(1, 1000), sequence + b"\0\0\1\0" + b"\x11" * 200
            + b"\0\0\1\0" + b"\x22" * 200)
second = pes(b"", b"\x22" * 500)
open(out, "wb").write(pack(0) + first + pack(scr2) + second)
PY
}
pictures 2000 "$scratch/in_time.vob"
expect 0 "^stream 0xe0: pes 2 late 0 worst none$" -- tool "$scratch/in_time.vob"
pictures 5000 "$scratch/late.vob"
expect 1 "^stream 0xe0: pes 2 late 1 worst 0.005 s$" -- tool "$scratch/late.vob"

# Not a program stream.
make -f lavfi -i testsrc2=s=64x64 -t 1 -c:v mpeg2video -f mpegts "$scratch/film.ts"
expect 2 "cannot read" -- tool "$scratch/film.ts"
finish
