#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-encode on small films made here: each container filled, a season and a split, credits
# in x264's zones, a DVD, Ctrl-C, what is never written over, a missing ffmpeg, and a stream the
# container cannot hold.
# Arguments: ORVELANE-ENCODE FFMPEG
set -uo pipefail
here=$(cd "$(dirname "$0")/../calc" && pwd)
# shellcheck source=../calc/film_making.sh
source "$here/film_making.sh"
start_film_test "$1" "$2"
encode=$calc
export PATH="$(dirname "$ffmpeg"):$PATH"

source_film() { # NAME SECONDS RATE AUDIO OPTIONS...
  local name=$1 seconds=$2 rate=$3
  shift 3
  make -f lavfi -i "testsrc2=size=640x360:rate=$rate,noise=alls=25:allf=t:all_seed=3" \
    -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=2 -t "$seconds" -map 0:v -map 1:a \
    -c:v libx264 -preset ultrafast -crf 14 "$@" "$name"
}
source_film "it's a film.mkv" 24 25 -c:a ac3 -b:a 192k -ac 2
source_film "second.mkv" 20 30000/1001 -c:a aac -b:a 128k -ac 2

probe() { # ENTRIES FILE
  "$ffprobe" -v error -show_entries "$1" -of csv=p=0 "$2"
}
expect_fill() { # WHAT DISC_MB FILE...
  local what=$1 disc=$(($2 * 1048576)) bytes=0
  shift 2
  for file in "$@"; do bytes=$((bytes + $(stat -c %s "$file"))); done
  local fill
  fill=$(awk -v b="$bytes" -v d="$disc" 'BEGIN { printf "%.3f", b * 100 / d }')
  echo "  $what: $fill % of the disc"
  echo "$what | $fill" >>fills
  awk -v f="$fill" 'BEGIN { exit !(f >= 99 && f <= 100) }' || failed "$what fills $fill % of the disc"
}
# Nothing hidden left behind: no temporary file, no pass log.
expect_clean() { # FOLDER
  local left
  left=$(find "$1" -name '.*' ! -name . | head -3)
  [ -z "$left" ] || failed "left behind in $1: $left"
}

echo "1. one film into each container: it fills the disc, with the codec, audio and time asked for"
for container in mkv mp4 ts m2ts; do
  mkdir -p "$container"
  "$encode" --disc 12 --container $container --preset veryfast --quiet -o "$container" \
    "it's a film.mkv" >out 2>err || { failed "$container: $(cat err)"; continue; }
  file="$container/it's a film.$container"
  [ -f "$file" ] || { failed "$container: no $file: $(cat out)"; continue; }
  # At the end, the one line of what ffmpeg warned of (MP4's "codec frame size is not set" for the
  # AC-3 copied in); nothing else.
  grep -v '^orvelane-encode: ffmpeg warned of [^;]* in the files' err | grep -q . &&
    failed "$container: --quiet said: $(cat err)"
  grep -q "filled" out || failed "$container: no summary: $(cat out)"
  expect_fill "$container" 12 "$file"
  [ "$(probe stream=codec_name "$file" | head -1)" = h264 ] || failed "$container: video is not H.264"
  # A transport stream lists its streams again under its program.
  [ "$(probe stream=index,codec_name,codec_type "$file" | sort -u | grep -c ',ac3,audio')" = 1 ] ||
    failed "$container: the AC-3 track was not kept: $(probe stream=codec_type,codec_name "$file")"
  duration=$(probe format=duration "$file")
  awk -v d="$duration" 'BEGIN { exit !(d > 23.9 && d < 24.2) }' || failed "$container runs $duration s"
  expect_clean "$container"
done
grep -a -q "bluray_compat=1" "m2ts/it's a film.m2ts" || failed "m2ts: x264 was not Blu-ray compatible"
# Matroska's millisecond clock at 23.976, 21 ms in behind AAC's priming: under the players'
# buffer the Blu-ray encode still fills, and no two frames share a timestamp.
source_film film24.mkv 20 24000/1001 -c:a aac -b:a 128k -ac 2
mkdir m2ts24
"$encode" --disc 12 --container m2ts --preset veryfast --quiet -o m2ts24 film24.mkv >out 2>err ||
  failed "m2ts from 23.976 in Matroska: $(cat err)"
expect_fill "m2ts from 23.976 in Matroska" 12 m2ts24/film24.m2ts
shared=$("$ffprobe" -v error -select_streams v -show_entries packet=pts -of csv=p=0 \
  m2ts24/film24.m2ts | grep -v '^$' | sort | uniq -d | wc -l)
