# SPDX-License-Identifier: MIT
"""Renders the test films into DIR (near-lossless H.264, so that decoding them costs little)."""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from films import FILMS

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def make(f):
    path = os.path.join(out, f["name"] + ".mkv")
    if os.path.exists(path):
        return
    # AC-3 takes frames of 1536 samples, AAC of 1024.
    spf = 1536 if f["audio"] == "ac3" else 1024
    audio = "sine=f=440:samples_per_frame=%d:d=%d,aformat=channel_layouts=stereo" % (spf, f["secs"])
    acodec = ["-c:a", "aac", "-b:a", "128k"] if f["audio"] == "aac" else ["-c:a", "ac3", "-b:a", "192k"]
    cmd = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
           "-filter_complex", f["graph"] + f";{audio}[a]", "-map", "[v]", "-map", "[a]",
           "-t", str(f["secs"]), "-c:v", "libx264", "-preset", "ultrafast", "-crf", "10",
           "-threads", "2", *acodec, path + ".tmp.mkv"]
    subprocess.run(cmd, check=True)
    os.rename(path + ".tmp.mkv", path)
    print("made", path, flush=True)


with ThreadPoolExecutor(int(sys.argv[2]) if len(sys.argv) > 2 else 4) as pool:
    list(pool.map(make, FILMS))
