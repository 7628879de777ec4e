# SPDX-License-Identifier: MIT
"""The tables of the note: per encode, the miss of asking the target, asking by the model, and
after one correction; the share that lands in the disc's band. python3 report.py WORK"""
import glob
import json

from analyse import plan
import os
import statistics
import sys

work = sys.argv[1]
MARGIN = 0.3  # % of the disc the plan leaves to the rate control
# The fill lands in 99-100 % where the video misses its target by -0.70 % to +0.30 % (the video
# taken as the whole disc, the strictest case).
LOW, HIGH = -(1 - 0.99 / (1 - MARGIN / 100)) * 100, (1 / (1 - MARGIN / 100) - 1) * 100


def miss(made, target):
    return 100 * (made / target - 1)


rows = []
for path in sorted(glob.glob(os.path.join(work, "*", "result2.json"))):
    r = json.load(open(path))
    s = json.load(open(os.path.join(os.path.dirname(path), "result.json")))["setting"]
    t = r["target"]
    p = plan(os.path.join(os.path.dirname(path), "stats-0.log"), r["model"]["ask"],
             s.get("maxrate", 0), s.get("bufsize", 0))
    # Out of reach, by the model: its best ask plans 2 % short, or at the quantisers' floor.
    reach = p["planned"] >= 0.98 * t and p["qp"] >= 10
    rows.append(dict(id=s["id"], s=s, target=t, reach=reach, plain=miss(r["plain"]["made"], t),
                     model_ask=r["model"]["ask"], model=miss(r["model"]["made"], t),
                     corr_ask=r["corrected"]["ask"], corr=miss(r["corrected"]["made"], t)))


def band(m):
    return LOW <= m <= HIGH


def summary(name, sel):
    if not sel:
        return
    out = [name, str(len(sel))]
    for k in ("plain", "model", "corr"):
        v = [r[k] for r in sel]
        out += ["%+.2f" % min(v), "%+.2f" % statistics.median(v), "%+.2f" % max(v),
                "%d/%d" % (sum(band(x) for x in v), len(v))]
    print("| " + " | ".join(out) + " |")


print("Band for the video's miss: %+.2f %% to %+.2f %%\n" % (LOW, HIGH))
print("| encode | target kbps | plain | model ask | model | corrected ask | corrected | reach |")
print("|---|---|---|---|---|---|---|---|")
for r in rows:
    print("| %s | %d | %+.2f %% | %d | %+.2f %% | %d | %+.2f %% | %s |" % (
        r["id"], r["target"], r["plain"], r["model_ask"], r["model"], r["corr_ask"], r["corr"],
        "yes" if r["reach"] else "**no**"))
print()
print("| class | n | plain min | median | max | in band | model min | median | max | in band | corrected min | median | max | in band |")
print("|---" * 14 + "|")
summary("all", rows)
summary("within reach (by the model)", [r for r in rows if r["reach"]])
summary("out of reach (by the model)", [r for r in rows if not r["reach"]])
rows = [r for r in rows if r["reach"]]
print("| *within reach only, below* |" + " |" * 13)
summary("no buffer", [r for r in rows if not r["s"].get("maxrate")])
summary("Blu-ray buffer", [r for r in rows if r["s"].get("maxrate")])
summary("mkv", [r for r in rows if r["s"]["container"] == "mkv"])
summary("mp4", [r for r in rows if r["s"]["container"] == "mp4"])
summary("m2ts", [r for r in rows if r["s"]["container"] == "m2ts"])
summary("zones", [r for r in rows if "zones" in r["s"]])
for h in (360, 576, 720, 1080):
    summary("%dp" % h, [r for r in rows if r["s"]["h"] == h])
summary("veryfast", [r for r in rows if r["s"]["preset"] == "veryfast"])
summary("medium", [r for r in rows if r["s"]["preset"] == "medium"])
for lo, hi in ((0, 20), (20, 60), (60, 200)):
    summary("%d-%d s" % (lo, hi), [r for r in rows if lo <= r["s"]["frames"] / float(eval(r["s"]["fps"] + ".0" if "/" not in r["s"]["fps"] else r["s"]["fps"])) < hi])
