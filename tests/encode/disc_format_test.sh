#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --disc-format on small films made here: a DVD-Video of two films that lsdvd reads from its
# image, a data image of a season that xorriso lists, both filling the disc; the options'
# errors, the tools looked for before any encode, and one TV standard a disc.
# Arguments: ORVELANE-ENCODE ORVELANE-CALC FFMPEG
set -uo pipefail
calc_program=$(realpath "$2")
here=$(cd "$(dirname "$0")/../calc" && pwd)
# shellcheck source=../calc/film_making.sh
source "$here/film_making.sh"
start_film_test "$1" "$3"
encode=$calc
export PATH="$(dirname "$ffmpeg"):$PATH"

source_film() { # NAME SECONDS RATE CHANNELS OPTIONS... (the shape in $shape, else 16:9)
  local name=$1 seconds=$2 rate=$3 channels=$4
  shift 4
  make -f lavfi -i "testsrc2=size=352x288:rate=$rate,noise=alls=12:allf=t,setdar=${shape:-16/9}" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000,aformat=channel_layouts=$channels" \
    -t "$seconds" -map 0:v -map 1:a -c:v libx264 -preset ultrafast -crf 14 "$@" "$name"
}
source_film "Film one.mkv" 8 25 stereo -c:a ac3 -b:a 192k
# Its own chapters, which the DVD-Video's title keeps.
printf ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=3000\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=3000\nEND=5500\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=5500\nEND=8000\n' >chapters.txt
make -i "Film one.mkv" -i chapters.txt -map 0 -map_chapters 1 -c copy chaptered.mkv
mv chaptered.mkv "Film one.mkv"
# Square pixels at 352x288: neither 4:3 nor 16:9, so pillarboxed into a 4:3 picture.
shape=11/9 source_film "Film two.mkv" 7 25 5.1 -c:a ac3 -b:a 448k
source_film "Épisode 1 — début.mkv" 8 25 stereo -c:a ac3 -b:a 192k
source_film "Épisode 2 — fin.mkv" 7 25 stereo -c:a mp2 -b:a 192k
source_film "thirty.mkv" 6 30000/1001 stereo -c:a ac3 -b:a 192k

expect_status() { # STATUS TEXT COMMAND...
  local status=$1 text=$2
  shift 2
  "$@" >out 2>err
  local got=$?
  [ "$got" = "$status" ] || failed "$*: status $got, not $status: $(cat err)"
  grep -qF -- "$text" err || failed "$*: said $(cat err), not '$text'"
}

echo "1. --disc-format: a name it knows, for a container whose files the disc holds"
for program in "$encode" "$calc_program"; do
  expect_status 2 "--disc-format dvd-video holds vob files, not mkv" \
    "$program" --disc 12 --container mkv --disc-format dvd-video "Film one.mkv"
  expect_status 2 "--disc-format data holds mkv, mp4, ts, m2ts files, not vob" \
    "$program" --disc 12 --container vob --disc-format data "Film one.mkv"
  expect_status 2 "--disc-format: 'bluray' is not one of files, dvd-video, blu-ray, data" \
    "$program" --disc 12 --container vob --disc-format bluray "Film one.mkv"
done
expect_status 2 "give --container" "$calc_program" --disc 12 --disc-format data "Film one.mkv"

echo "2. the calculator counts the disc's own bytes as a step, and plans less video for them"
"$calc_program" --disc 12 --container vob --disc-format dvd-video --json "Film one.mkv" \
  "Film two.mkv" >dvd.json || failed "calc --json: $(cat dvd.json)"
python3 - dvd.json <<'PY' || failed "the JSON's disc bytes: $(cat dvd.json)"
import json, sys
plan = json.load(open(sys.argv[1]))
own = plan["discOwnBytes"]
assert own["format"] == "dvd-video", own
assert own["authoringBytes"] >= 4 * 2048 * 2 and own["filesystemBytes"] > 256 * 2048, own
assert own["totalBytes"] == own["authoringBytes"] + own["filesystemBytes"] + own["sectorRoundingBytes"]
assert plan["targetBytes"] == plan["discBytes"] - plan["marginBytes"] - own["totalBytes"], plan
PY
files_kbps=$("$calc_program" --disc 12 --container vob "Film one.mkv" "Film two.mkv")
dvd_kbps=$("$calc_program" --disc 12 --container vob --disc-format dvd-video "Film one.mkv" "Film two.mkv")
awk -v a="$dvd_kbps" -v b="$files_kbps" 'BEGIN { exit !(a < b) }' ||
  failed "a DVD-Video's video ($dvd_kbps) is not planned below the files' ($files_kbps)"
# One film too, which the calculator plans on its own path: alike with orvelane-encode's plan.
one_kbps=$("$calc_program" --disc 6 --container vob --disc-format dvd-video --integer "Film one.mkv")
one_files_kbps=$("$calc_program" --disc 6 --container vob --integer "Film one.mkv")
one_encode_kbps=$("$encode" --disc 6 --container vob --disc-format dvd-video --dry-run -o one \
  "Film one.mkv" 2>/dev/null | sed -n 's/.* -b:v \([0-9]*\)k .*/\1/p' | head -1)
[ "$one_kbps" -lt "$one_files_kbps" ] && [ "$one_kbps" = "$one_encode_kbps" ] ||
  failed "one film's DVD-Video: calc $one_kbps (files $one_files_kbps), encode $one_encode_kbps"
"$calc_program" --disc 12 --container vob --disc-format dvd-video --explain "Film one.mkv" \
  "Film two.mkv" >explain 2>&1
