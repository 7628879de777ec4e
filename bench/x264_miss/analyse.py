# SPDX-License-Identifier: MIT
"""Asked, planned (x264's plan replayed) and made, for every encode of the sweep."""
import glob
import json
import os
import subprocess
import sys

TOOL = os.environ.get("PLAN_TOOL", "/work/x264miss/bin/plan2")


def plan(stats, ask, maxrate, bufsize):
    out = subprocess.run([TOOL, stats, str(ask), str(maxrate), str(bufsize)], capture_output=True,
                         text=True, check=True).stdout.split()
    keys = ["ask", "planned", "predicted", "qp", "qp1", "drop", "frames"]
    return dict(zip(keys, map(float, out)))


def rows(work):
    for path in sorted(glob.glob(os.path.join(work, "*", "result.json"))):
        r = json.load(open(path))
        s = r["setting"]
        stats = os.path.join(os.path.dirname(path), "stats-0.log")
        for row in r["rows"]:
            p = plan(stats, row["ask"], s.get("maxrate", 0), s.get("bufsize", 0))
            yield dict(id=s["id"], name=s["name"], container=s["container"], preset=s["preset"],
                       zones="zones" in s, vbv=bool(s.get("maxrate")), first_ask=s["kbps"],
                       w=s["w"], h=s["h"], fps=s["fps"],
                       made=row["made"], **p)


if __name__ == "__main__":
    all_rows = list(rows(sys.argv[1]))
    json.dump(all_rows, open(sys.argv[2], "w"), indent=1)
    for r in all_rows:
        print("%-48s ask %6d plan %+7.2f%% made %+7.2f%% made/plan %+7.2f%% pred %+7.2f%% qp %5.1f qp1 %5.1f drop %5.1f" % (
            r["id"], r["ask"], 100 * (r["planned"] / r["ask"] - 1), 100 * (r["made"] / r["ask"] - 1),
            100 * (r["made"] / r["planned"] - 1), 100 * (r["made"] / r["predicted"] - 1), r["qp"], r["qp1"], r["drop"]))
