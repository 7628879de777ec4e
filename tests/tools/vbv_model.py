#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A player's video buffer as a leaky bucket: does every picture arrive before it is decoded?

usage: vbv_model.py [--ffprobe FFPROBE] [--initial KBIT] [--cbr] [--max-peak KBPS]
                    MAXRATE_KBPS BUFSIZE_KBIT FILM

The bucket fills at MAXRATE from the stream until it is full (a VBR player stops reading then) and
each picture leaves it whole at its decode time. A picture that finds fewer bits than its own
size underflows. With --cbr the stream keeps coming, and a full bucket overflows instead. The
pictures' sizes and decode times are ffprobe's packets of the first video stream, in decode
order; where a stream has no decode times (an elementary stream), they are one frame apart.
By default the bucket is full at the first decode time, as a player that preloads it finds it.

Prints the counts and the peak bitrate over one second of decode time; exits 1 where a picture
underflowed or overflowed (or the peak exceeds --max-peak), 2 where the film cannot be read.
"""

import argparse
import subprocess
import sys
from fractions import Fraction


def probe(ffprobe, film):
    """The first video stream's pictures: a list of (decode time in seconds, bits)."""
    stream = subprocess.run(
        [ffprobe, "-v", "error", "-select_streams", "v:0", "-show_entries",
         "stream=time_base,avg_frame_rate,r_frame_rate", "-of", "default=noprint_wrappers=1", film],
        check=True, capture_output=True, text=True).stdout
    fields = dict(line.split("=", 1) for line in stream.split("\n") if "=" in line)
    time_base = Fraction(fields["time_base"])
    rate = fields.get("avg_frame_rate", "0/0")
    if rate in ("0/0", "N/A"):
        rate = fields.get("r_frame_rate", "0/0")
    frame = 1 / Fraction(rate) if rate not in ("0/0", "N/A") else None
    packets = subprocess.run(
        [ffprobe, "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=dts,size",
         "-of", "csv=p=0", film],
        check=True, capture_output=True, text=True).stdout
    pictures = []
    for index, line in enumerate(packets.split()):
        dts, size = line.split(",")[:2]
        if dts == "N/A":
            if frame is None:
                raise ValueError("the stream has neither decode times nor a frame rate")
            when = index * frame
        else:
            when = int(dts) * time_base
        pictures.append((when, int(size) * 8))
    return pictures


def one_second_peak(pictures):
    """The most bits decoded in any second that starts at a picture's decode time."""
    peak = 0
    total = 0
    first = 0
    for when, bits in pictures:
        total += bits
        while pictures[first][0] <= when - 1:
            total -= pictures[first][1]
            first += 1
        peak = max(peak, total)
    return peak


def seconds_over(pictures, rate_bits):
    """Whole seconds of decode time [k, k+1) whose pictures add up to more than rate_bits."""
    per_second = {}
    for when, bits in pictures:
        key = int(when - pictures[0][0])
        per_second[key] = per_second.get(key, 0) + bits
    return sum(1 for bits in per_second.values() if bits > rate_bits)


def run_bucket(pictures, rate_bits, size_bits, initial_bits, cbr):
    """Counts of (underflows, overflows) and the worst shortfall in bits."""
    underflows = overflows = 0
    worst = 0
    level = initial_bits
    previous = pictures[0][0]
    for when, bits in pictures:
        level += rate_bits * (when - previous)
        previous = when
        if level > size_bits:
            if cbr:
                overflows += 1
            level = size_bits
        if level < bits:
            underflows += 1
            worst = max(worst, bits - level)
            level = 0
        else:
            level -= bits
    return underflows, overflows, worst


def main():
    parser = argparse.ArgumentParser(
        description="A leaky-bucket model of a player's video buffer.",
        usage="%(prog)s [--ffprobe FFPROBE] [--initial KBIT] [--cbr] [--max-peak KBPS] "
              "MAXRATE_KBPS BUFSIZE_KBIT FILM")
    parser.add_argument("maxrate", type=int, help="the rate the buffer fills at, kbit/s")
    parser.add_argument("bufsize", type=int, help="the buffer's size, kbit")
    parser.add_argument("film")
    parser.add_argument("--ffprobe", default="ffprobe")
    parser.add_argument("--initial", type=int, help="kbit in the buffer at the first decode time")
    parser.add_argument("--cbr", action="store_true", help="the stream never stops coming")
    parser.add_argument("--max-peak", type=int, help="fail where a second's bits exceed this")
    args = parser.parse_args()
    try:
        pictures = probe(args.ffprobe, args.film)
    except (subprocess.CalledProcessError, OSError, ValueError, KeyError) as error:
        print(f"vbv_model.py: cannot read {args.film}: {error}", file=sys.stderr)
        return 2
    if not pictures:
        print(f"vbv_model.py: {args.film} has no video pictures", file=sys.stderr)
        return 2
    rate_bits = args.maxrate * 1000
    size_bits = args.bufsize * 1000
    initial = size_bits if args.initial is None else min(args.initial * 1000, size_bits)
    underflows, overflows, worst = run_bucket(pictures, rate_bits, size_bits, initial, args.cbr)
    peak = one_second_peak(pictures)
    # Each picture holds the screen for its share of the span, the last one too.
    span = (pictures[-1][0] - pictures[0][0]) * len(pictures) / max(len(pictures) - 1, 1)
    total = sum(bits for _, bits in pictures)
    average = total / float(span) / 1000 if span > 0 else 0.0
    print(f"pictures: {len(pictures)}")
    print(f"underflows: {underflows}")
    print(f"overflows: {overflows}" if args.cbr else "overflows: n/a (vbr)")
    print(f"worst shortfall: {float(worst) / 1000:.3f} kbit")
    print(f"average: {average:.0f} kbit/s")
    print(f"peak one-second: {peak / 1000:.0f} kbit/s")
    print(f"seconds over maxrate: {seconds_over(pictures, rate_bits)}")
    failed = underflows or overflows or (args.max_peak is not None and peak > args.max_peak * 1000)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
