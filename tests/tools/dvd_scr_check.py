#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Does every PES of a DVD's program stream arrive before the decode time it serves?

usage: dvd_scr_check.py [--stream ID] VOB

Reads the MPEG-2 program stream's packs: each pack header's SCR (the time its first byte enters
the player) and program_mux_rate, then the PES packets in it. A PES's last byte arrives at its
pack's SCR plus its end's offset in the pack at the mux rate. It serves the decode time (DTS, or
PTS where there is no DTS) of its own header, or where it has none the last one of its stream
before it: the rest of that access unit. Arriving after that time, it is late.

MPEG video is read by its pictures: a PES header's time stamps belong to the first picture that
starts in it, and a PES can carry the end of one picture and the starts of others, whose times
it does not write. Each picture takes its header's decode time, or where none is written the
one before it plus a frame (by the sequence header's frame rate), and the PES is late where the
last byte of any picture in it arrives after that picture's decode time.

Prints, for each stream (0xe0 video, 0xc0.. MPEG audio, 0xbd private: AC-3, LPCM, subtitles), the
PES, the late ones and the worst lateness; and the SCR steps that go backwards. Exits 1 where a
PES is late or an SCR goes backwards (only --stream's PES count, where given), 2 where the file is
not an MPEG-2 program stream.
"""

import argparse
import sys

PACK = b"\x00\x00\x01\xba"
CLOCK = 90000
# Streams without the MPEG-2 PES header's flags: the program stream map, padding, private 2
# (the DVD's navigation packs), ECM, EMM, the directory, DSM-CC, H.222.1 type E.
NO_PES_HEADER = {0xBC, 0xBE, 0xBF, 0xF0, 0xF1, 0xFF, 0xF2, 0xF8}


class NotProgramStream(Exception):
    pass


def timestamp(data, at):
    """A 33-bit PTS or DTS in 90 kHz ticks, from its five bytes."""
    return (((data[at] >> 1) & 0x07) << 30 | data[at + 1] << 22 | (data[at + 2] >> 1) << 15
            | data[at + 3] << 7 | data[at + 4] >> 1)


def pack_header(data, at):
    """(SCR in 27 MHz ticks, mux rate in bytes per second, the offset after the header)."""
    if data[at + 4] >> 6 != 0b01:
        raise NotProgramStream(f"pack at byte {at} is not MPEG-2's")
    b = data[at + 4:at + 14]
    base = ((b[0] >> 3) & 0x07) << 30 | (b[0] & 0x03) << 28 | b[1] << 20 | (b[2] >> 3) << 15 \
        | (b[2] & 0x03) << 13 | b[3] << 5 | b[4] >> 3
    extension = (b[4] & 0x03) << 7 | b[5] >> 1
    mux_rate = (b[6] << 14 | b[7] << 6 | b[8] >> 2) * 50
    stuffing = b[9] & 0x07
    return base * 300 + extension, mux_rate, at + 14 + stuffing


PICTURE = b"\x00\x00\x01\x00"
SEQUENCE = b"\x00\x00\x01\xb3"
# MPEG-2's frame_rate_code: a frame's length in 90 kHz ticks.
FRAME_TICKS = {1: 3753.75, 2: 3750, 3: 3600, 4: 3003, 5: 3000, 6: 1800, 7: 1501.5, 8: 1500}


class Stream:
    def __init__(self):
        self.pes = 0
        self.late = 0
        self.worst = None  # the worst lateness in 90 kHz ticks, where one was late
        self.deadline = None
        self.tail = b""  # the video's last bytes, for start codes across PES
        self.frame_ticks = None

    def miss(self, lateness):
        """Counts a lateness in ticks; True where it is late."""
        if lateness <= 0:
            return False
        self.worst = max(self.worst or 0, lateness)
        return True


def video_pictures(stream, payload, stamped):
    """The offsets in payload where a picture starts, and the decode time each takes."""
    data = stream.tail + payload
    skip = len(stream.tail)
    at = data.find(SEQUENCE)
    while at >= 0:
        if at + 7 < len(data) and data[at + 7] & 0x0F in FRAME_TICKS:
            stream.frame_ticks = FRAME_TICKS[data[at + 7] & 0x0F]
        at = data.find(SEQUENCE, at + 4)
    starts = []
    at = data.find(PICTURE)
    while at >= 0:
        starts.append(max(at - skip, 0))
        at = data.find(PICTURE, at + 4)
    stream.tail = data[-3:]
    times = []
    for k in range(len(starts)):
        before = times[-1] if times else stream.deadline
        if k == 0 and stamped is not None:
            times.append(stamped)
        elif before is not None and stream.frame_ticks:
            times.append(before + stream.frame_ticks)
        else:
            times.append(before)
    return starts, times


def check(data, streams):
    """Walks the packs; returns the count of SCR steps that go backwards."""
    at = data.find(PACK)
    if at < 0:
        raise NotProgramStream("no pack header")
    backwards = 0
    previous_scr = None
    while at + 14 <= len(data) and data[at:at + 4] == PACK:
        scr, mux_rate, at_packet = pack_header(data, at)
        if mux_rate == 0:
            raise NotProgramStream(f"pack at byte {at} has a mux rate of 0")
        if previous_scr is not None and scr < previous_scr:
            backwards += 1
        previous_scr = scr
        pack_start = at
        at = at_packet
        while at + 6 <= len(data) and data[at:at + 3] == b"\x00\x00\x01" and data[at + 3] != 0xBA:
            stream_id = data[at + 3]
            if stream_id == 0xB9:  # the program end code
                return backwards
            length = data[at + 4] << 8 | data[at + 5]
            end = at + 6 + length
            if stream_id != 0xBB and stream_id not in NO_PES_HEADER:
                stream = streams.setdefault(stream_id, Stream())
                flags = data[at + 7] >> 6
                stamped = None
                if flags & 0b10:
                    stamped = timestamp(data, at + 14 if flags == 0b11 else at + 9)

                def arrival(offset):
                    """When the byte before offset arrives, in 90 kHz ticks, rounded up: a late
                    byte is never called on time."""
                    return (scr + ((offset - pack_start) * 27_000_000 + mux_rate - 1) // mux_rate
                            + 299) // 300

                stream.pes += 1
                late = False
                if 0xE0 <= stream_id <= 0xEF:
                    payload_at = at + 9 + data[at + 8]
                    starts, times = video_pictures(stream, data[payload_at:end], stamped)
                    for start, time in zip(starts, times):
                        # The picture before ends where this one starts.
                        if stream.deadline is not None and start > 0:
                            late |= stream.miss(arrival(payload_at + start) - stream.deadline)
                        stream.deadline = time
                else:
                    if stamped is not None:
                        stream.deadline = stamped
                if stream.deadline is not None:
                    late |= stream.miss(arrival(end) - stream.deadline)
                stream.late += late
            at = end
        if at < len(data) and data[at:at + 4] != PACK:
            found = data.find(PACK, at)
            if found < 0:
                break
            at = found
    return backwards


def main():
    parser = argparse.ArgumentParser(
        description="Each DVD pack's SCR against the decode times of the PES it carries.",
        usage="%(prog)s [--stream ID] VOB")
    parser.add_argument("vob")
    parser.add_argument("--stream", type=lambda text: int(text, 0),
                        help="the one stream whose late PES fail the check (0xe0: the video)")
    args = parser.parse_args()
    try:
        with open(args.vob, "rb") as file:
            data = file.read()
        streams = {}
        backwards = check(data, streams)
    except (OSError, NotProgramStream, IndexError) as error:
        print(f"dvd_scr_check.py: cannot read {args.vob}: {error}", file=sys.stderr)
        return 2
    if not streams:
        print(f"dvd_scr_check.py: {args.vob} has no PES", file=sys.stderr)
        return 2
    failed = backwards > 0
    for stream_id in sorted(streams):
        stream = streams[stream_id]
        worst = "none" if stream.worst is None else f"{stream.worst / CLOCK:.3f} s"
        print(f"stream 0x{stream_id:02x}: pes {stream.pes} late {stream.late} worst {worst}")
        if stream.late and (args.stream is None or args.stream == stream_id):
            failed = True
    print(f"scr backwards: {backwards}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
