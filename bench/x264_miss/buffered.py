# SPDX-License-Identifier: MIT
"""Films that Blu-ray's buffer holds back, at rates near its maxrate: first passes, then the
plain ask, the model's ask and one correction. python3 buffered.py SRC WORK SLOTS CORES_PER_SLOT"""
import math
import os
import sys
import threading
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction

import wave2
from encode import encode
from films import FILMS

src, work, slots, per = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
settings = []
for f in FILMS:
    if "cuts-grain" not in f["name"]:
        continue
    fps = Fraction(f["fps"])
    base = dict(film=os.path.join(src, f["name"] + ".mkv"), name=f["name"], fps=f["fps"],
                frames=round(f["secs"] * float(fps)), w=f["w"], h=f["h"], keyint=math.floor(fps),
                container="m2ts", maxrate=40000, bufsize=30000)
    for preset, kbps in [("veryfast", 20000), ("veryfast", 28000), ("veryfast", 35000), ("medium", 28000)]:
        s = dict(base, preset=preset, kbps=kbps)
        s["id"] = "%s_m2ts_%s_%d" % (f["name"], preset, kbps)
        settings.append(s)
free = list(range(slots))
lock = threading.Lock()


def job(s):
    with lock:
        slot = free.pop()
    try:
        d = os.path.join(work, s["id"])
        cores = f"{slot * per}-{slot * per + per - 1}"
        encode(s, d, cores)
        wave2.run(os.path.join(d, "result.json"), cores)
    finally:
        with lock:
            free.append(slot)


with ThreadPoolExecutor(slots) as pool:
    list(pool.map(job, settings))
