#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The container's own bytes (--container) against real muxes: films encoded here at several
# bitrates, frame rates, GOPs, audio codecs and tracks, with and without subtitles, muxed by ffmpeg
# and mkvmerge into each container. Each planned size (the streams' bytes, plus the container's by
# its model over the film's span) must hold the real file and be at most 0.5 % above it.
# Arguments: ORVELANE-CALC FFMPEG CONTAINER_OVERHEAD_OF
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
overhead_of=$(realpath "$3")
# shellcheck source=film_making.sh
source "$here/film_making.sh"
start_film_test "$1" "$2"

# Streams and the containers to mux them into.
# video codec | Kbps | frames a second | GOP | audio codecs | their Kbps | containers
# (h264-ip: no B-frames; several audio streams: codecs and Kbps separated by commas; a codec
# +srt: the film also carries a subtitle stream)
cases='h264|1500|25|250|aac|128|mkv mkvmerge mp4
h264-ip|800|30000/1001|250|aac,ac3|96,192|mkv mkvmerge mp4 ts m2ts
h264|2500|60|150|aac|160|mkv mp4 ts m2ts
h264|4000|24000/1001|250|aac|192|mkv mkvmerge mp4 ts m2ts
h264|9000|30000/1001|250|ac3|448|mkv mkvmerge mp4 ts m2ts
h264|4000|50|250|mp2|224|mkv mkvmerge ts m2ts
h264|16000|24000/1001|24|ac3|640|mkv mkvmerge mp4 ts m2ts
mpeg2|4000|25|15|ac3|192|mkv mp4 ts vob
mpeg2|8000|30000/1001|18|ac3|448|mkvmerge ts m2ts vob
mpeg2|6000|25|12|mp2|224|mkv ts vob
h264|1200|60|30|aac,aac,aac,aac|128,128,96,96|mkv mkvmerge mp4 ts m2ts
h264|2000|50|500|aac,ac3,aac|160,384,64|mkv mkvmerge mp4 ts m2ts
h264|700|24000/1001|12|aac+srt|96|mkv mkvmerge mp4
h264|3000|25|250|ac3+srt|192|mkv mkvmerge mp4'

# Each kind's bytes in a film, and its duration in microseconds.
bytes_of() {
  "$ffprobe" -v error -select_streams "$1" -show_entries packet=size -of csv=p=0 "$2" |
    awk -F, '{ bytes += $1 } END { printf "%d\n", bytes }'
}
microseconds() {
  "$ffprobe" -v error -show_entries format=duration -of csv=p=0 "$1" |
    awk '{ printf "%.0f\n", $1 * 1000000 }'
}

