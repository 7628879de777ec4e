#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the films that the Windows programs' tests read, with the host's ffmpeg, into FOLDER, and
# the table of films that the Linux build is checked with into FOLDER/table.
# Usage: make_films.sh FFMPEG FOLDER
set -euo pipefail
ffmpeg=$1
folder=$2
mkdir -p "$folder"
make() { "$ffmpeg" -nostdin -v error -y "$@"; }
video=(-f lavfi -i testsrc=size=160x120:rate=10)
noise=(-f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.5)
make "${video[@]}" "${noise[@]}" "${noise[@]}" -t 11.5 -map 0 -map 1 -map 2 -c:v mpeg2video \
  -c:a:0 ac3 -b:a:0 448k -c:a:1 aac -b:a:1 256k "$folder/ac3 and aac.ts"
make "${video[@]}" "${noise[@]}" -t 8 -c:v mpeg4 -c:a aac -b:a 128k "$folder/film.mp4"
make "${video[@]}" "${noise[@]}" -t 8 -c:v mpeg4 -c:a aac -b:a 128k "$folder/film.mkv"
make "${video[@]}" "${noise[@]}" -t 8 -c:v mpeg4 -c:a libmp3lame -q:a 2 "$folder/film.avi"
# Program streams joined as they are, as a DVD's VOB files are (the muxer's notes are errors).
make -v fatal "${video[@]}" "${noise[@]}" -t 6 -c:v mpeg2video -c:a mp2 -f vob "$folder/piece.vob"
cat "$folder/piece.vob" "$folder/piece.vob" >"$folder/joined.vob"
# Statistics of mkvmerge's own, and the same copied along by ffmpeg into a longer file.
mkvmerge -q -o "$folder/statistics.mkv" "$folder/film.mkv"
make -stream_loop 1 -i "$folder/statistics.mkv" -c copy "$folder/stale statistics.mkv"
make "${noise[@]}" -t 9.04 -c:a libmp3lame -q:a 2 -write_xing 0 "$folder/no xing.mp3"
# One frame an hour for 25 hours: too long for the calculator.
make -f lavfi -i color=c=black:s=16x16:r=1/3600 -t 90000 -c:v ffv1 "$folder/25 hours.mkv"
echo "not a film at all" >"$folder/text.mkv"
# A film of each audio codec that films come in, the list the Windows FFmpeg is built with: both
# builds read each alike.
mkdir -p "$folder/codecs"
codecs=$(sed -n '/^set(ORVELANE_FILM_AUDIO_CODECS/,/)/p' "$(dirname "$0")/../../cmake/FilmFormats.cmake" |
  sed 's/set(ORVELANE_FILM_AUDIO_CODECS//; s/)//')
sine=(-f lavfi -i sine=sample_rate=48000:frequency=440 -t 3.3)
for codec in $codecs; do
  case $codec in
    aac | ac3 | eac3 | mp2 | flac | alac | pcm_s16be | pcm_s24be) film=(-c:a "$codec" "$codec.mkv") ;;
    mp3) film=(-c:a libmp3lame mp3.mkv) ;;
    vorbis) film=(-c:a libvorbis vorbis.ogg) ;;
    opus) film=(-c:a libopus opus.opus) ;;
    aac_latm) film=(-c:a aac -mpegts_flags latm aac_latm.ts) ;;
    dca | truehd | mlp) film=(-strict -2 -c:a "$codec" "$codec.mka") ;;
    wavpack) film=(-c:a wavpack wavpack.wv) ;;
    pcm_s16le | pcm_s24le | pcm_s32le | pcm_f32le | pcm_u8) film=(-c:a "$codec" "$codec.wav") ;;
    pcm_dvd) film=(-c:a pcm_dvd -f vob pcm_dvd.vob) ;;
    pcm_bluray) film=(-c:a pcm_bluray -mpegts_m2ts_mode 1 pcm_bluray.m2ts) ;;
    *) echo "no film made for the codec $codec" >&2; exit 1 ;;
  esac
  film[-1]=$folder/codecs/${film[-1]}
  make -v fatal "${sine[@]}" "${film[@]}" || { echo "ffmpeg failed for $codec" >&2; exit 1; }
done
bash "$(dirname "$0")/../calc/make_film_table.sh" "$ffmpeg" "$folder/table"