grep -q "^Disc's own: .* of IFO and BUP files" explain ||
  failed "--explain shows no disc's own bytes: $(cat explain)"

echo "3. a missing tool is named with its package before any encode"
mkdir -p bare
ln -s "$ffmpeg" bare/ffmpeg
expect_status 1 "apt install dvdauthor genisoimage" env PATH="$work/bare" \
  "$encode" --disc 12 --container vob --disc-format dvd-video -o none "Film one.mkv"
[ ! -e none ] || failed "something was made without the tools: $(ls -R none)"

echo "4. a DVD-Video of two films: lsdvd reads its image, a title a film; MPEG-2 with AC-3"
"$encode" --disc 12 --container vob --disc-format dvd-video --quiet -o dvd "Film one.mkv" \
  "Film two.mkv" >out 2>err || failed "dvd-video: $(cat err)"
cat out
[ -s err ] && echo "  said: $(cat err)"
grep -q "dvdauthor" err && failed "dvdauthor warned: $(cat err)"
image="dvd/Film one.iso"
[ -s "$image" ] || failed "no image: $(ls -A dvd)"
[ -s dvd/VIDEO_TS/VIDEO_TS.IFO ] && [ -s dvd/VIDEO_TS/VTS_01_0.IFO ] && [ -s dvd/VIDEO_TS/VTS_01_1.VOB ] ||
  failed "no VIDEO_TS: $(ls -AR dvd)"
[ -z "$(find dvd -name '*.vob' -o -name '.*' ! -name . | head -1)" ] ||
  failed "left behind: $(ls -AR dvd)"
expect_image_fill "DVD-Video image" 12 "$image"
grep -q "^dvd/Film one.iso: $(stat -c %s "$image") bytes" out || failed "the summary: $(cat out)"
lsdvd -x "$image" >lsdvd.txt 2>/dev/null || failed "lsdvd cannot read the image"
[ "$(grep -c '^Title: ' lsdvd.txt)" = 2 ] || failed "lsdvd: not two titles: $(cat lsdvd.txt)"
grep -q "^Disc Title: FILM_ONE" lsdvd.txt || failed "the volume label: $(grep Disc lsdvd.txt)"
for title in "01 8" "02 7"; do
  set -- $title
  length=$(sed -n "s/^Title: $1, Length: \([0-9:.]*\).*/\1/p" lsdvd.txt)
  awk -v l="$length" -v s="$2" 'BEGIN { split(l, p, ":"); t = p[1]*3600 + p[2]*60 + p[3];
    exit !(t > s - 0.5 && t < s + 0.5) }' || failed "title $1 runs $length, not $2 s"
done
grep -q "^Title: 01, .* Chapters: 03" lsdvd.txt && grep -q "^Title: 02, .* Chapters: 01" lsdvd.txt ||
  failed "the titles' chapters: $(grep '^Title' lsdvd.txt)"
grep -q "Format: ac3.*Channels: 6" lsdvd.txt || failed "the 5.1 track: $(grep Audio lsdvd.txt)"
for shown in "01 16:9" "02 4:3"; do
  set -- $shown
  picture=$("$ffprobe" -v error -select_streams v -show_entries stream=width,height,display_aspect_ratio \
    -of csv=p=0 "dvd/VIDEO_TS/VTS_$1_1.VOB" | tr -d '\n' | sed 's/,*$//')
  [ "$picture" = "720,576,$2" ] || failed "title $1's picture is $picture, not 720x576 at $2"
done
for vob in dvd/VIDEO_TS/VTS_01_1.VOB dvd/VIDEO_TS/VTS_02_1.VOB; do
  codecs=$("$ffprobe" -v error -show_entries stream=codec_name -of default=nw=1:nk=1 "$vob" |
    grep -v dvd_nav_packet | sort -u | tr '\n' ' ')
  [ "$codecs" = "ac3 mpeg2video " ] || failed "$vob holds $codecs, not MPEG-2 and AC-3"
done
expect_status 1 "is there already" \
  "$encode" --disc 12 --container vob --disc-format dvd-video -o dvd "Film one.mkv"

echo "5. one TV standard a disc: a 29.97 film after a 25 one is said, and made at 25"
"$encode" --disc 12 --container vob --disc-format dvd-video --dry-run -o mixed "Film one.mkv" \
  thirty.mkv >commands 2>err || failed "dry run: $(cat err)"
grep -q "one TV standard: thirty.mkv (NTSC, 29.97 frames a second)" err ||
  failed "mixed standards not said: $(cat err)"
[ "$(grep -c 'fps=25,scale=.*pad=720:576' commands)" = 4 ] || failed "not all PAL: $(cat commands)"

echo "6. a data image of a season: it fits and fills, and xorriso lists each file with its bytes"
"$encode" --disc 12 --container mkv --disc-format data --preset ultrafast --quiet -o data \
  "Épisode 1 — début.mkv" "Épisode 2 — fin.mkv" >out 2>err || failed "data: $(cat err)"
cat out
[ -s err ] && echo "  said: $(cat err)"
image="data/Épisode 1 — début.iso"
expect_image_fill "data image" 12 "$image"
xorriso -indev "$image" -lsl / 2>/dev/null >listing || failed "xorriso cannot read the image"
for file in "Épisode 1 — début.mkv" "Épisode 2 — fin.mkv"; do
  bytes=$(stat -c %s "data/$file")
  grep -qF -- " $bytes " listing && grep -qF -- "'$file'" listing ||
    failed "$file ($bytes bytes) is not listed as such: $(cat listing)"
done

exit $((failures > 0))
