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
bash "$(dirname "$0")/../calc/make_film_table.sh" "$ffmpeg" "$folder/table"
