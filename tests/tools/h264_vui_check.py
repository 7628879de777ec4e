#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An H.264 stream's VUI timing: is it the frame rate's, and fixed?

usage: h264_vui_check.py [--ffmpeg FFMPEG] [--rate NUM/DEN] [--fixed] FILM

Reads every SPS's timing_info (num_units_in_tick, time_scale, fixed_frame_rate_flag) from the
lines of FFmpeg's trace_headers bitstream filter. A frame lasts two ticks, so the timing's frame
rate is time_scale / (2 * num_units_in_tick). With --rate it must be that rate; with --fixed,
fixed_frame_rate_flag must be 1; and every SPS must say the same.

Prints the fields; exits 1 where a check fails or no SPS has timing, 2 where FFmpeg cannot read
the film.
"""

import argparse
import re
import subprocess
import sys
from fractions import Fraction

FIELDS = ("timing_info_present_flag", "num_units_in_tick", "time_scale", "fixed_frame_rate_flag")
# "[trace_headers @ 0x...] 92   num_units_in_tick   0000...01111101001 = 1001"
LINE = re.compile(r"\]\s+\d+\s+(\w+)\s+[01]+ = (\d+)$")


def sps_timings(ffmpeg, film):
    """Each SPS's timing fields, in stream order."""
    trace = subprocess.run(
        [ffmpeg, "-nostdin", "-hide_banner", "-i", film, "-map", "0:v:0", "-c:v", "copy",
         "-bsf:v", "trace_headers", "-f", "null", "-"],
        capture_output=True, text=True, errors="replace")
    if trace.returncode != 0:
        raise ValueError(trace.stderr.strip().splitlines()[-1] if trace.stderr else "ffmpeg failed")
    timings = []
    for line in trace.stderr.splitlines():
        if "Sequence Parameter Set" in line:
            timings.append({})
            continue
        match = LINE.search(line)
        if match and timings and match.group(1) in FIELDS and match.group(1) not in timings[-1]:
            timings[-1][match.group(1)] = int(match.group(2))
    return timings


def main():
    parser = argparse.ArgumentParser(
        description="An H.264 stream's VUI timing against a frame rate.",
        usage="%(prog)s [--ffmpeg FFMPEG] [--rate NUM/DEN] [--fixed] FILM")
    parser.add_argument("film")
    parser.add_argument("--ffmpeg", default="ffmpeg")
    parser.add_argument("--rate", type=Fraction, help="the frame rate the timing must give")
    parser.add_argument("--fixed", action="store_true", help="fixed_frame_rate_flag must be 1")
    args = parser.parse_args()
    try:
        timings = sps_timings(args.ffmpeg, args.film)
    except (OSError, ValueError) as error:
        print(f"h264_vui_check.py: cannot read {args.film}: {error}", file=sys.stderr)
        return 2
    if not timings:
        print(f"h264_vui_check.py: {args.film} has no H.264 SPS", file=sys.stderr)
        return 1
    first = timings[0]
    for name in FIELDS:
        print(f"{name}: {first.get(name, 'absent')}")
    print(f"sps: {len(timings)}")
    failed = False
    if any(timing != first for timing in timings):
        print("the SPS do not all say the same timing")
        failed = True
    if not first.get("timing_info_present_flag") or not first.get("num_units_in_tick"):
        print("no timing info")
        return 1
    rate = Fraction(first["time_scale"], 2 * first["num_units_in_tick"])
    print(f"frame rate: {rate.numerator}/{rate.denominator}")
    if args.rate is not None and rate != args.rate:
        print(f"the timing's frame rate is not {args.rate.numerator}/{args.rate.denominator}")
        failed = True
    if args.fixed and first.get("fixed_frame_rate_flag") != 1:
        print("fixed_frame_rate_flag is not 1")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
