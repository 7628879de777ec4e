#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the table of films whose figures are checked against their own packets, in FOLDER: films
# in the common containers, and films as people get them from pipes, remuxes, broadcasts and
# downloads, each as small as shows what it is made for. FOLDER/film-table.txt lists them, one
# a line: the film | where its running time and each audio stream's bitrate come from | where
# its packets' timestamps are not their own to go by, the films whose packets they are, in turn.
# Usage: make_film_table.sh FFMPEG FOLDER
set -euo pipefail
ffmpeg=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$2"
cd "$2"
# shellcheck source=film_making.sh
source "$here/film_making.sh"

make "${video[@]}" "${noise[@]}" "${noise[@]}" -t 30 -map 0 -map 1 -map 2 -c:v mpeg2video \
  -c:a:0 ac3 -b:a:0 448k -c:a:1 aac -b:a:1 256k "ac3 and aac.ts"
make "${video[@]}" "${noise[@]}" -t 20 -c:v mpeg4 -c:a aac -b:a 256k "noisy aac.mkv"
mkvmerge -q -o statistics.mkv "noisy aac.mkv" || { echo "mkvmerge failed" >&2; exit 1; }
# ffmpeg copies the statistics tags as they are: here they count one pass of three.
make -stream_loop 2 -i statistics.mkv -c copy "stale statistics.mkv"
make "${video[@]}" "${noise[@]}" -t 20 -c:v mpeg4 -c:a aac -b:a 128k film.mp4
make "${video[@]}" "${noise[@]}" -t 20 -c:v mpeg4 -c:a aac -b:a 128k \
  -movflags frag_keyframe+empty_moov fragmented.mp4
make "${video[@]}" "${noise[@]}" -t 20 -c:v mpeg4 -c:a libmp3lame -q:a 2 film.avi
make "${noise[@]}" -t 90.04 -c:a libmp3lame -q:a 2 -write_xing 0 "no xing.mp3"
make "${video[@]}" -f lavfi -i sine=sample_rate=48000 -t 10 -c:v mpeg4 -c:a pcm_s16le pcm.mov
# The muxer's buffer notes are logged as errors.
make -v fatal "${video[@]}" "${noise[@]}" -t 20 -c:v mpeg2video -c:a mp2 -b:a 224k -f vob film.vob
# Tags past 18 digits are not taken: the audio is measured instead.
make -f lavfi -i sine=sample_rate=48000 -t 2 -c:a ac3 -metadata:s:a:0 BPS=9223372036854775807 \
  -metadata:s:a:0 NUMBER_OF_BYTES=99999999999999999999 \
  -metadata:s:a:0 _STATISTICS_TAGS="BPS NUMBER_OF_BYTES" "huge tags.mkv"
# Films as they come from pipes, remuxes, broadcasts and downloads.
# Written to a pipe, the Duration is never fixed: here it is the first part's.
make "${video[@]}" "${noise[@]}" -t 30 -c:v mpeg4 -c:a aac -b:a 128k part1.mkv
make "${video[@]}" "${noise[@]}" -t 45 -c:v mpeg4 -c:a aac -b:a 128k part2.mkv
printf "file part1.mkv\nfile part2.mkv\n" >parts.txt
make -f concat -i parts.txt -c copy -f matroska - >"joined in a pipe.mkv"
# Placeholder lengths in the header, and no index.
make "${video[@]}" "${noise[@]}" -t 75 -c:v mpeg4 -c:a libmp3lame -f avi - >"pipe.avi"
make -f lavfi -i sine=sample_rate=48000 -t 20 -c:a pcm_s16le -f wav - >"20 s in a pipe.wav"
# A recording's clock kept through a remux: the film starts 5002 s in.
make "${video[@]}" "${noise[@]}" -t 60 -c:v mpeg2video -c:a mp2 -output_ts_offset 5002 recording.ts
make -copyts -i recording.ts -c copy copyts.mkv
make -copyts -i recording.ts -c copy copyts.mp4
make "${video[@]}" "${noise[@]}" -t 20 -c:v mpeg4 -c:a aac -output_ts_offset 3600 "offset.mkv"
python3 "$here/film_edits.py" set-duration statistics.mkv "duration set by hand.mkv" 10
make "${video[@]}" "${noise[@]}" -t 30 -c:v flv1 -c:a libmp3lame film.flv
python3 "$here/film_edits.py" set-duration film.flv "metadata 10 s of 30.flv" 10
# AC-3 as private data without its descriptor: only probing the packets finds the audio.
make "${video[@]}" "${noise[@]}" -t 20 -c:v mpeg2video -c:a ac3 -mpegts_flags system_b sysb.ts
python3 "$here/film_edits.py" strip-descriptors sysb.ts "ac3 without descriptor.ts"
make "${video[@]}" "${noise[@]}" "${video[@]}" "${noise[@]}" -t 20 -map 0 -map 1 -map 2 -map 3 \
  -c:v mpeg2video -c:a mp2 -program title=A:st=0:st=1 -program title=B:st=2:st=3 "two programs.ts"
