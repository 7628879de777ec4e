#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-encode's picture, on films made here: black bars cropped, an interlaced film found so
# and deinterlaced, and --scale auto choosing by measurement: a smaller size where the bits a
# pixel are very few (and that size measuring better over the whole film than the source's own
# size in the same bytes), the source's own where they are plenty. A still picture, a film of a
# few seconds and a film with no video each get an answer.
# Arguments: ORVELANE-ENCODE FFMPEG
set -uo pipefail
here=$(cd "$(dirname "$0")/../calc" && pwd)
# shellcheck source=../calc/film_making.sh
source "$here/film_making.sh"
start_film_test "$1" "$2"
encode=$calc
export PATH="$(dirname "$ffmpeg"):$PATH"

probe() { # ENTRIES FILE
  "$ffprobe" -v error -select_streams v:0 -show_entries "$1" -of csv=p=0 "$2"
}
fill_of() { # DISC_MB FILE
  awk -v b="$(stat -c %s "$2")" -v d="$(($1 * 1048576))" 'BEGIN { printf "%.2f", b * 100 / d }'
}
expect_fill() { # WHAT DISC_MB FILE
  local fill
  fill=$(fill_of "$2" "$3")
  echo "  $1: $fill % of the disc"
  awk -v f="$fill" 'BEGIN { exit !(f >= 99 && f <= 100) }' || failed "$1 fills $fill % of the disc"
}
# The whole encode against its source, both at the source's size, as a player shows them.
ssim_of() { # ENCODED SOURCE
  "$ffmpeg" -nostdin -hide_banner -nostats -i "$1" -i "$2" -filter_complex \
    "[0:v]scale=1280:720:flags=bicubic,setsar=1[a];[1:v]setsar=1[b];[a][b]ssim" -f null - 2>&1 |
    sed -n 's/.*SSIM .*All:\([0-9.]*\).*/\1/p' | tail -1
}

echo "1. a letterboxed film is cropped to its picture, and the plan counts that size"
make -f lavfi -i "testsrc2=size=640x272:rate=25,pad=640:360:0:44:black" -t 6 \
  -c:v libx264 -preset ultrafast -crf 18 boxed.mkv
"$encode" --disc 1 --container mkv --preset ultrafast --scale source --quiet -o boxed boxed.mkv \
  >out 2>err || failed "boxed: $(cat err)"
[ "$(probe stream=width,height boxed/boxed.mkv)" = "640,272" ] ||
  failed "boxed: encoded at $(probe stream=width,height boxed/boxed.mkv), not its picture's 640x272"
grep -q "cropped to 640:272:0:44" out || failed "boxed: the summary does not say the crop: $(cat out)"
grep -q "^Picture: *640x272 at 25 fps" out || failed "boxed: the plan's picture: $(cat out)"
"$encode" --disc 1 --container mkv --crop none --scale source --dry-run -o dry boxed.mkv >dry ||
  failed "boxed --crop none --dry-run"
grep -q "crop=" dry && failed "--crop none still crops: $(cat dry)"
"$encode" --disc 1 --container mkv --crop 320:240:8:8 --scale source --dry-run -o dry \
  boxed.mkv >dry || failed "boxed --crop W:H:X:Y --dry-run"
grep -q -- "-vf crop=320:240:8:8 " dry || failed "--crop 320:240:8:8 is not the passes': $(cat dry)"
"$encode" --disc 1 --container mkv --crop 640:300:0:100 --scale source --dry-run -o dry \
  boxed.mkv >dry || failed "boxed --crop outside the frame --dry-run"
{ grep -q "lies outside its 640x360 frame: not cropped" dry && ! grep -q "crop=" dry; } ||
  failed "a crop outside the frame: $(cat dry)"

echo "2. an interlaced film is found so, and deinterlaced into mkv"
make -f lavfi -i "testsrc2=size=640x360:rate=50,tinterlace=mode=interleave_top,setfield=tff" \
  -t 6 -c:v libx264 -preset ultrafast -crf 18 -flags +ildct+ilme -top 1 fields.mkv
"$encode" --disc 1 --container mkv --preset ultrafast --scale source --quiet -o fields \
  fields.mkv >out 2>err || failed "fields: $(cat err)"
grep -q "fields.mkv: interlaced, deinterlaced by bwdif" out ||
  failed "fields: not found interlaced: $(cat out)"
# What the encode made is frames: idet finds no more combing in it than in a progressive film.
combed=$("$ffmpeg" -nostdin -hide_banner -nostats -i fields/fields.mkv -vf idet -f null - 2>&1 |
  sed -n 's/.*Multi frame detection: TFF: *\([0-9]*\) BFF: *\([0-9]*\) Progressive: *\([0-9]*\).*/\1 \2 \3/p')
read -r tff bff progressive <<<"$combed"
[ -n "${progressive:-}" ] && [ $((tff + bff)) -lt $((progressive * 2)) ] ||
  failed "fields: the encode still looks interlaced to idet ($combed)"
