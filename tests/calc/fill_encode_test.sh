#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Real encodes weighed against the disc: small films made here, planned with --container and
# --integer, encoded in two passes by x264 at the result, muxed by ffmpeg (and by mkvmerge for
# Matroska), alone and as a season of two. Each must fill 99 to 100 % of the disc and never pass
# it. Then a file encoded at twice the plan and corrected by --check's second encode; a DVD's
# MPEG-2 at the plan muxed without buffer underflow; a Blu-ray's transport stream with two 5.1 PCM
# tracks within its 48 Mbit/s.
# Arguments: ORVELANE-CALC FFMPEG
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=film_making.sh
source "$here/film_making.sh"
start_film_test "$@"
command -v mkvmerge >/dev/null || { echo "mkvmerge is needed" >&2; exit 1; }

# Noise from fixed seeds, so that each run encodes alike; the source at a high quality, as a
# film is before it is encoded for the disc.
source_film() { # NAME SECONDS RATE [AUDIO OPTIONS...]
  local name=$1 seconds=$2 rate=$3
  shift 3
  [ $# -gt 0 ] || set -- -c:a aac -b:a 160k -ac 2
  make -f lavfi -i "testsrc2=size=640x360:rate=$rate,noise=alls=25:allf=t:all_seed=3" \
    -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=2 -t "$seconds" -map 0:v -map 1:a \
    -c:v libx264 -preset ultrafast -crf 14 "$@" "$name"
}
source_film "film a.mkv" 30 25
source_film "film b.mkv" 21.5 30000/1001 -c:a ac3 -b:a 192k -ac 2

format_of() {
  case $1 in mkv) echo matroska ;; ts | m2ts) echo mpegts ;; *) echo "$1" ;; esac
}

# Two passes at KBPS (with ZONES where given) of FILM into OUT, the audio copied.
x264_pass=1
encode() { # FILM KBPS OUT CONTAINER [ZONES]
  local film=$1 kbps=$2 out=$3 container=$4 zones=${5:-}
  local x264=(-c:v libx264 -preset veryfast -threads 2 -b:v "${kbps}k")
  [ -n "$zones" ] && x264+=(-x264-params "zones=$zones")
  local log="pass $x264_pass"
  x264_pass=$((x264_pass + 1))
  make -i "$film" -map 0:v "${x264[@]}" -pass 1 -passlogfile "$log" -f null /dev/null
  second_pass "$film" "$out" "$container" "$log" "${x264[@]}"
}
second_pass() { # FILM OUT CONTAINER LOG X264 OPTIONS...
  local film=$1 out=$2 container=$3 log=$4
  shift 4
  local mux=(-f "$(format_of "$container")")
  # An M2TS as orvelane-encode muxes it: on Blu-ray's clock, its null packets taken out after.
  [ "$container" = m2ts ] && mux+=(-mpegts_m2ts_mode 1 -muxrate 47952k -muxdelay 0.6)
  [ "$container" = mkvmerge ] && mux=(-f matroska)
  # The frames as they come: a muxer that fills gaps would add frames the first pass never saw.
  make -i "$film" -map 0:v -map 0:a -fps_mode passthrough "$@" -pass 2 -passlogfile "$log" \
    -c:a copy "${mux[@]}" "$out.encoded"
  if [ "$container" = mkvmerge ]; then
    mkvmerge -q -o "$out" "$out.encoded" || failed "mkvmerge $out"
  elif [ "$container" = m2ts ]; then
    drop_null_packets "$out.encoded"
    mv "$out.encoded" "$out"
  else
    mv "$out.encoded" "$out"
  fi
  rm -f "$out.encoded"
}

fill_of() { # DISC_BYTES FILE...
  local disc=$1 bytes=0
  shift
  for file in "$@"; do bytes=$((bytes + $(stat -c %s "$file"))); done
  awk -v b="$bytes" -v d="$disc" 'BEGIN { printf "%.3f\n", b * 100 / d }'
}
expect_fill() { # WHAT DISC_BYTES FILE...
  local what=$1 disc=$2
  shift 2
  local fill
  fill=$(fill_of "$disc" "$@")
  echo "  $what: $fill % of the disc"
  echo "$what | $fill" >>fills
  awk -v f="$fill" 'BEGIN { exit !(f >= 99 && f <= 100) }' || failed "$what fills $fill % of the disc"
}