[ "$shared" = 0 ] || failed "m2ts from 23.976 in Matroska: $shared frames share a timestamp"
# A plain picture needs less than the disc holds: x264's first pass plans its quantisers at
# their floor, where it makes far less than it plans; that is said, not passed off as a fill,
# and no second pass is run again.
make -f lavfi -i testsrc2=size=640x360:rate=25 -t 20 -c:v libx264 -preset ultrafast -crf 14 plain.mkv
mkdir plain
"$encode" --disc 12 --container mkv --preset veryfast -o plain plain.mkv >out 2>err
status=$?
[ $status = 0 ] && [ -s plain/plain.mkv ] &&
  grep -q "^orvelane-encode: the files fill only .* % of the disc: for film 1, x264's plan from the first pass makes only .* (its quantisers at their floor, mean QP .*); no second pass was run again" err &&
  ! grep -q "second pass again" err ||
  failed "a picture that needs fewer bits: status $status, $(cat out err)"

echo "2. a season of two, and --split onto two discs of one film each"
mkdir season split
"$encode" --disc 20 --container mkv --preset veryfast --quiet -o season \
  "it's a film.mkv" second.mkv >out 2>err || failed "season: $(cat err)"
expect_fill "a season of two" 20 "season/it's a film.mkv" season/second.mkv
# Together they would get less than 3000 Kbps: a disc each.
"$encode" --disc 12 --container mp4 --preset veryfast --quiet --split --min-video 3000 -o split \
  "it's a film.mkv" second.mkv >out 2>err || failed "split: $(cat err)"
[ -f "split/disc 1/it's a film.mp4" ] && [ -f "split/disc 2/second.mp4" ] ||
  { failed "split: $(find split -type f)"; touch "split/disc 1/it's a film.mp4" "split/disc 2/second.mp4"; }
expect_fill "disc 1 of 2" 12 "split/disc 1/it's a film.mp4"
expect_fill "disc 2 of 2" 12 "split/disc 2/second.mp4"
grep -q "^Disc 2:" out || failed "split: no disc 2 in the summary: $(cat out)"

echo "3. credits: x264's zones, and the credits' frames at their lower bitrate"
mkdir credits
"$encode" --disc 12 --container mkv --preset veryfast --quiet -o credits \
  --credits-length 0:06 --credits-bitrate 300 "it's a film.mkv" >out 2>err ||
  failed "credits: $(cat err)"
file="credits/it's a film.mkv"
expect_fill "with credits" 12 "$file"
zones=$(grep -a -o "zones=[0-9]*,[0-9]*,b=[0-9.]*" "$file" | head -1)
[ "${zones#zones=450,}" != "$zones" ] || failed "the credits' zones start at frame 450: '$zones'"
read -r credits main < <("$ffprobe" -v error -select_streams v -show_entries packet=pts_time,size \
  -of csv=p=0 "$file" | awk -F, '{ if ($1 >= 18) a += $2; else b += $2 } END { print a, b }')
credits_kbps=$((credits * 8 / 6 / 1000))
main_kbps=$((main * 8 / 18 / 1000))
echo "  credits at $credits_kbps Kbps (planned 300), the main part at $main_kbps"
[ "$credits_kbps" -ge 240 ] && [ "$credits_kbps" -le 360 ] ||
  failed "the credits' frames carry $credits_kbps Kbps, not their 300"

echo "4. a DVD: MPEG-2 at a DVD frame size, muxed at 10.08 Mbit/s without buffer underflow"
make -f lavfi -i "testsrc2=size=720x404:rate=30000/1001,noise=alls=40:allf=t:all_seed=5" \
  -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=2 -t 8 -map 0:v -map 1:a -map 1:a \
  -c:v libx264 -preset ultrafast -crf 14 -c:a:0 ac3 -b:a:0 448k -c:a:1 ac3 -b:a:1 192k dvd.mkv
mkdir dvd
"$encode" --disc dvd --container vob -o dvd dvd.mkv >out 2>err || failed "dvd: $(cat err)"
grep -q "the video is held to [0-9]* Kbps, so that with the other streams" err ||
  failed "the DVD's hold was not said: $(cat err)"
video=$("$ffprobe" -v error -select_streams v:0 -show_entries stream=codec_name,width,height \
  -of csv=p=0 dvd/dvd.vob)
[[ $video == mpeg2video,720,480* ]] || failed "the DVD's video: $video"
[ "$(probe stream=codec_name dvd/dvd.vob | grep -c ac3)" = 2 ] || failed "the DVD's two AC-3 tracks"
"$ffmpeg" -nostdin -i dvd/dvd.vob -map 0 -c copy -f dvd -muxrate 10080k -packetsize 2048 -y \
  again.vob 2>remux.log
