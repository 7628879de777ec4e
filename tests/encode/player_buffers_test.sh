#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-encode on busy films (grain, a fast pan, cellular patterns, a run of scene cuts): the
# DVD's video held by the player's buffer and every pack sent before its decode time; the Blu-ray
# stream on its clock, its arrival stamps rising and its H.264 timing the frame rate's. Each
# still fills the disc.
# Arguments: ORVELANE-ENCODE FFMPEG PYTHON
set -uo pipefail
here=$(cd "$(dirname "$0")/../calc" && pwd)
tools=$(cd "$(dirname "$0")/../tools" && pwd)
# shellcheck source=../calc/film_making.sh
source "$here/film_making.sh"
start_film_test "$1" "$2"
encode=$calc python=$3
export PATH="$(dirname "$ffmpeg"):$PATH"

check() { # WHAT TOOL ARGUMENTS...
  local what=$1 tool=$2
  shift 2
  "$python" "$tools/$tool" "$@" >check.out 2>&1 || failed "$what: $tool: $(tr '\n' ' ' <check.out)"
  sed "s/^/  $what: /" check.out
}
expect_fill() { # WHAT DISC_MB FILE
  local fill
  fill=$(awk -v b="$(stat -c %s "$3")" -v d="$(($2 * 1048576))" 'BEGIN { printf "%.3f", b * 100 / d }')
  echo "  $1: $fill % of the disc"
  awk -v f="$fill" 'BEGIN { exit !(f >= 99 && f <= 100) }' || failed "$1 fills $fill % of the disc"
}
busy() { # NAME WIDTH HEIGHT RATE SECONDS AUDIO_KBPS CHANNELS
  bash "$tools/busy_film.sh" "$ffmpeg" "$1.nut" "$2" "$3" "$4" "$5" 1 ||
    { failed "busy_film.sh $1"; return; }
  make -f lavfi -i "sine=frequency=440:sample_rate=48000" -t "$5" -ac "$7" -c:a ac3 -b:a "$6k" \
    "$1.ac3"
  make -i "$1.nut" -i "$1.ac3" -map 0:v -map 1:a -c copy "$1 film.nut"
}

echo "1. a busy PAL film into vob: 0 pictures underflow at 9,800/1,835, 0 PES late"
# Eight one-second scenes, the sixth of them two cuts a second.
busy pal 720 576 25 8 192 2
mkdir -p vob
"$encode" --disc 8 --container vob --quiet -o vob "pal film.nut" >out 2>err ||
  failed "vob: $(cat out err)"
file="vob/pal film.vob"
if [ -f "$file" ]; then
  check vob vbv_model.py 9800 1835 "$file"
  check vob dvd_scr_check.py "$file"
  expect_fill vob 8 "$file"
else
  failed "vob: no $file: $(cat out err)"
fi

echo "2. a busy 720p film at 23.976 into m2ts: within 48 Mbit/s by its PCR, on its clock"
busy hd 1280 720 24000/1001 5 448 6
mkdir -p m2ts
"$encode" --disc 14 --container m2ts --preset veryfast --quiet -o m2ts "hd film.nut" >out 2>err ||
  failed "m2ts: $(cat out err)"
file="m2ts/hd film.m2ts"
if [ -f "$file" ]; then
  check m2ts ts_rate_check.py --limit 48000 "$file"
  check m2ts m2ts_ats_check.py --limit 48000 "$file"
  check m2ts h264_vui_check.py --rate 24000/1001 --fixed "$file"
  # Null packets carry nothing: the file holds the streams' packets only.
  nulls=$("$python" -c 'import sys; d = open(sys.argv[1], "rb").read()
print(sum(1 for i in range(0, len(d) - 191, 192) if (d[i + 5] & 0x1F) << 8 | d[i + 6] == 0x1FFF))' "$file")
  [ "$nulls" -lt 32 ] || failed "m2ts: $nulls null packets left"
  expect_fill m2ts 14 "$file"
else
  failed "m2ts: no $file: $(cat out err)"
fi
exit $((failures > 0))
