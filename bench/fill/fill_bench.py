# SPDX-License-Identifier: MIT
"""orvelane-encode against the two passes by hand, film by film, and a season of four 720p films.

Makes its films on the spot with ffmpeg's lavfi sources (kept in WORK/films between runs), then
for each film runs orvelane-encode and the two passes by hand (the commands its --dry-run prints,
at orvelane-calc --container X --integer's bitrate), one after the other, the order alternating
from film to film. Prints a Markdown table: the second passes run, the fill of each and their
wall times. Not a test: its figures depend on the machine and on what else runs on it.

  python3 bench/fill/fill_bench.py ENCODE WORK [--minutes M] [--preset P] [--label L]
                                   [--only NAME...] [--no-season] [--season-jobs N]

Run it under taskset to give it fewer cores; x264 counts the cores it may use.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import time

# name, lavfi video ("%s": half the film's seconds), container, disc MB per minute of film; each
# with a 440 Hz tone in AAC
FILMS = [
    ("720p-bars-23976", "testsrc2=size=1280x720:rate=24000/1001,noise=alls=10:allf=t",
     "mkv", 22),
    ("720p-mandel-25", "mandelbrot=size=1280x720:rate=25", "mp4", 15),
    ("1080p-grain-bluray", "testsrc2=size=1920x1080:rate=24000/1001,noise=alls=6:allf=t+u",
     "m2ts", 160),
    # A slow gradient, then heavy grain: Blu-ray's buffer holds the grain back.
    ("1080p-gradient-grain-bluray",
     "gradients=size=1920x1080:rate=24000/1001:speed=0.005,noise=alls=40:allf=t:enable='gte(t,%s)'",
     "m2ts", 190),
    ("pal-dvd", "testsrc=size=720x576:rate=25,noise=alls=8:allf=t,hue=H=t/4", "vob", 40),
    ("360p-life-30",
     "life=size=640x360:rate=30:mold=10:ratio=0.1:death_color=#C83232:life_color=#00ff00",
     "mkv", 6),
    ("576p-episode-25", "testsrc2=size=1024x576:rate=25,hue=H=t/3,noise=alls=4:allf=t", "mkv",
     12),
]
SEASON = [("season-%d" % i, "testsrc2=size=1280x720:rate=24000/1001,hue=H=t*%d,noise=alls=%d:allf=t"
           % (i, 4 + 3 * i), "mkv", 0) for i in range(1, 5)]


def run(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


def make_film(work, name, source, minutes):
    path = os.path.join(work, "films", name + ".mkv")
    if os.path.exists(path):
        return path
    if "%s" in source:
        source = source % (minutes * 30)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    seconds = str(int(minutes * 60))
    # Lossless, but heavy grain at 1080p would take 20 GB for two minutes: that one nearly so.
    quality = ["-crf", "12"] if "noise=alls=40" in source else ["-qp", "0"]
    run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-f", "lavfi",
         "-i", "sine=frequency=440:sample_rate=48000", "-t", seconds, "-map", "0:v", "-map",
         "1:a", "-c:v", "libx264", "-preset", "ultrafast"] + quality + ["-threads", "5", "-c:a",
         "aac", "-b:a", "128k", "-ac", "2", path + ".part.mkv"])
    os.rename(path + ".part.mkv", path)
    return path


def summary_of(text):
    """The files' bytes and the disc's, from orvelane-encode's summary."""
    files = sum(int(m) for m in re.findall(r": (\d+) bytes\n", text))
    spare = re.search(r"The disc: ([\d.]+) % filled, (-?\d+) bytes spare", text)
    return files, files + int(spare.group(2))


def encode(binary, args, out, extra):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    start = time.monotonic()
    done = subprocess.run([binary] + args + ["-o", out] + extra, capture_output=True, text=True)
    wall = time.monotonic() - start
    if done.returncode != 0:
        sys.exit("orvelane-encode failed:\n" + done.stderr[-3000:])
    files, disc = summary_of(done.stdout)
    again = len(re.findall(r"the second pass again", done.stderr))
    return dict(wall=wall, files=files, disc=disc, again=again, stderr=done.stderr)


