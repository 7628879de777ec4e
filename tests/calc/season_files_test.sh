#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-calc on a season made here with ffmpeg and mkvmerge: episodes in different containers
# and of different lengths, one shorter than its credits. Each episode's figures are checked
# against its own packets, and the plan against the window's calculation of the same sums.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=film_making.sh
source "$here/film_making.sh"
start_film_test "$@"
video=(-f lavfi -i testsrc=size=160x120:rate=25)

make "${video[@]}" "${noise[@]}" -t 47 -c:v mpeg4 -c:a aac -b:a 192k episode.mkv
mkvmerge -q -o "01 pilot.mkv" episode.mkv || { echo "mkvmerge failed" >&2; exit 1; }
make "${video[@]}" "${noise[@]}" -t 33.5 -c:v mpeg4 -c:a aac -b:a 96k "02 it's – odd.mp4"
make "${video[@]}" "${noise[@]}" "${noise[@]}" -t 61 -map 0 -map 1 -map 2 -c:v mpeg2video \
  -c:a:0 ac3 -b:a:0 384k -c:a:1 mp2 -b:a:1 128k "03 two tracks.ts"
make "${video[@]}" "${noise[@]}" -t 8 -c:v libvpx -c:a libopus -b:a 64k "04 short.webm"
season=("01 pilot.mkv" "02 it's – odd.mp4" "03 two tracks.ts")

echo "1. each episode's figures against its packets, and the plan against the window's sums"
for credits in "" "--credits-length 0:05 --credits-bitrate 300"; do
  # shellcheck disable=SC2086 # each option and its value are two words
  if ! "$calc" --disc dvd --json $credits "${season[@]}" >plan.json 2>err; then
    failed "season $credits: $(cat err)"
    continue
  fi
  for i in 0 1 2; do
    "$ffprobe" -v error -show_entries packet=codec_type,pts_time,duration_time,size,flags \
      -of json "${season[$i]}" >packets$i.json
    python3 -c 'import json, sys; print(json.dumps({"film": json.load(open(sys.argv[1]))["films"][int(sys.argv[2])]}))' \
      plan.json $i >film$i.json
    python3 "$here/film_figures_check.py" film$i.json "$(
      case $i in 0) echo "container,statistics tags" ;; 1) echo "container,index" ;;
        2) echo "measured,measured,measured" ;; esac
    )" packets$i.json 2>err || failed "${season[$i]} $credits: $(cat err)"
  done
  python3 - plan.json packets0.json packets1.json packets2.json <<'PY' >window.args || failed "season $credits: $(cat window.args)"
import json, math, sys
plan = json.load(open(sys.argv[1]))
films = plan["films"]
problems = []
seconds = sum(film["runningTimeSeconds"] for film in films)
if plan["runningTimeSeconds"] != seconds:
    problems.append(f"running time {plan['runningTimeSeconds']}, the films sum to {seconds}")
# The same bits as each film's audio over its own running time, rounded up once.
bits = sum(film["audioKbps"] * film["runningTimeSeconds"] for film in films)
if int(plan["inputs"]["audioBitrate"]) != -(-bits // seconds):
    problems.append(f"audio {plan['inputs']['audioBitrate']}, time-weighted {bits / seconds}")
packet_bits = sum(8 * int(p["size"]) for name in sys.argv[2:]
                  for p in json.load(open(name))["packets"] if p["codec_type"] == "audio")
if int(plan["inputs"]["audioBitrate"]) * 1000 * seconds < packet_bits:
    problems.append(f"the season's audio holds less than its packets' {packet_bits} bits")
credits = sum(film["creditsSeconds"] for film in films)
if plan["creditsLengthSeconds"] != credits:
    problems.append(f"credits {plan['creditsLengthSeconds']} s, the films' sum to {credits}")
if sum(film["plannedBytes"] for film in films) != plan["plannedBytes"]:
    problems.append("the films' planned sizes do not add up to the total")
if plan["plannedBytes"] > plan["discBytes"]:
    problems.append("planned over the disc")
if problems:
    print("; ".join(problems))
    sys.exit(1)
print(f"--running-time {seconds} --audio {plan['inputs']['audioBitrate']} "
      f"--credits-start {seconds - credits} --credits-bitrate {plan['inputs']['creditsBitrate']} "
      f"{plan['result']}")
PY
  read -r -a window <window.args
  expected=${window[-1]}
  unset 'window[-1]'
  [ "$credits" ] || window=("${window[@]:0:4}")
  got=$("$calc" --disc dvd "${window[@]}")
  [ "$got" = "$expected" ] || failed "season $credits: the window's calculation gives $got, the plan $expected"
done

echo "2. a film shorter than its credits is named"
"$calc" --disc dvd --credits-length 10 --credits-bitrate 300 "${season[@]}" "04 short.webm" \
  >out 2>err
status=$?
[ $status = 2 ] &&
  grep -q "^orvelane-calc: 04 short.webm: the film runs 0:00:0[89], not longer than its credits (--credits-length 0:00:10)$" err ||
  failed "short film: status $status, $(cat err)"

echo "2b. a file among the films that is no film is named, whichever reader gets to it"
echo "not a film" >"not a film.mkv"
"$calc" --disc dvd "${season[0]}" "not a film.mkv" "${season[1]}" "${season[2]}" >out 2>err
status=$?
[ $status = 1 ] && [ "$(cat err)" = "orvelane-calc: not a film.mkv: not a media file that can be read (Invalid data found when processing input)" ] ||
  failed "no film: status $status, $(cat err)"

echo "3. a season too big for one disc: how many discs, and --split onto them"
"$calc" --disc 20 --min-video 1000 "${season[@]}" "04 short.webm" >out 2>err
status=$?
[ $status = 1 ] && grep -q "they need 2 discs of this kind" err || failed "discs needed: status $status, $(cat err)"
if "$calc" --disc 20 --min-video 1000 --split "${season[@]}" "04 short.webm" >split.txt 2>err; then
  discs=$(wc -l <split.txt)
  [ "$discs" = 2 ] || failed "split onto $discs discs: $(cat split.txt)"
  # Each disc's bitrate is the plan of its films alone.
  while IFS=$'\t' read -r disc kbps films; do
    IFS=$'\t' read -r -a films <<<"$films"
    alone=$("$calc" --disc 20 --min-video 1000 "${films[@]}" 2>&1)
    [ "$alone" = "$kbps" ] || failed "disc $disc: $kbps, its films alone $alone"
  done <split.txt
else
  failed "split: $(cat err)"
fi
# An episode that does not fit a disc alone is named.
"$calc" --disc 5 --min-video 300 --split "${season[@]}" >out 2>err
status=$?
[ $status = 1 ] && grep -q "^orvelane-calc: 03 two tracks.ts: the film does not fit" err ||
  failed "too big alone: status $status, $(cat err)"

[ $failures = 0 ] && echo "all passed"
exit $((failures > 0))