echo "1. one film, and a season of two, into each container: 99 to 100 % of the disc"
for container in mkv mkvmerge mp4 ts m2ts; do
  model=$container
  [ $container = mkvmerge ] && model=mkv
  # Copied as they are, as the hand-made encodes below copy them (Blu-ray's default is AC-3).
  copied=()
  [ $container = m2ts ] && copied=(--audio-codec copy)
  kbps=$("$calc" --disc 16 --container $model "${copied[@]}" --integer "film a.mkv") || { failed "plan $container"; continue; }
  encode "film a.mkv" "$kbps" "alone.$container" $container
  expect_fill "film a alone, $container at $kbps Kbps" $((16 * 1048576)) "alone.$container"
  kbps=$("$calc" --disc 24 --container $model "${copied[@]}" --integer "film a.mkv" "film b.mkv") ||
    { failed "season $container"; continue; }
  encode "film a.mkv" "$kbps" "season a.$container" $container
  encode "film b.mkv" "$kbps" "season b.$container" $container
  expect_fill "season, $container at $kbps Kbps" $((24 * 1048576)) "season a.$container" "season b.$container"
done

echo "2. credits: one average bitrate and x264's zones at the credits' share of it"
plan=$("$calc" --disc 16 --container mkv --json --credits-length 0:08 --credits-bitrate 400 "film a.mkv")
average=$(sed -n 's/.*"averageKbps":\([0-9.]*\).*/\1/p' <<<"$plan")
ratio=$(sed -n 's/.*"creditsRatio":\([0-9.]*\).*/\1/p' <<<"$plan")
frames=$((22 * 25))
if [ -z "$average" ] || [ -z "$ratio" ]; then
  failed "no average bitrate or credits ratio in: $plan"
else
  encode "film a.mkv" "${average%.*}" credits.mkv mkv "$frames,$((30 * 25 - 1)),b=$ratio"
  # x264's zones move its two passes off their target by a percent or so: within the disc is
  # what is asked of them here; a check's second encode brings them into the band.
  fill=$(fill_of $((16 * 1048576)) credits.mkv)
  echo "  film a with credits at $ratio of the main part's, $average Kbps on average: $fill %"
  awk -v f="$fill" 'BEGIN { exit !(f >= 97 && f <= 100) }' || failed "the credits' encode fills $fill %"
  # The credits' frames carry less than the main part's.
  credits_bytes=$("$ffprobe" -v error -select_streams v -show_entries packet=pts_time,size -of csv=p=0 \
    credits.mkv | awk -F, '$1 >= 22 { b += $2 } END { printf "%d\n", b }')
  credits_kbps=$((credits_bytes * 8 / 8 / 1000))
  echo "  the credits' frames: $credits_kbps Kbps"
  [ "$credits_kbps" -lt $((${average%.*} / 2)) ] ||
    failed "the credits were encoded at $credits_kbps Kbps, the average at $average"
fi

echo "3. a file encoded at twice the plan, corrected by --check's second encode"
kbps=$("$calc" --disc 16 --container mp4 --integer "film a.mkv")
encode "film a.mkv" $((kbps * 2)) twice.mp4 mp4
first=$(fill_of $((16 * 1048576)) twice.mp4)
echo "  encoded at $((kbps * 2)) Kbps: $first % of the disc"
check=$("$calc" --disc 16 --container mp4 --integer "film a.mkv" --check twice.mp4)
second=$(sed -n 's/^Second encode: *\([0-9]*\) Kbps.*/\1/p' <<<"$check")
if [ -z "$second" ]; then
  failed "no second encode in: $check"
