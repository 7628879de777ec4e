#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The streams kept on the disc (--map): films made here with subtitles in the containers that
# carry them, each kept stream's figure checked against its own packets, and the choices that
# match nothing said with the film's streams.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=film_making.sh
source "$here/film_making.sh"
start_film_test "$@"

# Twenty seconds of lines, long and short.
{
  for i in $(seq 0 9); do
    printf '%d\n00:00:%02d,000 --> 00:00:%02d,500\nLine %d of what is said, as a subtitle says it\n\n' \
      $((i + 1)) $((i * 2)) $((i * 2 + 1)) "$i"
  done
} >lines.srt
make "${video[@]}" "${noise[@]}" -i lines.srt -t 20 -map 0 -map 1 -map 1 -map 2 -map 2 -c:v mpeg4 \
  -c:a:0 aac -b:a:0 192k -c:a:1 ac3 -b:a:1 384k -c:s srt "two of each.mkv"
mkvmerge -q -o "statistics.mkv" "two of each.mkv" || { echo "mkvmerge failed" >&2; exit 1; }
make "${video[@]}" "${noise[@]}" -i lines.srt -t 20 -map 0 -map 1 -map 2 -c:v mpeg4 -c:a aac \
  -c:s mov_text "mov text.mp4"

echo "1. each kept stream's figure against its packets"
# film | --map options | the kept streams: a or s, stream index, source; space-separated
while IFS='|' read -r film map kept; do
  "$ffprobe" -v error -show_entries packet=stream_index,size -of csv=p=0 "$film" >sizes
  # shellcheck disable=SC2086 # the options are words
  if ! "$calc" --disc dvd --json $map "$film" >ours.json 2>err; then
    failed "$film $map: $(cat err)"
    continue
  fi
  python3 - ours.json sizes "$kept" <<'PY' || failed "$film $map: $(cat err)"
import json, math, sys
film = json.load(open(sys.argv[1]))["film"]
seconds = film["runningTimeSeconds"]
bytes_of = {}
for line in open(sys.argv[2]):
    if "," not in line:
        continue  # side data has lines of its own
    index, size = line.strip().split(",")[:2]
    bytes_of[int(index)] = bytes_of.get(int(index), 0) + int(size)
ours = [("a", s) for s in film.get("audio", [])] + [("s", s) for s in film.get("subtitles", [])]
got = " ".join(f"{kind}{s['stream']}:{s['from']}" for kind, s in ours)
problems = [] if got == sys.argv[3] else [f"kept {got}, expected {sys.argv[3]}"]
for kind, stream in ours:
    bits = 8 * bytes_of.get(stream["stream"], 0)
    if stream["bitsPerSecond"] * seconds < bits:
        problems.append(f"stream {stream['stream']} read low: {stream['bitsPerSecond']} bit/s")
    if stream["bitsPerSecond"] > math.ceil(bits / (seconds - 1)) + 1:
        problems.append(f"stream {stream['stream']} well above its packets")
for kind, key in (("a", "audioKbps"), ("s", "subtitleKbps")):
    total = sum(s["bitsPerSecond"] for k, s in ours if k == kind)
    if total and film[key] != math.ceil(total / 1000):
        problems.append(f"{key} {film[key]} for {total} bit/s")
if problems:
    print("; ".join(problems), file=sys.stderr)
    sys.exit(1)
PY
done <<'TABLE'
two of each.mkv||a1:measured a2:measured
two of each.mkv|--map s|s3:measured s4:measured
two of each.mkv|--map a:1 --map s:0|a2:measured s3:measured
statistics.mkv|--map a --map s|a1:statistics tags a2:statistics tags s3:statistics tags s4:statistics tags
mov text.mp4|--map s|s2:measured
TABLE

echo "2. subtitles ride with the audio: the calculation takes them together"
audio=$("$calc" --disc dvd --integer --map a --json "two of each.mkv" | python3 -c 'import json,sys; print(json.load(sys.stdin)["inputs"]["audioBitrate"])')
both=$("$calc" --disc dvd --integer --map a --map s --json "two of each.mkv" | python3 -c 'import json,sys; d=json.load(sys.stdin); print(d["inputs"]["audioBitrate"], d["film"]["subtitleKbps"])')
read -r sum subtitles <<<"$both"
[ "$sum" = $((audio + subtitles)) ] && [ "$subtitles" -ge 1 ] ||
  failed "audio $audio and subtitles $subtitles make $sum"
given=$("$calc" --disc dvd --audio 100 --map s --json "two of each.mkv" | python3 -c 'import json,sys; print(json.load(sys.stdin)["inputs"]["audioBitrate"])')
[ "$given" = $((100 + subtitles)) ] || failed "--audio 100 and the subtitles make $given"
# With several films, each film's streams are chosen the same way.
season=$("$calc" --disc dvd --map s --audio 0 --json "two of each.mkv" "mov text.mp4" |
  python3 -c 'import json,sys; print(" ".join(str(len(f.get("subtitles", []))) for f in json.load(sys.stdin)["films"]))')
[ "$season" = "2 1" ] || failed "a season's subtitles kept: $season"

echo "3. a choice that matches nothing lists the film's streams"
"$calc" --disc dvd --map s:2 "two of each.mkv" >out 2>err
status=$?
expected="orvelane-calc: two of each.mkv: --map s:2 matches no stream; the film has a:0 (stream 1), a:1 (stream 2), s:0 (stream 3), s:1 (stream 4)"
[ $status = 2 ] && [ "$(head -1 err)" = "$expected" ] || failed "s:2: status $status, $(cat err)"

[ $failures = 0 ] && echo "all passed"
exit $((failures > 0))
