# SPDX-License-Identifier: MIT
"""Wall time of a season's films encoded one after another against two or four at once.
Run under taskset to give it fewer cores: taskset -c 0-3 python3 jobs.py FILM... """
import os
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

from encode import run_pass

jobs = int(sys.argv[1])
films = sys.argv[2:]


def two_passes(film):
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=width,height", "-of", "csv=p=0", film], capture_output=True,
                           text=True, check=True).stdout.strip().split(",")
    w, h = int(probe[0]), int(probe[1])
    s = dict(film=film, fps="24000/1001", preset="medium", container="mkv",
             kbps=round(0.1 * w * h * 24000 / 1001 / 1000))
    with tempfile.TemporaryDirectory() as d:
        run_pass(s, s["kbps"], 1, os.path.join(d, "stats"), None, None)
        run_pass(s, s["kbps"], 2, os.path.join(d, "stats"), os.path.join(d, "out.mkv"), None)


load = os.getloadavg()[0]
start = time.monotonic()
with ThreadPoolExecutor(jobs) as pool:
    list(pool.map(two_passes, films))
print("jobs %d cores %d films %d wall %.1f s load %.1f->%.1f" % (
    jobs, len(os.sched_getaffinity(0)), len(films), time.monotonic() - start, load,
    os.getloadavg()[0]), flush=True)
