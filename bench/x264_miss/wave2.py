# SPDX-License-Identifier: MIT
"""Second passes again over the sweep's first passes: asked by the model, then corrected once by
the ratio the first of them missed by. python3 wave2.py WORK SLOTS CORES_PER_SLOT"""
import glob
import json
import os
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

from encode import second_pass

TOOL = os.environ.get("PLAN_TOOL", "/work/x264miss/bin/plan2")


def tool(stats, kbps, s):
    return subprocess.run([TOOL, stats, str(kbps), str(s.get("maxrate", 0)), str(s.get("bufsize", 0))],
                          capture_output=True, text=True, check=True).stdout.split()


def model_ask(stats, target, s):
    return int(round(float(tool(stats, target, s)[7])))


def corrected_ask(stats, target, s, asked, made):
    """Once a second pass is weighed: the share of x264's plan it made is taken to hold at the
    next ask too, and the model asked for the target over that share."""
    planned = float(tool(stats, asked, s)[1])
    return model_ask(stats, target * planned / made, s)


def run(path, cores):
    d = os.path.dirname(path)
    out_path = os.path.join(d, "result2.json")
    if os.path.exists(out_path):
        return
    r = json.load(open(path))
    s = r["setting"]
    target = s["kbps"]
    plain = r["rows"][0]
    try:
        ask_b = model_ask(os.path.join(d, "stats-0.log"), target, s)
        b = plain if ask_b == plain["ask"] else second_pass(s, d, ask_b, cores)
        ask_c = corrected_ask(os.path.join(d, "stats-0.log"), target, s, ask_b, b["made"])
        c = b if ask_c == ask_b else second_pass(s, d, ask_c, cores)
        json.dump(dict(target=target, plain=plain, model=b, corrected=c), open(out_path, "w"), indent=1)
        print("%-48s target %6d plain %+7.2f%% model(ask %6d) %+7.2f%% corrected(ask %6d) %+7.2f%%" % (
            s["id"], target, 100 * (plain["made"] / target - 1), ask_b, 100 * (b["made"] / target - 1),
            ask_c, 100 * (c["made"] / target - 1)), flush=True)
    except Exception as e:
        print("FAILED", s["id"], e, flush=True)


if __name__ == "__main__":
    work, slots, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    free = list(range(slots))
    lock = threading.Lock()

    def job(path):
        with lock:
            slot = free.pop()
        try:
            run(path, f"{slot * per}-{slot * per + per - 1}")
        finally:
            with lock:
                free.append(slot)

    paths = sorted(glob.glob(os.path.join(work, "*", "result.json")),
                   key=lambda p: -os.path.getsize(os.path.join(os.path.dirname(p), "stats-0.log.mbtree")))
    with ThreadPoolExecutor(slots) as pool:
        list(pool.map(job, paths))