def drop_null_packets(path):
    # As orvelane-encode leaves an M2TS muxed at Blu-ray's rate: its null packets taken out.
    data = open(path, "rb").read()
    packets = [data[i:i + 192] for i in range(0, len(data) - 191, 192)]
    kept = [p for p in packets if ((p[5] & 0x1F) << 8 | p[6]) != 0x1FFF]
    null = kept[-1][:4] + b"\x47\x1f\xff\x10" + b"\xff" * 184
    kept += [null] * (-len(kept) % 32)
    open(path, "wb").write(b"".join(kept))


def by_hand(binary, args, out):
    """The commands --dry-run prints, run in a row; M2TS files without their null packets."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    lines = run([binary] + args + ["-o", out, "--dry-run"]).stdout.splitlines()
    start = time.monotonic()
    outputs = []
    for line in lines:
        words = shlex.split(line, comments=True)
        if not words or words[0] != "ffmpeg":
            continue
        subprocess.run(words, check=True, capture_output=True)
        if words[-1].startswith("file:"):
            outputs.append(words[-1][5:])
    for path in outputs:
        if path.endswith(".m2ts"):
            drop_null_packets(path)
    wall = time.monotonic() - start
    return dict(wall=wall, files=sum(os.path.getsize(p) for p in outputs))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("encode")
    parser.add_argument("work")
    parser.add_argument("--minutes", type=float, default=2)
    parser.add_argument("--preset", default="veryfast")
    parser.add_argument("--label", default="")
    parser.add_argument("--only", nargs="*")
    parser.add_argument("--no-season", action="store_true")
    parser.add_argument("--season-jobs", default="")
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    binary = os.path.abspath(options.encode)
    rows = []
    print("| film | container | orvelane-encode: second passes | fill | by hand: fill | "
          "wall encode | wall by hand | × |\n|---|---|---|---|---|---|---|---|", flush=True)
    for index, (name, source, container, mb_per_minute) in enumerate(FILMS):
        if options.only and name not in options.only:
            continue
        film = make_film(work, name, source, options.minutes)
        disc = str(max(1, round(mb_per_minute * options.minutes)))
        args = ["--disc", disc, "--container", container, "--preset", options.preset, film]
        out = os.path.join(work, "out", name)
        steps = [lambda: encode(binary, args, out + "-encode", []),
                 lambda: by_hand(binary, args, out + "-hand")]
        if index % 2:
            steps.reverse()
        results = [step() for step in steps]
        if index % 2:
            results.reverse()
        mine, hand = results
        fill = 100.0 * mine["files"] / mine["disc"]
        hand_fill = 100.0 * hand["files"] / mine["disc"]
        ratio = mine["wall"] / hand["wall"]
        rows.append(ratio)
        print("| %s | %s | %d | %.2f %% | %.2f %% | %.1f s | %.1f s | %.2f× |" % (
            name, container, 1 + mine["again"], fill, hand_fill, mine["wall"], hand["wall"],
            ratio), flush=True)
    if rows:
        rows.sort()
        print("\nmedian wall, orvelane-encode against by hand: %.2f×" % rows[len(rows) // 2]
              if len(rows) % 2 else "\nmedian wall, orvelane-encode against by hand: %.2f×"
              % ((rows[len(rows) // 2 - 1] + rows[len(rows) // 2]) / 2), flush=True)
    if options.no_season:
        return
    films = [make_film(work, name, source, options.minutes) for name, source, _, _ in SEASON]
    disc = str(round(4 * 22 * options.minutes))
    args = ["--disc", disc, "--container", "mkv", "--preset", options.preset] + films
    extra = ["--jobs", options.season_jobs] if options.season_jobs else []
    out = os.path.join(work, "out", "season")
    hand = by_hand(binary, args, out + "-hand")
    mine = encode(binary, args, out + "-encode", extra)
    print("\nseason of four 720p films (%s min each, one disc): orvelane-encode %s%.1f s, "
          "%d second-pass rounds, fill %.2f %%; the four by hand in a row %.1f s, fill %.2f %% "
          "(%.2f×)" % (options.minutes, " ".join(extra) + " " if extra else "", mine["wall"],
                       1 + mine["again"], 100.0 * mine["files"] / mine["disc"], hand["wall"],
                       100.0 * hand["files"] / mine["disc"], mine["wall"] / hand["wall"]),
          flush=True)


if __name__ == "__main__":
    main()
