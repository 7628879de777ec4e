#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-calc on films made here with ffmpeg (and mkvmerge, which writes Matroska's statistics
# tags): the figures it reads, checked against each film's own packets; names that libavformat
# would take as URLs, protocols or patterns, each opened as a local file and nothing else, with no
# connection made; the clear error for each file it cannot use. Also: a failed write to stdout is
# reported.
set -uo pipefail
calc=$(realpath "$1")
ffmpeg=$(realpath "$2")
ffprobe=$(dirname "$ffmpeg")/ffprobe
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
listener=""
trap '[ -n "$listener" ] && kill "$listener" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
# cache: would write here.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"

# shellcheck source=film_making.sh
source "$here/film_making.sh"
cases=0

echo "1. the figures of films in the common containers, against their packets"
bash "$here/make_film_table.sh" "$ffmpeg" "$work" || exit 1
# film | where the running time and each audio stream's bitrate come from
# Each film twice: with its audio read, and with the audio given, where a header's duration is
# checked at the file's two ends only.
while IFS='|' read -r film sources pieces; do
  cases=$((cases + 1))
  eval "pieces=(${pieces:-\"\$film\"})"
  packets=()
  for piece in "${pieces[@]}"; do
    packets+=("packets-${#packets[@]}.json")
    "$ffprobe" -v error -show_entries packet=codec_type,pts_time,duration_time,size,flags -of json \
      "$piece" >"${packets[-1]}"
  done
  for given in "" "--audio 100"; do
    # shellcheck disable=SC2086 # the option and its value are two words
    if ! "$calc" --disc bd --json $given "$film" >ours.json 2>err; then
      failed "$film $given: $(cat err)"
      continue
    fi
    python3 "$here/film_figures_check.py" ours.json "$sources" "${packets[@]}" 2>err ||
      failed "$film $given: $(cat err)"
  done
done <film-table.txt

echo "1b. program and transport streams joined as they are: their timestamps start again"
# Noise, so that the pieces without audio are larger than what libavformat looks at before
# reading (the streams) and at the end (the duration).
make -v fatal -f lavfi -i "nullsrc=s=320x240:r=25,geq=random(1)*255:128:128" -t 8 \
  -c:v mpeg2video -q:v 1 -f vob piece.vob
make -v fatal "${video[@]}" "${noise[@]}" -t 10 -c:v mpeg2video -c:a mp2 -b:a 224k -f vob \
  "with audio.vob"
cat piece.vob "with audio.vob" piece.vob >"audio in the middle.vob"
cat "ac3 and aac.ts" "ac3 and aac.ts" >joined.ts
# Two recordings joined, the second's clock an hour on.
make "${video[@]}" "${noise[@]}" -t 60 -c:v mpeg2video -c:a mp2 early.ts
make "${video[@]}" "${noise[@]}" -t 60 -c:v mpeg2video -c:a mp2 -output_ts_offset 3600 late.ts
cat early.ts late.ts >"an hour between the clocks.ts"
# film | the shortest and longest running time right | its audio streams | the pieces
while IFS='|' read -r film shortest longest streams pieces; do
  cases=$((cases + 1))
  eval "pieces=($pieces)"
  for piece in "${pieces[@]}"; do
    "$ffprobe" -v error -show_entries packet=size -select_streams a -of default=nw=1:nk=1 "$piece"
  done >sizes
  if ! "$calc" --disc bd --json "$film" >ours.json 2>err; then
    failed "$film: $(cat err)"
    continue
  fi
  python3 - ours.json sizes "$shortest" "$longest" "$streams" <<'PY' || failed "$film: $(cat err)"
import json, sys
film = json.load(open(sys.argv[1]))["film"]
audio_bits = 8 * sum(int(line) for line in open(sys.argv[2]) if line.strip())
shortest, longest, streams = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
seconds, kbps = film["runningTimeSeconds"], film["audioKbps"]
problems = []
if not shortest <= seconds <= longest:
    problems.append(f"running time {seconds} s, expected {shortest} to {longest} s")
if [s["from"] for s in film["audio"]] != ["measured"] * streams:
    problems.append(f"audio streams {film['audio']}, expected {streams}")
if kbps * 1000 * seconds < audio_bits:
    problems.append(f"{kbps} Kbps over {seconds} s holds less than the audio's {audio_bits} bits")
if kbps * 1000 * seconds > audio_bits * 1.1:
    problems.append(f"{kbps} Kbps over {seconds} s is well above the audio's {audio_bits} bits")
