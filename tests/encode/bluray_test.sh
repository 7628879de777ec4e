#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --disc-format blu-ray on small films made here: a 720p film at 25 with AAC and a 1920x800 film
# at 23.976 with Opus 5.1, each a Blu-ray on a small disc that its image fills, read back by
# libbluray (bd_info, bd_list_titles, ffprobe's bluray:) and udfinfo; a season of three on one
# disc; and the films refused before any encode.
# Arguments: ORVELANE-ENCODE FFMPEG
set -uo pipefail
here=$(cd "$(dirname "$0")/../calc" && pwd)
# shellcheck source=../calc/film_making.sh
source "$here/film_making.sh"
start_film_test "$1" "$2"
encode=$calc
ffprobe=$(dirname "$ffmpeg")/ffprobe
for tool in bd_info bd_list_titles udfinfo; do
  command -v "$tool" >/dev/null || { echo "no $tool (Debian: libbluray-bin, udftools)" >&2; exit 1; }
done

source_film() { # NAME SECONDS SIZE RATE CHANNELS OPTIONS...
  local name=$1 seconds=$2 size=$3 rate=$4 channels=$5
  shift 5
  make -f lavfi -i "testsrc2=size=$size:rate=$rate,noise=alls=12:allf=t" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000,aformat=channel_layouts=$channels" \
    -t "$seconds" -map 0:v -map 1:a -c:v libx264 -preset ultrafast -crf 16 "$@" "$name"
}
source_film "Seven twenty.mkv" 6 1280x720 25 stereo -c:a aac -b:a 128k
# Its own chapters, which the title keeps.
printf ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=4000\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=4000\nEND=6000\n' >chapters.txt
make -i "Seven twenty.mkv" -i chapters.txt -map 0 -map_chapters 1 -c copy chaptered.mkv
mv chaptered.mkv "Seven twenty.mkv"
source_film "Scope.mkv" 6 1920x800 24000/1001 5.1 -c:a libopus -b:a 256k
source_film "thirty.mkv" 2 640x360 30 stereo -c:a aac
source_film "subtitled source.mkv" 2 640x360 25 stereo -c:a aac
make -i "subtitled source.mkv" -f lavfi -i "color=size=64x64:duration=2" \
  -f srt -i <(printf '1\n00:00:00,500 --> 00:00:01,500\nHello\n') -map 0 -map 2 -c copy \
  subtitled.mkv