make "${video[@]}" "${noise[@]}" -t 30 -c:v mpeg2video -c:a mp2 plain.ts
python3 "$here/film_edits.py" send-audio-late plain.ts "video 3 s ahead.ts" 0.1
# A subtitle line ten seconds after the film.
printf '1\n00:00:25,000 --> 00:00:26,000\nlate\n' >late.srt
make -t 15 "${video[@]}" -t 15 "${noise[@]}" -i late.srt -map 0 -map 1 -map 2 -c:v mpeg4 \
  -c:a aac -c:s srt "subtitle past the end.mkv"
# A TrueHD stream that a Blu-ray's multiplex lists a second time, as its AC-3 core.
make "${video[@]}" "${noise[@]}" -t 10 -c:v mpeg2video -c:a truehd -strict -2 \
  -mpegts_m2ts_mode 1 truehd.m2ts
make "${video[@]}" "${noise[@]}" -t 30 -c:v mpeg4 -c:a aac -b:a 128k whole.mkv
head -c $(($(stat -c %s whole.mkv) / 2)) whole.mkv >"cut in half.mkv"
# Raw ADTS AAC, which states neither a duration nor a sample rate.
make "${noise[@]}" -t 12 -c:a aac -b:a 128k "raw adts.aac"
# MXF takes only the frame rates of television.
make -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=sample_rate=48000 -t 10 -c:v mpeg2video \
  -c:a pcm_s16le film.mxf
make "${video[@]}" "${noise[@]}" -t 10 -c:v mpeg4 -c:a libmp3lame film.nut
# A stream whose packets carry no timestamps: it has bytes, and no running time.
python3 "$here/film_edits.py" drop-timestamps plain.ts "no timestamps.ts"
# A private stream that nothing identifies.
head -c 100000 /dev/urandom >random.bin
make "${video[@]}" "${noise[@]}" -f data -i random.bin -t 10 -map 0 -map 1 -map 2 \
  -c:v mpeg2video -c:a mp2 -c:d copy "unknown data.ts"
