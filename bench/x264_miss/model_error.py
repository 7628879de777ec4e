# SPDX-License-Identifier: MIT
"""The model's error: x264's plan replayed against what each second pass made, every ask of
the sweep's second passes counted once. python3 model_error.py WORK"""
import glob
import json
import os
import statistics
import sys

from analyse import plan

work = sys.argv[1]
points = {}
for path in glob.glob(os.path.join(work, "*", "result2.json")):
    d = os.path.dirname(path)
    s = json.load(open(os.path.join(d, "result.json")))["setting"]
    r = json.load(open(path))
    for k in ("plain", "model", "corrected"):
        points[(d, r[k]["ask"])] = (s, r[k]["made"])

rows = []
for (d, ask), (s, made) in points.items():
    p = plan(os.path.join(d, "stats-0.log"), ask, s.get("maxrate", 0), s.get("bufsize", 0))
    rows.append(dict(s=s, ask=ask, made=made, plan=p["planned"], qp=p["qp"],
                     err=100 * (made / p["planned"] - 1), plain=100 * (made / ask - 1)))


def line(name, sel):
    if not sel:
        return
    e = sorted(abs(r["err"]) for r in sel)
    p = sorted(abs(r["plain"]) for r in sel)
    print("| %s | %d | %.2f | %.2f | %.2f | %.2f | %+.2f … %+.2f |" % (
        name, len(sel), statistics.median(p), p[-1], statistics.median(e), e[-1],
        min(r["err"] for r in sel), max(r["err"] for r in sel)))


print("| second passes | n | \\|made − asked\\| median % | max % | \\|made − plan\\| median % | max % | made − plan, range % |")
print("|---|---|---|---|---|---|---|")
buf = lambda r: bool(r["s"].get("maxrate"))
line("all", rows)
line("no buffer, plan QP ≥ 10", [r for r in rows if not buf(r) and r["qp"] >= 10])
line("no buffer, plan QP < 10", [r for r in rows if not buf(r) and r["qp"] < 10])
line("Blu-ray buffer, plan QP ≥ 10", [r for r in rows if buf(r) and r["qp"] >= 10])
line("Blu-ray buffer, plan QP < 10", [r for r in rows if buf(r) and r["qp"] < 10])
line("Blu-ray buffer, plan ≥ 1 % short of the ask", [r for r in rows if buf(r) and r["plan"] < 0.99 * r["ask"]])