# The BDMV folder and the image, read by libbluray alike: the title's name, length and chapters.
expect_titles() { # WHAT FOLDER-OR-IMAGE "NAME|DURATION|CHAPTERS"...
  local what=$1 disc=$2 index=0
  shift 2
  bd_info "$disc" >info 2>&1 || failed "$what: bd_info cannot read $disc: $(tail -3 info)"
  bd_list_titles -a "$disc" >titles 2>&1 || failed "$what: bd_list_titles cannot read $disc"
  [ "$(grep -c '^index:' titles)" = $# ] || failed "$what: $disc has not $# titles: $(cat titles)"
  for title in "$@"; do
    index=$((index + 1))
    IFS='|' read -r name duration chapters <<<"$title"
    grep -qF "Title $index: $name" info || failed "$what: $disc's title $index is not $name"
    grep -q "^index: *[0-9]* duration: $duration chapters: *$chapters .*(playlist: 0000$index.mpls)" \
      titles || failed "$what: $disc's title $index is not $duration with $chapters chapters: $(cat titles)"
  done
}

expect_stream() { # WHAT FILE-OR-URL EXPECTED-VIDEO EXPECTED-AUDIO
  "$ffprobe" -v error -show_entries stream=codec_name,width,height,r_frame_rate,channels,sample_rate \
    -of csv=p=0 -i "$2" >probed 2>&1 || failed "$1: ffprobe cannot read $2: $(cat probed)"
  grep -qxF "$3" probed || failed "$1: $2 holds no $3 video: $(cat probed)"
  grep -qxF "$4" probed || failed "$1: $2 holds no $4 sound: $(cat probed)"
}

expect_udf() { # WHAT IMAGE
  udfinfo "$2" >udf 2>&1 || failed "$1: udfinfo cannot read $2: $(cat udf)"
  grep -qx "udfrev=2.50" udf || failed "$1: $2 is not UDF 2.50: $(cat udf)"
  ! grep -qi "warning\|error" udf || failed "$1: udfinfo warns: $(cat udf)"
}

echo "1. A 720p film at 25 with AAC: 1080i (fake-interlaced), AC-3, its three chapters"
"$encode" --disc 12 --container m2ts --disc-format blu-ray --preset veryfast --quiet -o one \
  "Seven twenty.mkv" >out 2>err || failed "720p: $(cat out err)"
cat out
[ -f "one/Seven twenty.iso" ] || failed "720p: no one/Seven twenty.iso"
[ ! -e "one/Seven twenty.m2ts" ] || failed "720p: the loose m2ts was left beside the BDMV"
grep -q "Seven twenty.mkv: 1280x720 at 25 is made 1920x1080 at 25 interlaced" out ||
  failed "720p: the summary does not say what was changed"
grep -q "^The image: .* the disc's own [0-9]* bytes ([0-9]* of BDMV files, " out ||
  failed "720p: the summary gives no disc's own bytes"
grep -qx "The films' files are now in one/BDMV/STREAM, a title each, in order" out ||
  failed "720p: the summary does not say where the m2ts went"
expect_image_fill "720p" 12 "one/Seven twenty.iso"
expect_udf "720p" "one/Seven twenty.iso"
expect_titles "720p folder" one "Seven twenty|00:00:06|3"
expect_titles "720p image" "one/Seven twenty.iso" "Seven twenty|00:00:06|3"
expect_stream "720p" one/BDMV/STREAM/00001.m2ts "h264,1920,1080,25/1" "ac3,48000,2,0/0"

echo "2. A 1920x800 film at 23.976 with Opus 5.1: letterboxed 1080p, AC-3 5.1"
"$encode" --disc 16 --container m2ts --disc-format blu-ray --preset veryfast --quiet -o scope \
  Scope.mkv >out 2>err || failed "scope: $(cat out err)"
cat out
expect_image_fill "scope" 16 scope/Scope.iso
expect_udf "scope" scope/Scope.iso
expect_titles "scope folder" scope "Scope|00:00:06|1"
expect_titles "scope image" scope/Scope.iso "Scope|00:00:06|1"
expect_stream "scope" scope/BDMV/STREAM/00001.m2ts "h264,1920,1080,24000/1001" "ac3,48000,6,0/0"
grep -q "Scope.mkv: 1920x800 at 23.976 is made 1920x1080 at 23.976, scaled to 1920x800, letterboxed" out ||
  failed "scope: the summary does not say what was changed"

echo "3. A season of three on one disc: three titles in order, read through ffprobe's bluray:"
# FFmpeg's bluray: protocol lists only titles of three minutes or more: the first runs so, of a
# picture that costs the encoder little.
make -f lavfi -i "color=c=0x336699:size=1280x720:rate=24000/1001" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 181 -c:v libx264 -preset ultrafast \
  -c:a aac "Part 1.mkv"
cp Scope.mkv "Part 2.mkv"
cp "Seven twenty.mkv" "Part 3.mkv"
"$encode" --disc 40 --container m2ts --disc-format blu-ray --preset ultrafast --quiet -o season \
  "Part 1.mkv" "Part 2.mkv" "Part 3.mkv" >out 2>err || failed "season: $(cat out err)"
cat out
expect_udf "season" "season/Part 1.iso"
expect_titles "season image" "season/Part 1.iso" "Part 1|00:03:00|1" "Part 2|00:00:06|1" \
  "Part 3|00:00:06|3"
expect_stream "season" "bluray:season/Part 1.iso" "h264,1280,720,24000/1001" "ac3,48000,1,0/0"
! ls season/*.m2ts >/dev/null 2>&1 || failed "season: loose m2ts files were left: $(ls season)"

echo "4. Refused before any encode: a subtitle Blu-ray cannot carry, and a film at 30"
expect_refusal() { # WHAT TEXT FILM OPTIONS...
  local what=$1 text=$2 film=$3
  shift 3
  "$encode" --disc 12 --container m2ts --disc-format blu-ray --preset ultrafast -o "$what" "$@" \
    "$film" >out 2>err
  local status=$?
  [ "$status" = 1 ] || failed "$what: status $status, not 1: $(cat err)"
  grep -qF -- "$text" err || failed "$what: said $(cat err), not '$text'"
  [ -z "$(ls -A "$what" 2>/dev/null)" ] || failed "$what: something was made: $(ls -A "$what")"
}
expect_refusal subtitle "subtitled.mkv: subtitle stream 2 (subrip) cannot be copied into m2ts, whose Blu-ray players take only hdmv_pgs_subtitle subtitles: leave it out with --map" \
  subtitled.mkv --map a --map s
expect_refusal thirty "thirty.mkv: 30 frames a second, which is no Blu-ray rate (23.976, 24, 25, 29.97, 50, 59.94) nor twice one: give --frame-rate-change to make it 29.97" \
  thirty.mkv
# The same film, its rate changed as asked: 29.97, as 480i (the commands, run by hand).
"$encode" --disc 3 --container m2ts --disc-format blu-ray --frame-rate-change --dry-run \
  -o changed thirty.mkv >out 2>err || failed "rate change: $(cat out err)"
grep -q "fps=30000/1001,scale=720:480,pad=720:480:(ow-iw)/2:(oh-ih)/2,setdar=16/9" out &&
  grep -q "fake-interlaced=1:pic-struct=1" out || failed "rate change: not 480i at 29.97: $(cat out)"

echo "5. Other containers are refused for blu-ray"
"$encode" --disc 12 --container mkv --disc-format blu-ray Scope.mkv >out 2>err
[ $? = 2 ] && grep -q "blu-ray holds m2ts" err || failed "mkv onto blu-ray: $(cat err)"

exit $((failures > 0))