print("; ".join(problems), file=open("err", "w"))
sys.exit(1 if problems else 0)
PY
done <<EOT
audio in the middle.vob|26|28|1|piece.vob "with audio.vob" piece.vob
joined.ts|60|62|2|"ac3 and aac.ts" "ac3 and aac.ts"
an hour between the clocks.ts|120|122|1|early.ts late.ts
EOT

echo "1c. what the reader found amiss is said, and the plan made with what the file holds"
cases=$((cases + 1))
"$calc" --disc bd --json "cut in half.mkv" >ours.json 2>err
if ! grep -q "^orvelane-calc: cut in half.mkv: the file ends before its header says: it holds 0:00:16 of the 0:00:31 stated; planned with what it holds$" err ||
  ! grep -q '"statedRunningTimeSeconds":31' ours.json ||
  ! "$calc" --disc bd --explain "cut in half.mkv" 2>/dev/null | grep -q "^  cut short:      its header states 0:00:31"; then
  failed "a file cut short: $(cat err) $(cat ours.json)"
fi
cases=$((cases + 1))
"$calc" --disc bd "unknown data.ts" >/dev/null 2>err
grep -q "^orvelane-calc: unknown data.ts: stream 2 cannot be identified and is not counted$" err ||
  failed "a stream that nothing identifies is not named: $(cat err)"
# No running time of its own: it is asked for, and the audio's bytes are spread over it.
cases=$((cases + 1))
"$calc" --disc bd "no timestamps.ts" >/dev/null 2>err
[ "$(head -n 1 err)" = "orvelane-calc: no timestamps.ts: the file states no running time; give --running-time" ] ||
  failed "a film without timestamps: $(cat err)"
audio_bytes=$("$ffprobe" -v error -select_streams a -show_entries packet=size -of default=nw=1:nk=1 \
  plain.ts | python3 -c 'import sys; print(sum(int(line) for line in sys.stdin if line.strip()))')
kbps=$("$calc" --disc bd --running-time 30 --json "no timestamps.ts" 2>err |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["film"]["audioKbps"])')
[ -n "$kbps" ] && [ $((kbps * 1000 * 30)) -ge $((audio_bytes * 8)) ] &&
  [ $((kbps * 1000 * 30)) -le $((audio_bytes * 8 + 30000)) ] ||
  failed "the audio of a film without timestamps over --running-time 30: $kbps Kbps for $audio_bytes bytes $(cat err)"
cases=$((cases + 1))
"$calc" --disc bd --json truehd.m2ts >ours.json 2>err
python3 -c 'import json, sys; sys.exit(len(json.load(open("ours.json"))["film"]["audio"]) != 1)' ||
  failed "a TrueHD stream's core without packets is shown: $(cat ours.json) $(cat err)"

echo "2. a name is a local file: never a URL, a protocol or a pattern, and no connection is made"
# One port, listened on for TCP and UDP; whatever reaches it is written down.
python3 - "$work/port" "$work/connections" <<'PY' &
import select, socket, sys
tcp = socket.socket(); tcp.bind(("127.0.0.1", 0)); tcp.listen()
port = tcp.getsockname()[1]
udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); udp.bind(("127.0.0.1", port))
open(sys.argv[1], "w").write(str(port))
while True:
    for ready in select.select([tcp, udp], [], [])[0]:
        if ready is tcp:
            ready.accept()[0].close()
            open(sys.argv[2], "a").write("tcp\n")
        else:
            ready.recv(65536)
            open(sys.argv[2], "a").write("udp\n")
PY
listener=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
for name in "2001: A Space Odyssey.mkv" "Mission-Impossible: Fallout.mkv" "ep1:2.mkv" "-dash.mkv"; do
  cp film.mp4 "./$name"
done
make "${video[@]}" -frames:v 3 img%03d.png
printf '#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nfilm.mp4\n#EXT-X-ENDLIST\n' >playlist.mkv
printf 'ffconcat version 1.0\nfile film.mp4\n' >list.mkv
missing="No such file or directory"
# name ; first line of stderr ; status (stdout holds the result whenever the status is 0)
while IFS=';' read -r name err status; do
  cases=$((cases + 1))
  got_out=$(timeout 20 "$calc" --disc bd -- "$name" 2>err)
  got_status=$?
  got_err=$(head -n 1 err)
  if [ "$got_status" != "$status" ] || [ "$got_err" != "$err" ] ||
    { [ "$status" = 0 ] && [ -z "$got_out" ]; }; then
    failed "'$name': got [$got_out] [$got_err] $got_status, expected [$err] $status"
  fi
