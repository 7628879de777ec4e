#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The container overhead (--container) against real muxes: films encoded here at several
# bitrates, frame rates and audio codecs, muxed by ffmpeg and mkvmerge into each container. Each
# planned size (the streams' bytes, plus the overhead over the running time) must hold the real
# file and be at most 0.5 % above it.
# Arguments: ORVELANE-CALC FFMPEG CONTAINER_OVERHEAD_OF
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
overhead_of=$(realpath "$3")
# shellcheck source=film_making.sh
source "$here/film_making.sh"
start_film_test "$1" "$2"

# Streams and the containers to mux them into.
# video codec | Kbps | frames a second | GOP | audio codecs | their Kbps | containers
# (h264-ip: no B-frames; several audio streams: codecs and Kbps separated by commas)
cases='h264|1500|25|250|aac|128|mkv mkvmerge mp4
h264-ip|800|30000/1001|250|aac,ac3|96,192|mkv mkvmerge mp4 ts m2ts
h264|2500|60|150|aac|160|mkv mp4 ts m2ts
h264|4000|24000/1001|250|aac|192|mkv mkvmerge mp4 ts m2ts
h264|9000|30000/1001|250|ac3|448|mkv mkvmerge mp4 ts m2ts
h264|4000|50|250|mp2|224|mkv mkvmerge ts m2ts
h264|16000|24000/1001|24|ac3|640|mkv mkvmerge mp4 ts m2ts
mpeg2|4000|25|15|ac3|192|mkv mp4 ts vob
mpeg2|8000|30000/1001|18|ac3|448|mkvmerge ts m2ts vob
mpeg2|6000|25|12|mp2|224|mkv ts vob'

# Each kind's bytes in a film, and its duration in microseconds.
bytes_of() {
  "$ffprobe" -v error -select_streams "$1" -show_entries packet=size -of csv=p=0 "$2" |
    awk -F, '{ bytes += $1 } END { printf "%d\n", bytes }'
}
microseconds() {
  "$ffprobe" -v error -show_entries format=duration -of csv=p=0 "$1" |
    awk '{ printf "%.0f\n", $1 * 1000000 }'
}

echo "container | film | real bytes | planned bytes | error %" >table
case_number=0
while IFS='|' read -r vcodec kbps rate gop acodecs akbps containers; do
  case_number=$((case_number + 1))
  film="film $case_number.mkv"
  case $vcodec in
    h264) encode=(-c:v libx264 -threads 1 -preset veryfast) ;;
    h264-ip) encode=(-c:v libx264 -threads 1 -preset veryfast -bf 0) ;;
    *) encode=(-c:v mpeg2video -bf 2) ;;
  esac
  # A keyframe at each GOP and nowhere else, as an encode for a disc has them: the noise would
  # have the encoder see a new scene in every few frames.
  encode+=(-sc_threshold 0)
  IFS=, read -r -a codecs <<<"$acodecs"
  IFS=, read -r -a rates <<<"$akbps"
  audio_options=()
  for i in "${!codecs[@]}"; do
    audio_options+=(-map 1:a -c:a:"$i" "${codecs[i]}" -b:a:"$i" "${rates[i]}k")
  done
  # Noise from fixed seeds, and x264 on one thread, so that every run muxes the same bytes.
  make -f lavfi -i "testsrc2=size=720x480:rate=$rate,noise=alls=30:allf=t:all_seed=1" \
    -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.5:seed=1 -ac 2 \
    -t 40 -map 0:v "${encode[@]}" -g "$gop" -b:v "${kbps}k" -maxrate "${kbps}k" \
    -bufsize "$((kbps * 2))k" "${audio_options[@]}" "$film"
  [ "$vcodec" = mpeg2 ] && [ -z "${dvd_film:-}" ] && dvd_film=$film
  video=$(bytes_of v "$film")
  audio=$(bytes_of a "$film")
  us=$(microseconds "$film")
  for container in $containers; do
    muxed="muxed $case_number.$container"
    case $container in
      mkvmerge) mkvmerge -q -o "$muxed" "$film" || failed "mkvmerge $film" ;;
      vob) make -i "$film" -map 0 -c copy -f dvd -muxrate 10080k -v fatal "$muxed" ;;
      *) make -i "$film" -map 0 -c copy -f "$(case $container in mkv) echo matroska ;; m2ts | ts) echo mpegts ;; *) echo "$container" ;; esac)" \
        $([ "$container" = m2ts ] && echo -mpegts_m2ts_mode 1) "$muxed" ;;
    esac
    model=$container
    [ "$container" = mkvmerge ] && model=mkv
    overhead=$("$overhead_of" "$model" "$film" "$video" "$us") || { failed "$film: no overhead"; continue; }
    real=$(stat -c %s "$muxed")
    # The streams' bytes, and the overhead's Kbps over the film's duration (125 bytes a kbit).
    planned=$(awk -v v="$video" -v a="$audio" -v o="$overhead" -v us="$us" \
      'BEGIN { printf "%.0f\n", v + a + o * 125 * us / 1000000 }')
    error=$(awk -v p="$planned" -v r="$real" 'BEGIN { printf "%.3f\n", (p - r) * 100 / r }')
    echo "$container | $vcodec $kbps Kbps $rate fps, $acodecs $akbps Kbps | $real | $planned | $error" >>table
    if [ "$planned" -lt "$real" ]; then
      failed "$container, $film: planned $planned bytes, below the real $real"
    elif awk -v e="$error" 'BEGIN { exit !(e > 0.5) }'; then
      failed "$container, $film: planned $planned bytes, $error % above the real $real"
    fi
  done
done <<<"$cases"
column -t -s '|' table
echo "worst error per container:"
tail -n +2 table | awk -F' [|] ' '{ if (!($1 in most) || $5 > most[$1]) most[$1] = $5
                                    if (!($1 in least) || $5 < least[$1]) least[$1] = $5 }
  END { for (c in most) printf "  %s %+.3f %% to %+.3f %%\n", c, least[c], most[c] }' | sort

echo "the overhead in --explain is the one the result was made with"
explained=$("$calc" --disc 100 --container ts --explain "film 1.mkv")
overhead=$(sed -n 's/^Container: *ts, \([0-9]*\) Kbps.*/\1/p' <<<"$explained")
[ -n "$overhead" ] || failed "no container line in: $explained"
with_overhead=$("$calc" --disc 100 --overhead "$overhead" "film 1.mkv")
grep -q "^Video bitrate: *$with_overhead Kbps" <<<"$explained" ||
  failed "--container ts gives another result than --overhead $overhead ($with_overhead)"

echo "a DVD's video is held to 9800 Kbps, said once on stderr"
result=$("$calc" --disc dvd --container vob "$dvd_film" 2>err)
[ "$result" = 9800 ] || failed "vob on a DVD: $result"
[ "$(wc -l <err)" = 1 ] && grep -q "held to 9800 Kbps, the most DVD-Video players read" err ||
  failed "vob on a DVD said: $(cat err)"

exit $((failures > 0))