# Ogg parts joined with cat, as recorded radio and audio books are: a valid Ogg stream whose
# clock starts again at each part.
make "${noise[@]}" -t 7 -c:a libvorbis "vorbis 7 s.ogg"
make "${noise[@]}" -t 30 -c:a libvorbis "vorbis 30 s.ogg"
cat "vorbis 7 s.ogg" "vorbis 7 s.ogg" >"chained vorbis.ogg"
cat "vorbis 30 s.ogg" "vorbis 7 s.ogg" "vorbis 30 s.ogg" >"three parts chained.ogg"
make "${noise[@]}" -t 7 -c:a libopus "opus 7 s.opus"
cat "opus 7 s.opus" "opus 7 s.opus" >"chained opus.opus"
make "${video[@]}" "${noise[@]}" -t 7 -c:v libtheora -c:a libvorbis "theora 7 s.ogv"
cat "theora 7 s.ogv" "theora 7 s.ogv" >"chained theora.ogv"
# A recording that starts at the 33-bit clock's wrap, its audio just before it and sent behind
# the video, which starts just after: libavformat's wrap guess, made from the video, moves the
# audio 26 hours away. The same recording without the offset holds the same packets.
wrapping=(-itsoffset 0.3 "${video[@]}" "${noise[@]}" -t 6 -c:v mpeg2video -c:a mp2)
make "${wrapping[@]}" "at the wrap, unmoved.ts"
python3 "$here/film_edits.py" send-audio-late "at the wrap, unmoved.ts" "audio behind, unmoved.ts" 0.05
make "${wrapping[@]}" -output_ts_offset 95442.2 "at the wrap.ts"
python3 "$here/film_edits.py" send-audio-late "at the wrap.ts" "clock wraps at the start.ts" 0.05
# A second recording whose clock starts just over a minute below the first's start: some of its
# packets fall on the other side of the wrap guess.
make "${video[@]}" "${noise[@]}" -t 6 -c:v mpeg2video -c:a mp2 -output_ts_offset 100 "at 100 s.ts"
make "${video[@]}" "${noise[@]}" -t 6 -c:v mpeg2video -c:a mp2 -output_ts_offset 39.9 "at 39.9 s.ts"
cat "at 100 s.ts" "at 39.9 s.ts" >"joined a minute below.ts"
# One audio packet a reception glitch stamped an hour ahead.
make "${video[@]}" "${noise[@]}" -t 8 -c:v mpeg2video -c:a mp2 "8 s.ts"
python3 "$here/film_edits.py" glitch "8 s.ts" "a glitch an hour ahead.ts" 20 3600
# AAC that starts late and ends in frames of silence, 15 ms past a whole second: its last packet,
# read as stored, holds eight frames in 88 bytes.
make "${video[@]}" -itsoffset 0.5 -f lavfi \
  -i "anoisesrc=sample_rate=48000:amplitude=0.5:duration=7,apad=whole_dur=7.515" -t 8 \
  -c:v mpeg2video -c:a aac -b:a 128k "silence at the end.ts"
# Raw DV, as a camcorder writes it: PAL, with its PCM audio.
make -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=sample_rate=48000 -t 1 \
  -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -ac 2 -f dv camcorder.dv
# Chained Ogg whose parts differ in sample rate, each timed in its own: Vorbis at 48 kHz then at
# 32 kHz, and then at 22.05 kHz, whose packets libavformat measures with the first part's block
# sizes; FLAC in Ogg.
make "${noise[@]}" -t 10 -c:a libvorbis "vorbis 48 kHz.ogg"
make -f lavfi -i anoisesrc=sample_rate=32000:amplitude=0.5 -t 30 -c:a libvorbis "vorbis 32 kHz.ogg"
cat "vorbis 48 kHz.ogg" "vorbis 32 kHz.ogg" >"vorbis 48 then 32 kHz.ogg"
make -f lavfi -i anoisesrc=sample_rate=22050:amplitude=0.5 -t 3 -c:a libvorbis "vorbis 22.05 kHz.ogg"
cat "vorbis 7 s.ogg" "vorbis 22.05 kHz.ogg" >"vorbis 48 then 22.05 kHz.ogg"
make -f lavfi -i sine=sample_rate=48000 -t 10 -c:a flac "flac 48 kHz.oga"
make -f lavfi -i sine=sample_rate=44100 -t 20 -c:a flac "flac 44.1 kHz.oga"
cat "flac 48 kHz.oga" "flac 44.1 kHz.oga" >"flac in ogg, 48 then 44.1 kHz.oga"
# Raw FLAC files joined with cat: the second's frames are numbered from 0 again.
make -f lavfi -i sine=sample_rate=48000 -t 10 -c:a flac "flac 10 s.flac"
make -f lavfi -i sine=sample_rate=48000 -t 30 -c:a flac "flac 30 s.flac"
cat "flac 10 s.flac" "flac 30 s.flac" >"two flac files joined.flac"
# AAC that a transport stream starts carrying at a join, in PES as large as broadcasters send:
# libavformat gives its packets no length, and its last one ends 15 ms past a whole second.
make -t 8 "${video[@]}" -c:v mpeg2video "video only.ts"
make -t 14 "${video[@]}" -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.5:duration=15.01 \
  -c:v mpeg2video -c:a aac -b:a 128k -pes_payload_size 6000 "video and aac.ts"
