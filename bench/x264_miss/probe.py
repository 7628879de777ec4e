# SPDX-License-Identifier: MIT
"""A cheap measurement instead of the model: the second pass at a faster preset over the first
pass's statistics, its miss taken for the real pass's. python3 probe.py WORK PRESET ID..."""
import json
import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor

from encode import second_pass

work, preset, ids = sys.argv[1], sys.argv[2], sys.argv[3:]


def probe(i, setting_id):
    d = os.path.join(work, setting_id)
    r = json.load(open(os.path.join(d, "result.json")))
    # x264 holds its second pass to the first's weighted prediction.
    zones = r["setting"].get("zones")
    s = dict(r["setting"], preset=preset, zones=(zones + ":" if zones else "") + "weightp=2")
    plain = r["rows"][0]
    start = time.monotonic()
    fast = second_pass(s, d, plain["ask"], f"{2 * i}-{2 * i + 1}")
    took = time.monotonic() - start
    print("%-42s real %+6.2f%%  %s probe %+6.2f%%  (%.0f s)" % (
        setting_id, 100 * (plain["made"] / plain["ask"] - 1), preset,
        100 * (fast["made"] / plain["ask"] - 1), took), flush=True)


with ThreadPoolExecutor(len(ids)) as pool:
    list(pool.map(probe, range(len(ids)), ids))
