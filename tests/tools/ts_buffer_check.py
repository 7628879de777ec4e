#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A transport stream's video as a player's buffer receives it: by the TS's own clock.

usage: ts_buffer_check.py [--bufsize KBIT] TS

Reads 188-byte TS packets, or M2TS's 192-byte ones, and the PES of the PID that carries the PCR
(FFmpeg puts the PCR on the video). Each packet arrives at its place on the PCR's clock, the
stream's bytes rising evenly between two PCRs; its PES payload enters the buffer then, and each
PES (one picture) leaves it whole at its DTS (PTS where it has none). A PES whose last byte
arrives after that time is late: FFmpeg's "dts < pcr, TS is invalid". With --bufsize the buffer
must never hold more than that many kbit (x264's -bufsize, plus what a player adds).

Prints the PES, the late ones and the worst lateness, and the buffer's peak; exits 1 where a PES
is late or the buffer overflows, 2 where the file is not a transport stream.
"""

import argparse
import bisect
import sys

# The framing of a transport stream, 188 bytes or M2TS's 192, is the rate check's.
from ts_rate_check import PCR_HZ, SYNC, TS_PACKET, NotTransportStream, packet_layout


def timestamp(data, at):
    return (((data[at] >> 1) & 0x07) << 30 | data[at + 1] << 22 | (data[at + 2] >> 1) << 15
            | data[at + 3] << 7 | data[at + 4] >> 1)


def read_packets(data, size, sync):
    """The PCR points (packet index, 27 MHz) and the PCR PID's PES: [decode time in 27 MHz,
    payload bytes by packet index, index of the last packet]."""
    clock, pes = [], []
    pcr_pid = None
    for index, at in enumerate(range(sync, len(data) - TS_PACKET + 1, size)):
        if data[at] != SYNC:
            raise NotTransportStream(f"packet {index} has lost its sync byte")
        pid = (data[at + 1] & 0x1F) << 8 | data[at + 2]
        control = data[at + 3] >> 4 & 0x03
        payload = at + 4
        if control & 0x02:
            length = data[at + 4]
            if length and data[at + 5] & 0x10 and pcr_pid in (None, pid):
                pcr_pid = pid
                b = data[at + 6:at + 12]
                base = b[0] << 25 | b[1] << 17 | b[2] << 9 | b[3] << 1 | b[4] >> 7
                clock.append((index, base * 300 + ((b[4] & 0x01) << 8 | b[5])))
            payload = at + 5 + length
        if pid != pcr_pid or not control & 0x01 or payload >= at + TS_PACKET:
            continue
        if data[at + 1] & 0x40:  # a PES starts here
            if data[payload:payload + 3] != b"\x00\x00\x01":
                continue
            flags = data[payload + 7] >> 6
            header = 9 + data[payload + 8]
            when = timestamp(data, payload + (14 if flags == 0b11 else 9)) * 300 if flags & 2 else None
            pes.append([when, [(index, at + TS_PACKET - payload - header)], index])
        elif pes:
            pes[-1][1].append((index, at + TS_PACKET - payload))
            pes[-1][2] = index
    return clock, pes


def main():
    parser = argparse.ArgumentParser(
        description="A TS's video PES against its PCR: late PES and the buffer they fill.",
        usage="%(prog)s [--bufsize KBIT] TS")
    parser.add_argument("ts")
    parser.add_argument("--bufsize", type=int, help="kbit the buffer may hold at most")
    args = parser.parse_args()
    try:
        with open(args.ts, "rb") as file:
            data = file.read()
        size, sync = packet_layout(data)
        clock, pes = read_packets(data, size, sync)
    except (OSError, NotTransportStream, IndexError) as error:
        print(f"ts_buffer_check.py: cannot read {args.ts}: {error}", file=sys.stderr)
        return 2
    if len(clock) < 2 or not pes:
        print(f"ts_buffer_check.py: {args.ts} has too few PCRs or no PES", file=sys.stderr)
        return 2
    indexes = [index for index, _ in clock]
    ticks = [pcr for _, pcr in clock]

    def arrival(index):
        """A packet's time on the PCR's clock, carried on past the first and last PCR."""
        k = min(max(bisect.bisect_right(indexes, index) - 1, 0), len(clock) - 2)
        step = (ticks[k + 1] - ticks[k]) / (indexes[k + 1] - indexes[k])
        return ticks[k] + (index - indexes[k]) * step

    # The buffer: payload in at each packet's time, a picture out at its decode time.
    events = []
    late, worst = 0, 0.0
    timed = [p for p in pes if p[0] is not None]
    for when, parts, last in timed:
        lateness = arrival(last) - when
        if lateness > 0:
            late += 1
            worst = max(worst, lateness)
        for index, payload in parts:
            events.append((arrival(index), 1, payload))
        events.append((when, 0, -sum(payload for _, payload in parts)))
    events.sort()
    level = peak = 0
    for _, _, change in events:
        level += change
        peak = max(peak, level)
    overflow = args.bufsize is not None and peak * 8 > args.bufsize * 1000
    print(f"pes: {len(timed)}")
    print(f"late: {late}")
    print(f"worst late: {worst / PCR_HZ:.3f} s")
    print(f"buffer peak: {peak * 8 / 1000:.0f} kbit")
    return 1 if late or overflow else 0


if __name__ == "__main__":
    sys.exit(main())
