#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sound a DVD's players take: films with AAC stereo and AAC 5.1 encoded into vob, their audio
# encoded to AC-3 at the bitrates planned, each file filling a small disc; orvelane-calc plans
# them as orvelane-encode does; Matroska trades a track for AC-3 when asked; what is refused.
# Arguments: ORVELANE-ENCODE ORVELANE-CALC FFMPEG
set -uo pipefail
here=$(cd "$(dirname "$0")/../calc" && pwd)
# shellcheck source=../calc/film_making.sh
source "$here/film_making.sh"
orvelane_calc=$(realpath "$2")
start_film_test "$1" "$3"
encode=$calc
export PATH="$(dirname "$ffmpeg"):$PATH"

aac_film() { # NAME CHANNELS
  make -f lavfi -i "testsrc2=size=320x240:rate=25,noise=alls=40:allf=t:all_seed=5" \
    -f lavfi -i anoisesrc=sample_rate=44100:amplitude=0.3:seed=2 -t 6 -map 0:v -map 1:a \
    -c:v libx264 -preset ultrafast -crf 14 -c:a aac -b:a 128k -ac "$2" "$1"
}
aac_film "aac stereo.mkv" 2
aac_film "aac 5.1.mkv" 6

probe_audio() { # FILE
  "$ffprobe" -v error -select_streams a -show_entries stream=codec_name,bit_rate,channels,sample_rate \
    -of csv=p=0 "$1"
}
fill_of() { # DISC_MB FILE
  awk -v b="$(stat -c %s "$2")" -v d="$(($1 * 1048576))" 'BEGIN { printf "%.3f", b * 100 / d }'
}
expect_fill() { # WHAT DISC_MB FILE
  local fill
  fill=$(fill_of "$2" "$3")
  echo "  $1: $fill % of the disc"
  awk -v f="$fill" 'BEGIN { exit !(f >= 99 && f <= 100) }' || failed "$1 fills $fill % of the disc"
}
# The video bitrate each program plans: orvelane-calc's result, and the -b:v of the commands
# orvelane-encode would run.
expect_same_plan() { # WHAT FILM OPTIONS...
  local what=$1 film=$2 calc_kbps encode_kbps
  shift 2
  calc_kbps=$("$orvelane_calc" --integer "$@" "$film" 2>err) || failed "$what: orvelane-calc: $(cat err)"
  encode_kbps=$("$encode" --dry-run -o planned "$@" "$film" 2>err | grep -o -- '-b:v [0-9]*k' |
    head -1 | tr -dc 0-9) || true
  echo "  $what: orvelane-calc plans $calc_kbps Kbps of video, orvelane-encode $encode_kbps"
  [ -n "$calc_kbps" ] && [ "$calc_kbps" = "$encode_kbps" ] ||
    failed "$what: orvelane-calc plans $calc_kbps Kbps, orvelane-encode $encode_kbps"
}

echo "1. AAC into a DVD: MPEG-2 video, AC-3 at 192 for stereo and 448 for 5.1, each filling the disc"
while read -r name channels kbps; do
  film="aac $name.mkv"
  expect_same_plan "$name" "$film" --disc 4 --container vob
  "$encode" --dry-run --disc 4 --container vob -o planned "$film" >commands 2>err
  grep -q -- "-c:a:0 ac3 -b:a:0 ${kbps}k -ar:a:0 48000 " commands ||
    failed "$name: the commands do not encode the AAC to AC-3 at $kbps: $(cat commands)"
  mkdir "$name"
  "$encode" --disc 4 --container vob --quiet -o "$name" "$film" >out 2>err ||
    { failed "$name: $(cat err)"; continue; }
  file="$name/aac $name.vob"
  video=$("$ffprobe" -v error -select_streams v -show_entries stream=codec_name -of csv=p=0 "$file" |
    grep -v '^$')
  [[ $video == mpeg2video* ]] || failed "$name: the video is $video, not MPEG-2"
  audio=$(probe_audio "$file")
  [ "$audio" = "ac3,48000,$channels,${kbps}000" ] ||
    failed "$name: the audio is $audio, not AC-3 of $channels channels at $kbps Kbps"
  expect_fill "$name" 4 "$file"
done <<'EOT'
stereo 2 192
5.1 6 448
EOT

