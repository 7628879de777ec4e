# SPDX-License-Identifier: MIT
"""The sweep: every film at several bitrates, presets, with and without Blu-ray's buffer, with
zones. python3 sweep.py SRC WORK SLOTS CORES_PER_SLOT"""
import json
import math
import os
import sys
import threading
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction

from encode import encode
from films import FILMS

src, work, slots, per = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])


def settings():
    out = []
    for f in FILMS:
        fps = Fraction(f["fps"])
        pixels = f["w"] * f["h"] * float(fps)
        frames = round(f["secs"] * float(fps))
        base = dict(film=os.path.join(src, f["name"] + ".mkv"), name=f["name"], fps=f["fps"],
                    frames=frames, w=f["w"], h=f["h"], keyint=math.floor(fps))
        cont = "mp4" if f["audio"] == "aac" and f["h"] != 1080 else "mkv"
        for preset, bpp in [("veryfast", 0.03), ("veryfast", 0.1), ("veryfast", 0.3),
                            ("medium", 0.03), ("medium", 0.1)]:
            out.append(dict(base, preset=preset, container=cont, bpp=bpp,
                            kbps=max(50, round(bpp * pixels / 1000))))
        # Credits: the last sixth at a third of the main part's bitrate.
        start = frames - frames // 6
        main = round(0.1 * pixels / 1000)
        avg = round((main * start + main / 3 * (frames - start)) / frames)
        out.append(dict(base, preset="veryfast", container="mkv", bpp=0.1, kbps=avg,
                        zones=f"zones={start},{frames},b=0.333333"))
        if f["h"] >= 576:
            rates = [10000, 25000, 34000] if f["h"] >= 720 else [8000, 25000]
            for r in rates:
                out.append(dict(base, preset="veryfast", container="m2ts", kbps=r, maxrate=40000,
                                bufsize=30000))
            out.append(dict(base, preset="medium", container="m2ts", kbps=25000, maxrate=40000,
                            bufsize=30000))
    for s in out:
        s["id"] = "%s_%s_%s_%d%s" % (s["name"], s["container"], s["preset"], s["kbps"],
                                     "_zones" if "zones" in s else "")
    # Largest first.
    out.sort(key=lambda s: -s["w"] * s["h"] * s["frames"] * (3 if s["preset"] == "medium" else 1))
    return out


free = list(range(slots))
lock = threading.Lock()


def job(s):
    with lock:
        slot = free.pop()
    try:
        cores = f"{slot * per}-{slot * per + per - 1}"
        r = encode(s, os.path.join(work, s["id"]), cores)
        row = r["rows"][0]
        print("%-50s ask %6d made %9.1f %+6.2f%%" % (s["id"], row["ask"], row["made"],
                                                    100 * (row["made"] / row["ask"] - 1)), flush=True)
    except Exception as e:  # keep the sweep going
        print("FAILED", s["id"], e, flush=True)
    finally:
        with lock:
            free.append(slot)


if __name__ == "__main__":
    all_settings = settings()
    print(len(all_settings), "settings", flush=True)
    json.dump(all_settings, open(os.path.join(work, "settings.json"), "w"), indent=1)
    with ThreadPoolExecutor(slots) as pool:
        list(pool.map(job, all_settings))