cat "video only.ts" "video and aac.ts" >"aac from a join.ts"
# LPCM as a DVD and a Blu-ray carry it, which only its decoder states the rate of.
make -v fatal "${video[@]}" -f lavfi -i sine=sample_rate=48000 -t 11 -c:v mpeg2video -c:a pcm_dvd \
  -f vob lpcm.vob
make "${video[@]}" -f lavfi -i sine=sample_rate=48000 -t 11 -c:v mpeg2video -c:a pcm_bluray \
  -mpegts_m2ts_mode 1 lpcm.m2ts
# The glitched recording cut with ffmpeg -c copy: every later audio packet is stamped a tick after
# the glitch's.
make -copyts -i "a glitch an hour ahead.ts" -map 0 -c copy "glitch remuxed by ffmpeg.ts"
# A fragmented MP4 cut inside a fragment, whose fragments list more than its packets hold.
make "${video[@]}" "${noise[@]}" -t 20 -c:v mpeg4 -g 30 -c:a aac -b:a 128k \
  -movflags frag_keyframe+empty_moov "fragments of 3 s.mp4"
head -c 300000 "fragments of 3 s.mp4" >"fragmented, cut inside a fragment.mp4"

cat >film-table.txt <<EOT
ac3 and aac.ts|measured,measured,measured
noisy aac.mkv|container,measured
statistics.mkv|container,statistics tags
stale statistics.mkv|container,measured
film.mp4|container,index
fragmented.mp4|container,measured
film.avi|container,index
no xing.mp3|measured,measured
pcm.mov|container,codec header
film.vob|measured,measured
huge tags.mkv|container,measured
joined in a pipe.mkv|measured,measured
pipe.avi|measured,measured
20 s in a pipe.wav|measured,codec header
copyts.mkv|measured,measured
copyts.mp4|measured,index
offset.mkv|measured,measured
duration set by hand.mkv|measured,statistics tags
metadata 10 s of 30.flv|measured,measured
ac3 without descriptor.ts|measured,measured
two programs.ts|measured,measured,measured
video 3 s ahead.ts|measured,measured
subtitle past the end.mkv|measured,measured
cut in half.mkv|measured,measured
truehd.m2ts|measured,measured
raw adts.aac|measured,measured
film.mxf|container,codec header
film.nut|container,measured
unknown data.ts|measured,measured
chained vorbis.ogg|measured,measured|"vorbis 7 s.ogg" "vorbis 7 s.ogg"
three parts chained.ogg|measured,measured|"vorbis 30 s.ogg" "vorbis 7 s.ogg" "vorbis 30 s.ogg"
chained opus.opus|measured,measured|"opus 7 s.opus" "opus 7 s.opus"
chained theora.ogv|measured,measured|"theora 7 s.ogv" "theora 7 s.ogv"
clock wraps at the start.ts|measured,measured|"audio behind, unmoved.ts"
joined a minute below.ts|measured,measured|"at 100 s.ts" "at 39.9 s.ts"
a glitch an hour ahead.ts|measured,measured|"8 s.ts"
silence at the end.ts|measured,measured
camcorder.dv|measured,codec header
vorbis 48 then 32 kHz.ogg|measured,measured|"vorbis 48 kHz.ogg" "vorbis 32 kHz.ogg"
vorbis 48 then 22.05 kHz.ogg|measured,measured|"vorbis 7 s.ogg" "vorbis 22.05 kHz.ogg"
flac in ogg, 48 then 44.1 kHz.oga|measured,measured|"flac 48 kHz.oga" "flac 44.1 kHz.oga"
two flac files joined.flac|measured,measured|"flac 10 s.flac" "flac 30 s.flac"
aac from a join.ts|measured,measured|"video only.ts" "video and aac.ts"
lpcm.vob|measured,measured
lpcm.m2ts|measured,measured
glitch remuxed by ffmpeg.ts|measured,measured|"8 s.ts"
fragmented, cut inside a fragment.mp4|measured,measured
EOT