# One case: its film made, then muxed into each container and weighed. Its rows go to "rows N"
# and its failures to its status.
mux_case() { # CASE_NUMBER VCODEC KBPS RATE GOP ACODECS AKBPS CONTAINERS
  local case_number=$1 vcodec=$2 kbps=$3 rate=$4 gop=$5 acodecs=$6 akbps=$7 containers=$8
  local film="film $1.mkv" rows="rows $1"
  local encode subtitles codecs rates audio_options i video audio us container muxed model
  local overhead real planned error
  : >"$rows"
  case $vcodec in
    h264) encode=(-c:v libx264 -threads 1 -preset veryfast) ;;
    h264-ip) encode=(-c:v libx264 -threads 1 -preset veryfast -bf 0) ;;
    *) encode=(-c:v mpeg2video -bf 2) ;;
  esac
  # A keyframe at each GOP and nowhere else, as an encode for a disc has them: the noise would
  # have the encoder see a new scene in every few frames.
  encode+=(-sc_threshold 0)
  subtitles=()
  if [[ $acodecs == *+srt ]]; then
    acodecs=${acodecs%+srt}
    # An event every 2 s, each shown for 1.5 s.
    awk 'BEGIN { for (i = 0; i < 20; i++)
      printf "%d\n00:00:%02d,000 --> 00:00:%02d,500\nLine %d of the subtitles\n\n", i + 1, 2 * i, 2 * i + 1, i }' >"subs $case_number.srt"
    subtitles=(-i "subs $case_number.srt" -map 2:s -c:s srt)
  fi
  IFS=, read -r -a codecs <<<"$acodecs"
  IFS=, read -r -a rates <<<"$akbps"
  audio_options=()
  for i in "${!codecs[@]}"; do
    audio_options+=(-map 1:a -c:a:"$i" "${codecs[i]}" -b:a:"$i" "${rates[i]}k")
  done
  # Noise from fixed seeds, and x264 on one thread, so that every run muxes the same bytes.
  make -f lavfi -i "testsrc2=size=720x480:rate=$rate,noise=alls=30:allf=t:all_seed=1" \
    -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.5:seed=1 "${subtitles[@]:0:2}" -ac 2 \
    -t 40 -map 0:v "${encode[@]}" -g "$gop" -b:v "${kbps}k" -maxrate "${kbps}k" \
    -bufsize "$((kbps * 2))k" "${audio_options[@]}" "${subtitles[@]:2}" "$film"
  video=$(bytes_of v "$film")
  audio=$(($(bytes_of a "$film") + $(bytes_of s "$film")))
  us=$(microseconds "$film")
  for container in $containers; do
    muxed="muxed $case_number.$container"
    case $container in
      mkvmerge) mkvmerge -q -o "$muxed" "$film" || failed "mkvmerge $film" ;;
      vob) make -i "$film" -map 0 -c copy -f dvd -muxrate 10080k -v fatal "$muxed" ;;
      # As orvelane-encode muxes it: on Blu-ray's clock, and its null packets taken out after.
      m2ts)
        make -i "$film" -map 0 -c copy -f mpegts -mpegts_m2ts_mode 1 -muxrate 47952k -muxdelay 0.6 \
          "$muxed"
        drop_null_packets "$muxed" ;;
      # MP4 holds text subtitles as mov_text.
      *) make -i "$film" -map 0 -c copy $([ "$container" = mp4 ] && echo -c:s mov_text) -f "$(case $container in mkv) echo matroska ;; m2ts | ts) echo mpegts ;; *) echo "$container" ;; esac)" \
        "$muxed" ;;
    esac
    model=$container
    [ "$container" = mkvmerge ] && model=mkv
    overhead=$("$overhead_of" "$model" "$film" "$video" "$us") || { failed "$film: no overhead"; continue; }
    real=$(stat -c %s "$muxed")
    # The streams' bytes, and the container's.
    planned=$((video + audio + overhead))
    error=$(awk -v p="$planned" -v r="$real" 'BEGIN { printf "%.3f\n", (p - r) * 100 / r }')
    echo "$container | $vcodec $kbps Kbps $rate fps, $acodecs $akbps Kbps | $real | $planned | $error" >>"$rows"
    if [ "$planned" -lt "$real" ]; then
      failed "$container, $film: planned $planned bytes, below the real $real"
    elif awk -v e="$error" 'BEGIN { exit !(e > 0.5) }'; then
      failed "$container, $film: planned $planned bytes, $error % above the real $real"
    fi
  done
  return $((failures > 0))
}

# The cases at once, as many as there are cores: each encodes on one thread.
echo "container | film | real bytes | planned bytes | error %" >table
running=0
case_number=0
while IFS='|' read -r vcodec kbps rate gop acodecs akbps containers; do
  case_number=$((case_number + 1))
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || failed "the case above"
    running=$((running - 1))
  fi
  mux_case "$case_number" "$vcodec" "$kbps" "$rate" "$gop" "$acodecs" "$akbps" "$containers" &
  running=$((running + 1))
done <<<"$cases"
while [ "$running" -gt 0 ]; do
  wait -n || failed "the case above"
  running=$((running - 1))
done
for number in $(seq "$case_number"); do cat "rows $number" >>table; done
# The DVD's film: the first case of MPEG-2.
dvd_film="film $(awk -F'|' '$1 == "mpeg2" { print NR; exit }' <<<"$cases").mkv"
column -t -s '|' table
echo "worst error per container:"
tail -n +2 table | awk -F' [|] ' '{ if (!($1 in most) || $5 > most[$1]) most[$1] = $5
                                    if (!($1 in least) || $5 < least[$1]) least[$1] = $5 }
  END { for (c in most) printf "  %s %+.3f %% to %+.3f %%\n", c, least[c], most[c] }' | sort

echo "MP4's chunk offsets take 8 bytes where a file may pass 4 GiB, and no other container grows"
for container in mkv mp4 ts m2ts vob; do
  small=$("$overhead_of" $container "film 1.mkv" 400000000 40000000)
  large=$("$overhead_of" $container "film 1.mkv" 400000000 40000000 large)
  if [ $container = mp4 ]; then
    # 80 Mbit/s for 40 s: 400 MB in 1 MiB chunks or more, at least 4 bytes more each.
    [ "$large" -ge $((small + 4 * 381)) ] || failed "mp4 large: $large against $small"
  else
    [ "$large" = "$small" ] || failed "$container large: $large against $small"
  fi
done

echo "a DVD's video and multiplex are held to what its players read, said once on stderr"
result=$("$calc" --disc dvd --container vob "$dvd_film" 2>err)
# The film's AC-3 at 192 Kbps, the packs and the room the muxer needs leave the video 9300.
[ "$result" -lt 9800 ] && [ "$result" -gt 9200 ] || failed "vob on a DVD: $result"
[ "$(wc -l <err)" = 1 ] &&
  grep -q "held to $result Kbps, so that with the other streams and the packets it stays within the 10080 kbit/s DVD-Video players read" err ||
  failed "vob on a DVD said: $(cat err)"

exit $((failures > 0))
