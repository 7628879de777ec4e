#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks what orvelane-calc --json read from a film against the film's own packets, as ffprobe
lists them: the running time is the span of the video and audio packets rounded up to the whole
second, the audio summed over it is never less than the audio's bytes and no more than a rounding
above. Without audio in the output (it was given), only the running time is checked. A film made
of pieces whose timestamps start again (chained Ogg, joined recordings) or mislead (a clock that
wraps, a glitch) is checked against its pieces' packets: their spans summed, their audio summed.

Usage: film_figures_check.py ORVELANE_JSON EXPECTED_SOURCES FFPROBE_PACKETS_JSON...
EXPECTED_SOURCES: the running time's source, then each audio stream's, comma-separated."""
import json
import math
import sys


def main():
    ours = json.load(open(sys.argv[1]))["film"]
    expected = sys.argv[2].split(",")
    problems = []
    packets, span = [], 0
    for piece in sys.argv[3:]:
        its = json.load(open(piece))["packets"]
        packets += its
        # Packets an edit list discards (an encoder's priming) are not played.
        played = [p for p in its if "pts_time" in p and "D" not in p.get("flags", "")
                  and p["codec_type"] in ("video", "audio")]
        start = min(float(p["pts_time"]) for p in played)
        span += max(float(p["pts_time"]) + float(p.get("duration_time", 0)) for p in played) - start
    seconds = ours["runningTimeSeconds"]
    if seconds < span - 1e-6:
        problems.append(f"running time {seconds} s is shorter than the packets' {span:.3f} s")
    if seconds > math.ceil(span - 1e-6):
        problems.append(f"running time {seconds} s is a second above the packets' {span:.3f} s")
    if "audio" not in ours:
        expected = expected[:1]
        ours["audio"] = []
        packets = []

    audio_bits = 8 * sum(int(p["size"]) for p in packets if p["codec_type"] == "audio")
    kbps = ours.get("audioKbps", 0)
    if kbps * 1000 * seconds < audio_bits:
        problems.append(f"{kbps} Kbps over {seconds} s holds less than the audio's {audio_bits} bits")
    if audio_bits and kbps > math.ceil(audio_bits / span / 1000) + 1:
        problems.append(f"{kbps} Kbps is well above the audio's {audio_bits / span / 1000:.3f} Kbps")

    sources = [ours["runningTimeFrom"]] + [stream["from"] for stream in ours["audio"]]
    if sources != expected:
        problems.append(f"figures from {sources}, expected {expected}")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


sys.exit(main())