echo "2. --audio-bitrate sets the AC-3's bitrate, and both programs plan it"
expect_same_plan "5.1 at 384" "aac 5.1.mkv" --disc 4 --container vob --audio-bitrate 384
"$encode" --dry-run --disc 4 --container vob --audio-bitrate 384 -o planned "aac 5.1.mkv" |
  grep -q -- "-c:a:0 ac3 -b:a:0 384k " || failed "--audio-bitrate 384 is not in the commands"
# The lower the sound's bitrate, the more the video's.
low=$("$orvelane_calc" --integer --disc 4 --container vob --audio-bitrate 96 "aac 5.1.mkv")
high=$("$orvelane_calc" --integer --disc 4 --container vob "aac 5.1.mkv")
[ "$low" -gt "$high" ] || failed "AC-3 at 96 leaves the video $low Kbps, at 448 $high"

# The steps say the track's figure is its encoder's.
"$orvelane_calc" --disc 4 --container vob --explain "aac 5.1.mkv" |
  grep -q "^  audio stream 1: 448000 bit/s, as it is encoded to ac3$" ||
  failed "--explain does not say the AAC is counted as AC-3 at 448"
"$orvelane_calc" --disc 4 --container vob --json "aac 5.1.mkv" |
  grep -q '"bitsPerSecond":448000,"from":"encoding","encodedAs":"ac3"' ||
  failed "--json does not say the AAC is counted as AC-3 at 448"

echo "3. Matroska copies the AAC unless asked: --audio-codec ac3 trades it, at the bitrate given"
expect_same_plan "mkv copied" "aac stereo.mkv" --disc 4 --container mkv
expect_same_plan "mkv as AC-3" "aac stereo.mkv" --disc 4 --container mkv --audio-codec ac3 \
  --audio-bitrate 96
"$encode" --dry-run --disc 4 --container mkv -o planned "aac stereo.mkv" >commands
grep -q -- "-c:a copy -c:s copy -f matroska" commands || failed "mkv encodes its AAC: $(cat commands)"
mkdir traded
"$encode" --disc 4 --container mkv --preset ultrafast --quiet --audio-codec ac3 --audio-bitrate 96 \
  -o traded "aac stereo.mkv" >out 2>err || failed "mkv with AC-3: $(cat err)"
audio=$(probe_audio "traded/aac stereo.mkv")
[ "$audio" = "ac3,48000,2,96000" ] || failed "mkv with AC-3: the audio is $audio"
expect_fill "mkv with AC-3 at 96" 4 "traded/aac stereo.mkv"

echo "4. what cannot be, refused before anything is encoded"
mkdir refused
"$encode" --disc 4 --container vob --audio-codec copy -o refused "aac stereo.mkv" >out 2>err
status=$?
[ $status = 1 ] && grep -q "^orvelane-encode: aac stereo.mkv: audio stream 1 (aac) cannot be copied \
into vob, whose players do not take it: give it --audio-codec ac3 (the default), or leave it out \
with --map$" err || failed "AAC copied into vob: status $status, $(cat err)"
[ -z "$(ls -A refused)" ] || failed "refused, yet it wrote: $(ls -A refused)"
while IFS='|' read -r options expected; do
  # shellcheck disable=SC2086
  "$encode" --disc 4 $options -o refused "aac stereo.mkv" >out 2>err
  status=$?
  [ $status = 2 ] && [ "$(head -n 1 err)" = "orvelane-encode: $expected" ] &&
    [ "$(tail -n 1 err)" = "Try 'orvelane-encode --help'." ] ||
    failed "$options: status $status, $(cat err)"
done <<'EOT'
--container vob --audio-codec opus|--audio-codec: 'opus' is not one of ac3, aac, copy
--container vob --audio-codec aac|--audio-codec: aac cannot go into vob, whose players take ac3
--container vob --audio-bitrate 500|--audio-bitrate: '500' is not an AC-3 bitrate that vob takes (32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448)
--container mkv --audio-bitrate 192|aac stereo.mkv: --audio-bitrate is given for audio track 0 (aac), which is copied: give it --audio-codec ac3 or aac to encode it anew
--container vob --audio-bitrate 192 --audio-bitrate 192|aac stereo.mkv: --audio-bitrate is given 2 times, and the film keeps 1 audio tracks: give one for each track, in order
EOT

exit $((failures > 0))