done <<EOT
2001: A Space Odyssey.mkv;;0
Mission-Impossible: Fallout.mkv;;0
ep1:2.mkv;;0
-dash.mkv;;0
http://127.0.0.1:$port/b.mkv;orvelane-calc: http://127.0.0.1:$port/b.mkv: $missing;1
tcp://127.0.0.1:$port;orvelane-calc: tcp://127.0.0.1:$port: $missing;1
udp://127.0.0.1:$port;orvelane-calc: udp://127.0.0.1:$port: $missing;1
rtmp://127.0.0.1:$port/live;orvelane-calc: rtmp://127.0.0.1:$port/live: $missing;1
ftp://127.0.0.1:$port/b.mkv;orvelane-calc: ftp://127.0.0.1:$port/b.mkv: $missing;1
unix:$work/socket;orvelane-calc: unix:$work/socket: $missing;1
concat:film.mp4|film.mp4;orvelane-calc: concat:film.mp4|film.mp4: $missing;1
subfile,,start,0,end,0,,:film.mp4;orvelane-calc: subfile,,start,0,end,0,,:film.mp4: $missing;1
pipe:0;orvelane-calc: pipe:0: $missing;1
cache:film.mp4;orvelane-calc: cache:film.mp4: $missing;1
file:film.mp4;orvelane-calc: file:film.mp4: $missing;1
img%03d.png;orvelane-calc: img%03d.png: $missing;1
playlist.mkv;orvelane-calc: playlist.mkv: not a film or its audio (Apple HTTP Live Streaming);1
list.mkv;orvelane-calc: list.mkv: not a film or its audio (Virtual concatenation script);1
EOT
cases=$((cases + 2))
sleep 0.5
[ ! -s "$work/connections" ] || failed "a name made connections: $(tr '\n' ' ' <"$work/connections")"
[ -z "$(ls -A "$TMPDIR")" ] || failed "a name wrote under TMPDIR: $(ls -A "$TMPDIR")"

echo "3. the clear error for each file that cannot be used"
echo "not a film at all" >text.mkv
head -c 200 "noisy aac.mkv" >truncated.mkv
# A Matroska header and nothing after it: cut where the first cluster starts.
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(d[:d.index(b"\x1f\x43\xb6\x75")])' \
  "noisy aac.mkv" >"header only.mkv"
mkfifo fifo.mkv
mkdir folder.mkv
# One frame an hour for 25 hours: a tiny film too long for the calculator.
make -f lavfi -i color=c=black:s=16x16:r=1/3600 -t 90000 -c:v ffv1 "25 hours.mkv"
cp film.mp4 unreadable.mp4 && chmod 000 unreadable.mp4
# A sample of 768 MiB reads below 0 in libavformat's index; one of 16 MiB is more than the file.
python3 "$here/film_edits.py" damage-sample-size film.mp4 "damaged table.mp4" 768
python3 "$here/film_edits.py" damage-sample-size film.mp4 "table past the file.mp4" 16
# Ogg files joined with cat whose frame rate and sample rate change, which libavformat reads no
# further than the first; WavPack files joined with cat, which it takes for damage.
make -f lavfi -i testsrc=size=160x120:rate=10 -f lavfi -i sine=sample_rate=48000 -t 5 \
  -c:v libtheora -c:a libvorbis "theora at 10.ogv"
make -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=sample_rate=44100 -t 5 \
  -c:v libtheora -c:a libvorbis "theora at 25.ogv"
cat "theora at 10.ogv" "theora at 25.ogv" >"theora, its rates changing.ogv"
make -f lavfi -i sine=sample_rate=48000 -t 5 -c:a wavpack "wavpack 5 s.wv"
cat "wavpack 5 s.wv" "wavpack 5 s.wv" >"two wavpack files joined.wv"
chained="it is Ogg files joined one after another whose streams change (a frame rate, a sample rate or a stream of their own), which cannot be read past the first, at 0:00:05 (Not yet implemented in FFmpeg, patches welcome)"
wavpacks="it is WavPack files joined one after another, which cannot be read past the first, at 0:00:05 (Invalid data found when processing input)"
# arguments | stdout | first line of stderr | status
while IFS='|' read -r arguments out err status; do
  [ -z "$arguments" ] && continue
  eval "set -- $arguments"
  cases=$((cases + 1))
  got_out=$(timeout 20 "$calc" "$@" 2>err)
  got_status=$?
  got_out=${got_out%%$'\n'*}
  got_err=$(head -n 1 err)
  if [ "$got_out" != "$out" ] || [ "$got_err" != "$err" ] || [ "$got_status" != "$status" ]; then
    failed "orvelane-calc $arguments: got [$got_out] [$got_err] $got_status, expected [$out] [$err] $status"
  fi
