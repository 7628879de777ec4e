#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the film fuzzer's seeds into FOLDER: a film of a few KB in each container the film reader
# opens, and the odd films of the film table cut down to what shows them, and a damaged one. Run
# again by hand when the reader takes a container more; the seeds are kept in fuzz/corpus/film.
# Usage: make_film_corpus.sh FFMPEG FOLDER
set -euo pipefail
ffmpeg=$1
folder=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$folder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make() { "$ffmpeg" -nostdin -v error -y "$@"; }
video=(-f lavfi -i testsrc=size=32x24:rate=5)
tone=(-f lavfi -i sine=sample_rate=8000:frequency=300)
tone48=(-f lavfi -i sine=sample_rate=48000:frequency=300)
clip=(-t 0.6)

make "${video[@]}" "${tone[@]}" "${clip[@]}" -c:v mpeg4 -c:a aac -b:a 8k "$folder/film.mkv"
make "${video[@]}" "${tone[@]}" "${clip[@]}" -c:v libvpx -c:a libvorbis "$folder/film.webm"
make "${video[@]}" "${tone[@]}" "${clip[@]}" -c:v mpeg4 -c:a aac -b:a 8k "$folder/film.mp4"
make "${video[@]}" "${tone[@]}" "${clip[@]}" -c:v mpeg4 -c:a aac -b:a 8k \
  -movflags frag_keyframe+empty_moov "$folder/fragmented.mp4"
make "${video[@]}" "${tone[@]}" "${clip[@]}" -c:v mpeg4 -c:a pcm_s16le "$folder/film.mov"
make "${video[@]}" "${tone[@]}" "${clip[@]}" -c:v mpeg4 -c:a libmp3lame "$folder/film.avi"
make "${video[@]}" "${tone48[@]}" "${clip[@]}" -c:v mpeg2video -c:a mp2 "$folder/film.ts"
make "${video[@]}" "${tone48[@]}" "${clip[@]}" -c:v mpeg2video -c:a ac3 -mpegts_m2ts_mode 1 \
  "$folder/film.m2ts"
make -v fatal "${video[@]}" "${tone48[@]}" "${clip[@]}" -c:v mpeg2video -c:a mp2 -f vob \
  "$folder/film.vob"
make "${video[@]}" "${tone[@]}" "${clip[@]}" -c:v wmv2 -c:a wmav2 "$folder/film.asf"
make "${video[@]}" "${tone[@]}" "${clip[@]}" -c:v flv1 -c:a libmp3lame -ar 11025 "$folder/film.flv"
make "${video[@]}" "${tone[@]}" "${clip[@]}" -c:v libtheora -c:a libvorbis "$folder/film.ogv"
make -f lavfi -i testsrc=size=32x24:rate=25 "${tone48[@]}" -t 0.2 -c:v mpeg2video \
  -c:a pcm_s16le "$folder/film.mxf"
make "${video[@]}" "${tone[@]}" "${clip[@]}" -c:v mpeg4 -c:a libmp3lame "$folder/film.nut"
for format in wav w64 aiff caf; do
  make "${tone[@]}" -t 0.1 -c:a pcm_s16le -f "$format" "$folder/tone.$format"
done
make "${tone[@]}" "${clip[@]}" -c:a libmp3lame -b:a 8k "$folder/tone.mp3"
make "${tone[@]}" "${clip[@]}" -c:a aac -b:a 8k -f adts "$folder/tone.aac"
make "${tone48[@]}" -t 0.1 -c:a ac3 -b:a 64k "$folder/tone.ac3"
make "${tone48[@]}" -t 0.1 -c:a eac3 -b:a 64k "$folder/tone.eac3"
make "${tone48[@]}" -t 0.1 -c:a dca -strict -2 -f dts "$folder/tone.dts"
make "${tone48[@]}" -t 0.1 -c:a truehd -strict -2 -f truehd "$folder/tone.thd"
make "${tone48[@]}" -t 0.1 -c:a mlp -strict -2 -ac 2 -f mlp "$folder/tone.mlp"
make "${tone[@]}" "${clip[@]}" -c:a flac "$folder/tone.flac"
make "${tone[@]}" "${clip[@]}" -c:a wavpack "$folder/tone.wv"
make "${tone[@]}" "${clip[@]}" -c:a libopus -b:a 6k "$work/opus.opus"
cat "$work/opus.opus" "$work/opus.opus" >"$folder/chained.opus"
# Two frames of raw DV: the muxer writes none with one.
make -f lavfi -i testsrc=size=720x576:rate=25 "${tone48[@]}" -t 0.08 -c:v dvvideo \
  -pix_fmt yuv420p -c:a pcm_s16le -ac 2 -f dv "$folder/camcorder.dv"
# The odd ones, cut down: joined pieces, a clock at the wrap, a glitch, a header alone.
make "${video[@]}" "${tone48[@]}" "${clip[@]}" -c:v mpeg2video -c:a mp2 "$work/a.ts"
cat "$work/a.ts" "$work/a.ts" >"$folder/joined.ts"
make "${video[@]}" "${tone48[@]}" "${clip[@]}" -c:v mpeg2video -c:a mp2 -output_ts_offset 95443.5 \
  "$folder/wrap.ts"
python3 "$here/../tests/calc/film_edits.py" glitch "$work/a.ts" "$folder/glitch.ts" 3 3600
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(d[:d.index(b"\x1f\x43\xb6\x75")])' \
  "$folder/film.mkv" >"$folder/header only.mkv"
head -c 2000 "$folder/film.mp4" >"$folder/cut.mp4"
# Parts at other rates, files joined with cat, a remuxed glitch, AAC from a join, LPCM.
make "${tone[@]}" "${clip[@]}" -c:a libvorbis "$work/vorbis 8k.ogg"
make -f lavfi -i sine=sample_rate=22050 "${clip[@]}" -c:a libvorbis "$work/vorbis 22k.ogg"
cat "$work/vorbis 8k.ogg" "$work/vorbis 22k.ogg" >"$folder/chained rates.ogg"
make "${tone[@]}" "${clip[@]}" -c:a flac "$work/flac 8k.oga"
make -f lavfi -i sine=sample_rate=11025 "${clip[@]}" -c:a flac "$work/flac 11k.oga"
cat "$work/flac 8k.oga" "$work/flac 11k.oga" >"$folder/chained flac.oga"
cat "$folder/tone.flac" "$folder/tone.flac" >"$folder/joined.flac"
cat "$folder/tone.wv" "$folder/tone.wv" >"$folder/joined.wv"
make -copyts -i "$folder/glitch.ts" -map 0 -c copy "$folder/glitch remuxed.ts"
make "${video[@]}" "${clip[@]}" -c:v mpeg2video "$work/video.ts"
make "${video[@]}" "${tone48[@]}" "${clip[@]}" -c:v mpeg2video -c:a aac -b:a 16k "$work/aac.ts"
cat "$work/video.ts" "$work/aac.ts" >"$folder/aac from a join.ts"
make -v fatal "${video[@]}" "${tone48[@]}" -t 0.2 -c:v mpeg2video -c:a pcm_dvd -f vob \
  "$folder/lpcm.vob"
python3 "$here/../tests/calc/film_edits.py" damage-sample-size "$folder/film.mp4" \
  "$folder/damaged table.mp4" 768