"$encode" --disc 1 --container mkv --deinterlace off --scale source --dry-run -o dry \
  fields.mkv >dry || failed "fields --deinterlace off --dry-run"
grep -q bwdif dry && failed "--deinterlace off still deinterlaces"
"$encode" --disc 20 --container vob --scale source --dry-run -o dry fields.mkv >dry ||
  failed "fields vob --dry-run"
grep -q -- "-flags +ilme+ildct -top 1" dry || failed "vob: not kept interlaced, top first: $(cat dry)"
grep -q bwdif dry && failed "vob: deinterlaced, where a DVD carries the fields"

echo "3. --scale auto: very few bits a pixel choose a smaller size, which measures better"
# Varied, with a little grain: a moving test card over a zoom into a fractal, its colours
# turning; 1280x720 at 30.
make -f lavfi -i "testsrc2=s=1280x720:r=30:d=36" \
  -f lavfi -i "mandelbrot=s=320x180:r=30:end_scale=0.01,scale=1280:720" -filter_complex \
  "[0:v][1:v]blend=all_mode=average:shortest=1,noise=alls=3:allf=t,hue=H=t/2,format=yuv420p[v]" \
  -map "[v]" -t 36 -c:v libx264 -preset ultrafast -crf 22 -g 60 varied.mkv
# 1 MB over 36 s: about 0.008 bits a pixel at 1280x720.
common=(--disc 1 --container mkv --preset ultrafast --deinterlace off --crop none)
"$encode" "${common[@]}" --quiet -o auto varied.mkv >auto.out 2>err || failed "auto: $(cat err)"
"$encode" "${common[@]}" --scale source --quiet -o source varied.mkv >source.out 2>err ||
  failed "source: $(cat err)"
sed -n '/sizes measured/,/Sampling/p' auto.out
grep -q "chosen" auto.out || failed "auto: no size chosen: $(cat auto.out)"
chosen=$(probe stream=width,height auto/varied.mkv)
[ "$chosen" != "1280,720" ] || failed "auto kept 1280x720 at 0.008 bits a pixel"
expect_fill "auto at $chosen" 1 auto/varied.mkv
expect_fill "source at 1280x720" 1 source/varied.mkv
auto_ssim=$(ssim_of auto/varied.mkv varied.mkv)
source_ssim=$(ssim_of source/varied.mkv varied.mkv)
echo "  whole film, SSIM at 1280x720: $chosen $auto_ssim, 1280x720 $source_ssim"
awk -v a="$auto_ssim" -v s="$source_ssim" 'BEGIN { exit !(a > s) }' ||
  failed "the size chosen ($chosen, SSIM $auto_ssim) measures no better than the source's ($source_ssim)"

echo "4. --scale auto: plenty of bits a pixel keep the source's size"
# 40 MB over 36 s: about 0.34 bits a pixel at 1280x720.
"$encode" --disc 40 --container mkv --preset ultrafast --deinterlace off --crop none --quiet \
  -o plenty varied.mkv >plenty.out 2>err || failed "plenty: $(cat err)"
sed -n '/sizes measured/,/Sampling/p' plenty.out
[ "$(probe stream=width,height plenty/varied.mkv)" = "1280,720" ] ||
  failed "plenty: encoded at $(probe stream=width,height plenty/varied.mkv), not the source's size"
expect_fill "plenty at 1280x720" 40 plenty/varied.mkv

echo "5. a film of a few seconds, a still picture and a film with no video: an answer each"
make -f lavfi -i testsrc2=size=320x240:rate=25 -t 3 -c:v libx264 -preset ultrafast short.mkv
"$encode" --disc 1 --container mkv --preset ultrafast --quiet -o short short.mkv >out 2>err ||
  failed "short: $(cat err)"
grep -q "short.mkv: too short to measure" out || failed "short: $(cat out)"
make -f lavfi -i testsrc2=size=320x240 -frames:v 1 -c:v libx264 still.mkv
"$encode" --disc 1 --container mkv --preset ultrafast --quiet -o still still.mkv >out 2>err
status=$?
{ [ $status = 1 ] && grep -q "orvelane-encode: .*single picture" err; } ||
  failed "still: status $status: $(cat err)"
make -f lavfi -i sine=duration=5 -c:a aac sound.m4a
"$encode" --disc 1 --container mkv --quiet -o sound sound.m4a >out 2>err
status=$?
{ [ $status = 1 ] && grep -q "sound.m4a: no video frame rate" err; } ||
  failed "no video: status $status: $(cat err)"
for bad in "--scale 12x" "--crop 1:2:3" "--deinterlace maybe"; do
  # shellcheck disable=SC2086
  "$encode" --disc 1 --container mkv $bad short.mkv >out 2>err
  status=$?
  [ $status = 2 ] && grep -q "^orvelane-encode: --" err || failed "$bad: status $status: $(cat err)"
done

exit $((failures > 0))