underflows=$(grep -c "buffer underflow" remux.log)
echo "  buffer underflows at 10.08 Mbit/s: $underflows"
[ "$underflows" = 0 ] || failed "the DVD underflows $underflows times"
# Films at other rates take a DVD's, the same frames in both passes: 23.976 is made 29.97, and
# 50 is made 25.
make -f lavfi -i "testsrc2=size=640x360:rate=24000/1001,noise=alls=25:allf=t:all_seed=3" \
  -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=2 -t 10 -map 0:v -map 1:a \
  -c:v libx264 -preset ultrafast -crf 14 -c:a ac3 -b:a 192k "dvd 23.976.mkv"
make -i "dvd 23.976.mkv" -map 0 -c:a copy -c:v libx264 -preset ultrafast -crf 14 -vf fps=50 \
  "dvd 50.mkv"
mkdir dvd-rates
"$encode" --disc 14 --container vob -o dvd-rates "dvd 23.976.mkv" "dvd 50.mkv" >out 2>err ||
  failed "DVD from 23.976 and 50: $(cat err)"
expect_fill "DVD from 23.976 and 50" 14 "dvd-rates/dvd 23.976.vob" "dvd-rates/dvd 50.vob"
for made in "23.976 30000/1001 300" "50 25/1 250"; do
  read -r rate wanted frames <<<"$made"
  got=$("$ffprobe" -v error -count_frames -select_streams v:0 \
    -show_entries stream=r_frame_rate,nb_read_frames -of csv=p=0 "dvd-rates/dvd $rate.vob" |
    grep -v '^$')
  awk -F, -v r="$wanted" -v n="$frames" '{ exit !($1 == r && $2 >= n - 1 && $2 <= n + 1) }' \
    <<<"$got" || failed "the DVD from $rate: $got, not $wanted with $frames frames"
done

echo "5. Ctrl-C mid-encode leaves nothing, and no ffmpeg running"
source_film long.mkv 60 25 -c:a aac -b:a 128k
mkdir interrupted
"$encode" --disc 30 --container mkv --preset slower -o interrupted long.mkv >out 2>err &
pid=$!
for _ in $(seq 100); do
  [ -n "$(find interrupted -name '.long.mkv.*' 2>/dev/null)" ] && break
  sleep 0.1
done
sleep 1
kill -INT $pid
wait $pid
status=$?
[ $status = 130 ] || failed "interrupted, orvelane-encode ended with $status: $(cat err)"
[ -z "$(ls -A interrupted)" ] || failed "interrupted, it left: $(ls -A interrupted)"
sleep 0.5
pgrep -f "interrupted/.long.mkv" >/dev/null && failed "ffmpeg still runs after Ctrl-C"
# Two films at once: every ffmpeg is stopped, and neither film's files are left.
cp long.mkv long2.mkv
mkdir interrupted2
# The picture kept as it is: its measures run one film after another, before the encodes.
"$encode" --disc 60 --container mkv --preset slower --jobs 2 --scale source --crop none \
  --deinterlace off -o interrupted2 long.mkv long2.mkv >out 2>err &
pid=$!
for _ in $(seq 300); do
  [ "$(pgrep -f -c "interrupted2/.long")" -ge 2 ] && break
  sleep 0.1
done
sleep 1
[ "$(pgrep -f -c "interrupted2/.long")" -ge 2 ] || failed "--jobs 2: not two ffmpegs at once"
kill -INT $pid
wait $pid
status=$?
[ $status = 130 ] || failed "interrupted with --jobs 2, it ended with $status: $(cat err)"
[ -z "$(ls -A interrupted2)" ] || failed "interrupted with --jobs 2, it left: $(ls -A interrupted2)"
sleep 0.5
pgrep -f "interrupted2/.long" >/dev/null && failed "ffmpeg still runs after Ctrl-C with --jobs 2"

echo "6. an existing output is refused and left as it was; a film is never written over"
mkdir kept
echo "mine" >"kept/second.mkv"
cp kept/second.mkv before
"$encode" --disc 12 --container mkv -o kept second.mkv >out 2>err
[ $? = 1 ] && grep -q "exists: give --force" err || failed "an existing file: $(cat err)"
cmp -s kept/second.mkv before || failed "the existing file was changed"
cp second.mkv second-copy.mkv
"$encode" --disc 12 --container mkv --force second.mkv >out 2>err
[ $? = 1 ] && grep -q "is one of the films" err || failed "the film itself: $(cat err)"
cmp -s second.mkv second-copy.mkv || failed "the film was changed"

