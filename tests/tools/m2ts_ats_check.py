#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An M2TS's arrival time stamps: do they rise with the clock, wrapping only at their 30 bits?

usage: m2ts_ats_check.py [--limit KBPS] M2TS

Each 192-byte source packet starts with a 4-byte TP_extra_header whose low 30 bits are the
packet's arrival time stamp (ATS) on a 27 MHz clock. From one packet to the next the stamp
either rises or wraps past 2^30 (about every 39.8 s) to a small value; a step that lands lower
than it started, by less than half the stamp's range, is a step back. The stamps, wraps undone,
also give the rate the packets arrive at: the most in any one second, at 188 bytes a packet.

Prints the steps, those that go back, the wraps and the peak arrival rate; exits 1 where a step
goes back (or the peak exceeds --limit), 2 where the file is not an M2TS.
"""

import argparse
import sys

SOURCE_PACKET = 192
ATS_RANGE = 1 << 30
ATS_HZ = 27_000_000


def main():
    parser = argparse.ArgumentParser(
        description="An M2TS's arrival time stamps: steps back, wraps and arrival rate.",
        usage="%(prog)s [--limit KBPS] M2TS")
    parser.add_argument("m2ts")
    parser.add_argument("--limit", type=int, help="kbit/s no second of arrivals may exceed")
    args = parser.parse_args()
    try:
        with open(args.m2ts, "rb") as file:
            data = file.read()
    except OSError as error:
        print(f"m2ts_ats_check.py: cannot read {args.m2ts}: {error}", file=sys.stderr)
        return 2
    count = len(data) // SOURCE_PACKET
    if count < 2 or any(data[i * SOURCE_PACKET + 4] != 0x47 for i in range(min(count, 3))):
        print(f"m2ts_ats_check.py: {args.m2ts} is not an M2TS of 192-byte packets",
              file=sys.stderr)
        return 2
    backwards = wraps = 0
    worst_back = 0
    arrivals = []  # the stamps with their wraps undone
    previous = None
    offset = 0
    for at in range(0, count * SOURCE_PACKET, SOURCE_PACKET):
        if data[at + 4] != 0x47:
            print(f"m2ts_ats_check.py: packet {at // SOURCE_PACKET} has lost its sync byte",
                  file=sys.stderr)
            return 2
        ats = int.from_bytes(data[at:at + 4], "big") & (ATS_RANGE - 1)
        if previous is not None and ats < previous:
            if (ats - previous) % ATS_RANGE < ATS_RANGE // 2:
                wraps += 1
                offset += ATS_RANGE
            else:
                backwards += 1
                worst_back = max(worst_back, previous - ats)
        previous = ats
        arrivals.append(offset + ats)
    # The busiest second of arrivals, over the rising stretches; a step back only shortens one.
    peak = 0
    first = 0
    for last, when in enumerate(arrivals):
        if when < arrivals[max(last - 1, 0)]:
            first = last
        while arrivals[first] <= when - ATS_HZ:
            first += 1
        peak = max(peak, last - first + 1)
    span = (arrivals[-1] - arrivals[0]) / ATS_HZ
    print(f"steps: {count - 1}")
    print(f"backwards: {backwards}")
    print(f"worst step back: {worst_back / ATS_HZ:.6f} s")
    print(f"wraps: {wraps}")
    print(f"span: {span:.3f} s")
    print(f"peak arrival one-second: {peak * 188 * 8 / 1000:.0f} kbit/s")
    failed = backwards > 0 or (args.limit is not None and peak * 188 * 8 > args.limit * 1000)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
