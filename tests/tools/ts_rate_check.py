#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A transport stream's rate by its own clock: the most bytes it carries in any one second.

usage: ts_rate_check.py [--limit KBPS] TS

Reads 188-byte TS packets, or the 192-byte packets of an M2TS (told apart by their sync bytes),
and the PCR of the first PID that carries one. Between two PCRs the packets arrive at an even
rate, so the stream's bytes are a piecewise-linear function of its clock, and the busiest second
starts or ends on a PCR. The rate counts 188 bytes a packet, as a TS's rate does.

Prints the average, the peak one-second window and where it starts, and the PCR steps that go
backwards; exits 1 where the peak exceeds --limit (48000 for Blu-ray) or a PCR goes backwards,
2 where the file is not a transport stream.
"""

import argparse
import bisect
import sys

SYNC = 0x47
TS_PACKET = 188
PCR_HZ = 27_000_000


class NotTransportStream(Exception):
    pass


def packet_layout(data):
    """(packet size, offset of the sync byte in a packet): 188 and 0, or M2TS's 192 and 4."""
    for size, sync in ((TS_PACKET, 0), (192, 4)):
        if len(data) >= size * 3 and all(data[sync + size * i] == SYNC for i in range(3)):
            return size, sync
    raise NotTransportStream("no sync bytes at 188 or 192 bytes apart")


def pcrs(data, size, sync):
    """The PCR PID's clock: a list of (packet index, PCR in 27 MHz ticks)."""
    found = []
    pcr_pid = None
    for index, at in enumerate(range(sync, len(data) - TS_PACKET + 1, size)):
        if data[at] != SYNC:
            raise NotTransportStream(f"packet {index} has lost its sync byte")
        if not data[at + 3] & 0x20 or data[at + 4] == 0 or not data[at + 5] & 0x10:
            continue
        pid = (data[at + 1] & 0x1F) << 8 | data[at + 2]
        if pcr_pid is None:
            pcr_pid = pid
        elif pid != pcr_pid:
            continue
        b = data[at + 6:at + 12]
        base = b[0] << 25 | b[1] << 17 | b[2] << 9 | b[3] << 1 | b[4] >> 7
        found.append((index, base * 300 + ((b[4] & 0x01) << 8 | b[5])))
    return found


def peak_window(run):
    """The most bits in one second of a rising run of PCRs: (bits, start in seconds)."""
    times = [pcr / PCR_HZ for _, pcr in run]
    bits = [index * TS_PACKET * 8 for index, _ in run]

    def bits_at(when):
        k = bisect.bisect_right(times, when) - 1
        if k >= len(times) - 1:
            return bits[-1]
        share = (when - times[k]) / (times[k + 1] - times[k])
        return bits[k] + share * (bits[k + 1] - bits[k])

    if times[-1] - times[0] <= 1:
        # Shorter than a second: all of it, as a rate.
        span = times[-1] - times[0]
        return ((bits[-1] - bits[0]) / span if span > 0 else 0), times[0]
    best = (0, times[0])
    for when in times:
        for start in (when, when - 1):
            if times[0] <= start and start + 1 <= times[-1]:
                window = bits_at(start + 1) - bits_at(start)
                if window > best[0]:
                    best = (window, start)
    return best


def rising_runs(clock):
    """The PCRs cut where one goes backwards; and how many did."""
    runs, backwards = [[clock[0]]], 0
    for point in clock[1:]:
        if point[1] <= runs[-1][-1][1]:
            backwards += 1
            runs.append([point])
        else:
            runs[-1].append(point)
    return [run for run in runs if len(run) > 1], backwards


def main():
    parser = argparse.ArgumentParser(
        description="A TS's rate by its PCR over one-second windows.",
        usage="%(prog)s [--limit KBPS] TS")
    parser.add_argument("ts")
    parser.add_argument("--limit", type=int, help="kbit/s no second may exceed")
    args = parser.parse_args()
    try:
        with open(args.ts, "rb") as file:
            data = file.read()
        size, sync = packet_layout(data)
        clock = pcrs(data, size, sync)
    except (OSError, NotTransportStream) as error:
        print(f"ts_rate_check.py: cannot read {args.ts}: {error}", file=sys.stderr)
        return 2
    if len(clock) < 2:
        print(f"ts_rate_check.py: {args.ts} has fewer than two PCRs", file=sys.stderr)
        return 2
    runs, backwards = rising_runs(clock)
    peak, start = max((peak_window(run) for run in runs), key=lambda found: found[0],
                      default=(0, 0))
    seconds = sum((run[-1][1] - run[0][1]) / PCR_HZ for run in runs)
    packets = sum(run[-1][0] - run[0][0] for run in runs)
    average = packets * TS_PACKET * 8 / seconds / 1000 if seconds > 0 else 0
    print(f"packet size: {size}")
    print(f"pcrs: {len(clock)}")
    print(f"pcr backwards: {backwards}")
    print(f"average: {average:.0f} kbit/s")
    print(f"peak one-second: {peak / 1000:.0f} kbit/s at {start:.3f} s")
    failed = backwards > 0 or (args.limit is not None and peak > args.limit * 1000)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
