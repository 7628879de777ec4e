# SPDX-License-Identifier: MIT
"""Two-pass x264 through ffmpeg with orvelane-encode's arguments; records asked against made."""
import json
import os
import shutil
import subprocess
from fractions import Fraction


def probe(path):
    """The video stream's packets: their count and their bytes."""
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "packet=size", "-of", "default=nw=1:nk=1", path], capture_output=True, text=True,
                         check=True).stdout.split()
    return len(out), sum(int(s) for s in out)


def video_args(s, kbps):
    a = ["-c:v", "libx264", "-preset", s["preset"], "-b:v", f"{kbps}k"]
    params = s.get("zones", "")
    if s["container"] == "m2ts":
        params += (":" if params else "") + f"bluray-compat=1:slices=4:keyint={s['keyint']}:b-pyramid=strict"
        a += ["-level", "4.1", "-pix_fmt", "yuv420p"]
    if params:
        a += ["-x264-params", params]
    if s.get("maxrate"):
        a += ["-maxrate", f"{s['maxrate']}k", "-bufsize", f"{s['bufsize']}k"]
    return a


def fmt_args(container):
    return {"mkv": ["-f", "matroska"], "mp4": ["-f", "mp4"],
            "m2ts": ["-f", "mpegts", "-mpegts_m2ts_mode", "1"]}[container]


def run_pass(s, kbps, pass_no, log_prefix, out_path, cores):
    cmd = ["taskset", "-c", cores] if cores else []
    cmd += ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "warning", "-y", "-i", s["film"],
            "-map", "0:v:0"]
    if pass_no == 2 and s.get("audio", True):
        cmd += ["-map", "0:a:0"]
    cmd += video_args(s, kbps)
    cmd += ["-fps_mode", "passthrough", "-enc_time_base:v", "-1", "-pass", str(pass_no),
            "-passlogfile", log_prefix]
    if pass_no == 1:
        cmd += ["-an", "-sn", "-f", "null", "-"]
    else:
        cmd += ["-c:a", "copy"] + fmt_args(s["container"]) + [out_path]
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(" ".join(cmd) + "\n" + r.stderr[-2000:])
    return r.stderr


def made_kbps(path, fps):
    frames, size = probe(path)
    return frames, size * 8 / 1000 / (frames / float(Fraction(fps)))


def encode(s, workdir, cores):
    """Pass 1 at s['kbps'], pass 2 at each of s['asks'] (default the same)."""
    os.makedirs(workdir, exist_ok=True)
    prefix = os.path.join(workdir, "stats")
    res_path = os.path.join(workdir, "result.json")
    if os.path.exists(res_path):
        return json.load(open(res_path))
    run_pass(s, s["kbps"], 1, prefix, None, cores)
    rows = []
    for ask in s.get("asks", [s["kbps"]]):
        out = os.path.join(workdir, f"out-{ask}.{s['container']}")
        err = run_pass(s, ask, 2, prefix, out, cores)
        frames, made = made_kbps(out, s["fps"])
        rows.append(dict(ask=ask, made=made, frames=frames, log=err[-1500:]))
        os.remove(out)
    r = dict(setting=s, rows=rows)
    json.dump(r, open(res_path, "w"), indent=1)
    return r


def second_pass(s, workdir, ask, cores):
    """Another second pass over a first pass already run: what it makes at ask."""
    out = os.path.join(workdir, f"again-{ask}.{s['container']}")
    err = run_pass(s, ask, 2, os.path.join(workdir, "stats"), out, cores)
    frames, made = made_kbps(out, s["fps"])
    os.remove(out)
    return dict(ask=ask, made=made, frames=frames, log=err[-1500:])