else
  second_pass "film a.mkv" corrected.mp4 mp4 "pass $((x264_pass - 1))" -c:v libx264 -preset veryfast \
    -threads 2 -b:v "${second}k"
  expect_fill "corrected at $second Kbps (the plan's $kbps)" $((16 * 1048576)) corrected.mp4
  # A file that fills the disc is given back about its own bitrate, not the first encode's.
  again=$("$calc" --disc 16 --container mp4 --integer "film a.mkv" --check corrected.mp4 |
    sed -n 's/^Second encode: *\([0-9]*\) Kbps.*/\1/p')
  awk -v a="$again" -v s="$second" 'BEGIN { exit !(a >= s * 0.99 && a <= s * 1.01) }' ||
    failed "checked again, the corrected file asks for $again Kbps, not about $second"
fi
echo "3b. a file that missed the plan by a tenth: --check reads what x264 was asked for from its"
echo "    settings in the file and corrects the miss, so that the second encode lands in the band"
encode "film a.mkv" $((kbps * 9 / 10)) missed.mp4 mp4
echo "  encoded at $((kbps * 9 / 10)) Kbps: $(fill_of $((16 * 1048576)) missed.mp4) % of the disc"
check=$("$calc" --disc 16 --container mp4 --integer "film a.mkv" --check missed.mp4)
fixed=$(sed -n "s/^Second encode: *\([0-9]*\) Kbps (asked for $((kbps * 9 / 10)) Kbps, it wrote .*/\1/p" \
  <<<"$check")
if [ -z "$fixed" ]; then
  failed "no corrected second encode in: $check"
else
  encode "film a.mkv" "$fixed" fixed.mp4 mp4
  expect_fill "missed by a tenth, corrected at $fixed Kbps (the plan's $kbps)" $((16 * 1048576)) \
    fixed.mp4
  # Without x264's settings in the file, nothing is corrected but by --asked.
  make -i missed.mp4 -map 0 -c copy -bsf:v filter_units=remove_types=6 unsaid.mp4
  unsaid=$("$calc" --disc 16 --container mp4 --integer "film a.mkv" --check unsaid.mp4)
  grep -q "^Second encode: .*(what it was asked for unknown: --asked corrects its miss)" \
    <<<"$unsaid" || failed "a file without x264's settings was corrected: $unsaid"
  asked=$("$calc" --disc 16 --container mp4 --integer "film a.mkv" --asked $((kbps * 9 / 10)) \
    --check unsaid.mp4 | sed -n 's/^Second encode: *\([0-9]*\) Kbps.*/\1/p')
  [ "$asked" = "$fixed" ] || failed "--asked gives $asked Kbps, the file's own settings $fixed"
fi
echo "   --check with two files for one film is a usage error"
"$calc" --disc 16 --container mp4 "film a.mkv" --check twice.mp4 corrected.mp4 >/dev/null 2>err
[ $? = 2 ] || failed "two files for one film: $(cat err)"
echo "   a still picture is no video to correct from"
make -f lavfi -i color=size=320x240:rate=1 -frames:v 1 -c:v mjpeg still.mkv
"$calc" --disc 16 --container mkv "film a.mkv" --check still.mkv >out 2>err
[ $? = 1 ] && grep -q "single picture" err && ! grep -q -- "-[0-9]" out ||
  failed "a still picture: $(cat out err)"

echo "4. a DVD: MPEG-2 at the plan, muxed at 10.08 Mbit/s without buffer underflow"
make -f lavfi -i "testsrc2=size=720x480:rate=30000/1001,noise=alls=40:allf=t:all_seed=5" \
  -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=2 -t 12 -map 0:v -map 1:a -map 1:a \
  -c:v libx264 -preset ultrafast -crf 14 -c:a:0 ac3 -b:a:0 448k -c:a:1 ac3 -b:a:1 192k dvd.mkv