done <<EOT
--disc bd text.mkv||orvelane-calc: text.mkv: not a media file that can be read (Invalid data found when processing input)|1
--disc bd --json text.mkv|{"error": "text.mkv: not a media file that can be read (Invalid data found when processing input)"}|orvelane-calc: text.mkv: not a media file that can be read (Invalid data found when processing input)|1
--disc bd truncated.mkv||orvelane-calc: truncated.mkv: not a media file that can be read (Input/output error)|1
--disc bd "header only.mkv"||orvelane-calc: header only.mkv: the file holds no packets: it ends before its first one|1
--disc bd missing.mkv||orvelane-calc: missing.mkv: $missing|1
--disc bd fifo.mkv||orvelane-calc: fifo.mkv: not a regular file|1
--disc bd folder.mkv||orvelane-calc: folder.mkv: Is a directory|1
--disc bd "\$(printf 'new\nline.mp4')" --running-time 1:00:00||orvelane-calc: new\\u000aline.mp4: $missing|1
--disc bd "damaged table.mp4"||orvelane-calc: damaged table.mp4: the audio cannot be measured: the file cannot be read to its end (Cannot allocate memory); give the audio bitrate with --audio|1
--disc bd "25 hours.mkv"||orvelane-calc: 25 hours.mkv: the film runs longer than 23:59:59, the most the calculator takes|1
--disc bd "theora, its rates changing.ogv"||orvelane-calc: theora, its rates changing.ogv: the running time cannot be measured: $chained; give --running-time|1
--disc bd --running-time 10 "theora, its rates changing.ogv"||orvelane-calc: theora, its rates changing.ogv: the audio cannot be measured: $chained; give the audio bitrate with --audio|1
--disc bd "two wavpack files joined.wv"||orvelane-calc: two wavpack files joined.wv: the audio cannot be measured: $wavpacks; give the audio bitrate with --audio|1
--disc bd --audio 100 "two wavpack files joined.wv"||orvelane-calc: two wavpack files joined.wv: the running time cannot be measured: $wavpacks; give --running-time|1
--disc bd --running-time 1:00:00 "25 hours.mkv"|52886.8888888889||0
--disc bd --audio 100 --running-time 1:00:00 text.mkv|52786.8888888889||0
EOT
cases=$((cases + 1))
"$calc" --disc bd --json "table past the file.mp4" >ours.json 2>err
python3 -c 'import json, sys; sys.exit(json.load(open("ours.json"))["film"]["audio"][0]["from"] != "measured")' ||
  failed "a sample table that lists more than the file was taken: $(cat ours.json) $(cat err)"
if [ "$(id -u)" -ne 0 ]; then
  cases=$((cases + 1))
  "$calc" --disc bd unreadable.mp4 2>err
  [ $? -eq 1 ] && grep -q "unreadable.mp4: Permission denied" err || failed "an unreadable file"
fi

echo "4. the film is only read"
cases=$((cases + 1))
before=$(sha256sum "noisy aac.mkv")
"$calc" --disc bd "noisy aac.mkv" >/dev/null 2>&1
[ "$(sha256sum "noisy aac.mkv")" = "$before" ] || failed "the film was written"

echo "5. a failed write to stdout is reported"
cases=$((cases + 1))
"$calc" --disc dvd --running-time 1 >/dev/full 2>err
status=$?
if [ $status -ne 1 ] || ! grep -q "^orvelane-calc: cannot write the output: No space left on device$" err; then
  failed "a failed write to stdout gave status $status: $(cat err)"
fi

echo "6. Ctrl-C while a film is measured stops the read and takes the progress line away"
cases=$((cases + 1))
for _ in $(seq 60); do cat "ac3 and aac.ts"; done >long.ts
python3 - "$calc" long.ts <<'PY' || failed "Ctrl-C during the progress line: $(cat err)"
import os, pty, signal, sys
pid, terminal = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "--disc", "bd", sys.argv[2]])
seen = b""
while b"measuring the film" not in seen:
    seen += os.read(terminal, 4096)
os.kill(pid, signal.SIGINT)
try:
    while chunk := os.read(terminal, 4096):
        seen += chunk
except OSError:
    pass
_, status = os.waitpid(pid, 0)
problems = []
if not (os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGINT):
    problems.append(f"ended with {status}, not as interrupted")
if not seen.endswith(b"\r"):
    problems.append(f"left the line {seen[-60:]!r}")
if b"cancelled" in seen:
    problems.append("said the reading was cancelled")
open("err", "w").write("; ".join(problems))
sys.exit(1 if problems else 0)
PY

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