echo "7. without ffmpeg it is named, before any film is read"
PATH=/nonexistent "$encode" --disc 12 --container mkv no-such-film.mkv >out 2>err
[ $? = 1 ] && [ "$(cat err)" = "orvelane-encode: ffmpeg is not on PATH: install it (Debian: apt install ffmpeg)" ] ||
  failed "without ffmpeg: $(cat err)"

echo "8. a stream the container cannot hold is refused before anything is encoded"
make -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i anoisesrc=sample_rate=48000 -t 3 \
  -c:v libx264 -c:a pcm_s16le pcm.mkv
mkdir refused
"$encode" --disc 12 --container mp4 -o refused pcm.mkv >out 2>err
[ $? = 1 ] && grep -q "pcm.mkv: audio stream 1 (pcm_s16le) cannot be copied into mp4" err ||
  failed "PCM into MP4: $(cat err)"
[ -z "$(ls -A refused)" ] || failed "refused, yet it wrote: $(ls -A refused)"
# Text subtitles made for MP4, which Matroska's muxer does not take; and Blu-ray's PCM, which
# only ffmpeg's muxer, asked before the first pass, knows it does not.
printf '1\n00:00:01,000 --> 00:00:02,000\nline\n' >line.srt
make -i pcm.mkv -i line.srt -map 0:v -map 1 -c:v copy -c:s mov_text mov_text.mp4
make -i pcm.mkv -map 0 -c:v copy -c:a pcm_bluray -f mpegts -mpegts_m2ts_mode 1 lpcm.m2ts
while IFS='|' read -r film container map expected; do
  "$encode" --disc 12 --container "$container" --map "$map" --quiet -o refused "$film" >out 2>err
  status=$?
  [ $status = 1 ] && grep -q -- "$expected" err && [ -z "$(ls -A refused)" ] ||
    failed "$film into $container: status $status, $(cat err)"
done <<'EOT'
mov_text.mp4|mkv|s|^orvelane-encode: mov_text.mp4: subtitle stream 1 (mov_text) cannot be copied into mkv;
lpcm.m2ts|mkv|a|^orvelane-encode: lpcm.m2ts: its kept streams cannot be copied into mkv (ffmpeg's muxer says, below)
lpcm.m2ts|mkv|a|^  .*pcm_bluray
EOT

echo "9. --dry-run prints the commands, shell-quoted, and runs none"
# The picture as it is: no crop or field checks, no sample encodes, the two passes alone.
"$encode" --disc 12 --container mkv --scale source --crop none --deinterlace off --dry-run \
  -o dry "it's a film.mkv" >commands 2>err ||
  failed "--dry-run: $(cat err)"
# The second pass's line under a comment: its bitrate is the plan's, which an encode adjusts.
[ "$(wc -l <commands)" = 4 ] && [ "$(head -n 1 commands)" = "mkdir -p -- dry" ] &&
  [ "$(sed -n 3p commands)" = "# the second pass at the plan's bitrate: orvelane-encode asks it what x264's first-pass statistics say lands on it" ] ||
  failed "--dry-run printed: $(cat commands)"
[ -e dry ] && failed "--dry-run made the folder"
grep -q -- "-i 'file:it'\\\\''s a film.mkv'" commands ||
  failed "the film's name is not quoted, or not taken as a file: $(cat commands)"
(cd "$work" && PATH="$(dirname "$ffmpeg"):$PATH" sh -e commands 2>err) ||
  failed "the printed commands did not run: $(cat err)"
[ -s "dry/it's a film.mkv" ] || failed "the printed commands made no file"

echo "10. a name ffmpeg would take for a protocol is a file, read and written as one; a line break in"
echo "    a name is shown escaped, a file to a line"
cp "it's a film.mkv" "http: a film.mkv"
cp second.mkv "$(printf 'new\nline.mkv')"
"$encode" --disc 20 --container mkv --preset ultrafast --quiet -o "protocol: here" \
  "http: a film.mkv" "$(printf 'new\nline.mkv')" >out 2>err || failed "odd names: $(cat err)"
[ -s "protocol: here/http: a film.mkv" ] || failed "a film named like a URL: $(ls -A)"
[ -s "protocol: here/$(printf 'new\nline.mkv')" ] &&
  [ "$(grep -c -e ' bytes$' -e '^The disc: ' out)" = 3 ] &&
  grep -q '^protocol: here/new\\u000aline.mkv: [0-9]* bytes$' out ||
  failed "a name with a line break: $(cat out)"

echo
column -t -s '|' fills
exit $((failures > 0))