"$calc" --disc dvd --container vob --json dvd.mkv >dvd.json 2>err
kbps=$(sed -n 's/.*"result":"\([0-9]*\)".*/\1/p' dvd.json)
maxrate=$(sed -n 's/.*"maxrateKbps":\([0-9]*\).*/\1/p' dvd.json)
bufsize=$(sed -n 's/.*"bufsizeKbit":\([0-9]*\).*/\1/p' dvd.json)
echo "  held to $kbps Kbps: $(cat err)"
[ -n "$kbps" ] && [ "$kbps" = "$maxrate" ] && [ "$bufsize" = 1835 ] && [ "$kbps" -lt 9400 ] ||
  failed "a DVD with 448 + 192 Kbps of AC-3: $(cat dvd.json)"
"$ffmpeg" -nostdin -y -i dvd.mkv -map 0 -c:v mpeg2video -b:v "${kbps}k" -maxrate "${maxrate}k" \
  -minrate "${maxrate}k" -bufsize "${bufsize}k" -g 15 -c:a copy -f dvd -muxrate 10080k \
  -packetsize 2048 dvd.vob 2>dvd.log || failed "the DVD mux: $(tail -3 dvd.log)"
underflows=$(grep -c "buffer underflow" dvd.log)
echo "  buffer underflows: $underflows"
[ "$underflows" = 0 ] || failed "the DVD mux underflowed $underflows times"

echo "5. a Blu-ray: two 5.1 PCM tracks, the transport stream within 48 Mbit/s"
make -f lavfi -i "testsrc2=size=1280x720:rate=24000/1001,noise=alls=60:allf=t:all_seed=7" \
  -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=2 -t 6 -map 0:v -map 1:a -map 1:a \
  -c:v libx264 -preset ultrafast -qp 0 -c:a pcm_s16le -ac 6 -channel_layout 5.1 bd.mkv
# The PCM copied, as the encode below makes it Blu-ray's.
"$calc" --disc bd --container m2ts --audio-codec copy --audio-codec copy --json bd.mkv >bd.json 2>err
kbps=$(sed -n 's/.*"result":"\([0-9]*\)".*/\1/p' bd.json)
bufsize=$(sed -n 's/.*"bufsizeKbit":\([0-9]*\).*/\1/p' bd.json)
echo "  held to $kbps Kbps: $(cat err)"
[ -n "$kbps" ] && [ "$kbps" -lt 40000 ] && [ "$bufsize" = 30000 ] || failed "Blu-ray: $(cat bd.json)"
bluray=(-c:v libx264 -preset ultrafast -threads 2 -b:v "${kbps}k" -maxrate "${kbps}k" -bufsize "${bufsize}k")
make -i bd.mkv -map 0:v "${bluray[@]}" -pass 1 -passlogfile bd -f null /dev/null
"$ffmpeg" -nostdin -y -i bd.mkv -map 0 "${bluray[@]}" -pass 2 -passlogfile bd -c:a pcm_bluray \
  -f mpegts -mpegts_m2ts_mode 1 bd.m2ts 2>bd.log || failed "the Blu-ray encode: $(tail -3 bd.log)"
# Muxed again at the players' 48 Mbit/s, the packets must be sent in time.
"$ffmpeg" -nostdin -y -i bd.m2ts -map 0 -c copy -f mpegts -mpegts_m2ts_mode 1 -muxrate 48M \
  bd48.m2ts 2>bd48.log || failed "the Blu-ray mux at 48 Mbit/s: $(tail -3 bd48.log)"
grep -q "dts < pcr" bd48.log && failed "the Blu-ray mux: $(grep -m1 "dts < pcr" bd48.log)"
us=$("$ffprobe" -v error -show_entries format=duration -of csv=p=0 bd.m2ts | awk '{ printf "%d", $1 * 1000000 }')
# The transport stream's own 188-byte packets, without the 4 bytes M2TS adds to each.
rate=$(($(stat -c %s bd.m2ts) * 188 / 192 * 8000 / us))
echo "  the transport stream: $rate kbit/s"
[ "$rate" -le 48000 ] || failed "the Blu-ray transport stream runs at $rate kbit/s"

echo
column -t -s '|' fills
exit $((failures > 0))
