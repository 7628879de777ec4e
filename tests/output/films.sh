# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by scripts/same_output.sh: make_films makes, in the current folder, the films that
# command_lines.txt names. Small and short, from lavfi's sources; their names have spaces,
# quotes, brackets, a colon, a line break and a leading dash, as films' names do.

make_film() { ffmpeg -nostdin -v error -y "$@" || { echo "ffmpeg failed: $*" >&2; return 1; }; }

# A 320x180 picture in H.264 that x264 cannot squeeze to nothing, so that an encode fills what
# it is given, and one audio track: the audio's codec and the name follow.
film_with_audio() { # RATE SECONDS AUDIO-OPTIONS... NAME
  local rate=$1 seconds=$2
  shift 2
  make_film -f lavfi -i "testsrc2=size=320x180:rate=$rate,noise=alls=25:allf=t:all_seed=3" \
    -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=2 -t "$seconds" \
    -map 0:v -map 1:a -c:v libx264 -preset ultrafast -crf 20 -ac 2 "$@"
}

make_films() {
  local noise=(-f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=2)
  film_with_audio 25 6 -c:a ac3 -b:a 192k film.mkv &&
    film_with_audio 24000/1001 4 -c:a ac3 -b:a 128k "it's a film (2024) [déjà vu].mkv" &&
    film_with_audio 30000/1001 5 -c:a aac -b:a 128k "second film.mp4" || return 1
  # A season: the first episode as mkvmerge writes it, with its statistics tags.
  film_with_audio 25 3 -c:a aac -b:a 96k episode.mkv &&
    mkvmerge -q -o "episode 1.mkv" episode.mkv && rm episode.mkv &&
    film_with_audio 25 4 -c:a aac -b:a 96k "episode 2.mkv" &&
    film_with_audio 25 5 -c:a aac -b:a 96k "episode 3.mkv" || return 1
  # Two audio tracks and a subtitle; audio alone; PCM, which MP4 and Matroska refuse; MP4's
  # text subtitles; a transport stream, measured through; a single picture; no audio at all.
  printf '1\n00:00:01,000 --> 00:00:02,500\nA line.\n\n2\n00:00:03,000 --> 00:00:03,900\nAnother.\n' \
    >lines.srt
  make_film -i "film.mkv" "${noise[@]}" -i lines.srt -t 4 -map 0:v -map 1:a -map 1:a -map 2:s \
    -c:v copy -c:a:0 ac3 -b:a:0 448k -ac 2 -c:a:1 ac3 -b:a:1 192k -c:s srt tracks.mkv &&
    make_film "${noise[@]}" -t 3 -c:a ac3 -b:a 192k tone.ac3 &&
    film_with_audio 25 3 -c:a pcm_s16le pcm.mkv &&
    make_film -i pcm.mkv -map 0 -c:v copy -c:a pcm_bluray -f mpegts -mpegts_m2ts_mode 1 \
      lpcm.m2ts &&
    make_film -i pcm.mkv -i lines.srt -map 0:v -map 1 -c:v copy -c:s mov_text mov_text.mp4 &&
    make_film -i "episode 3.mkv" -map 0 -c:v mpeg2video -b:v 1500k -c:a mp2 -b:a 128k \
      recording.ts &&
    make_film -i film.mkv -frames:v 1 -an -c:v copy picture.mkv &&
    make_film -i "episode 1.mkv" -an -c:v copy silent.mkv || return 1
  # Encoded files for --check, near a disc of 1 MB and 2 MB.
  make_film -i film.mkv -map 0 -c:a copy -c:v libx264 -preset ultrafast -b:v 900k encoded.mkv &&
    make_film -i "second film.mp4" -map 0 -c:a copy -c:v libx264 -preset ultrafast -b:v 1300k \
      "encoded second.mp4" || return 1
  # Names: a leading dash, a line break, one a URL would have; a copy cut short.
  cp "episode 2.mkv" -- "-dash.mkv"
  cp "episode 3.mkv" "$(printf 'new\nline.mkv')"
  cp "it's a film (2024) [déjà vu].mkv" "2001: A Space Odyssey.mkv"
  head -c 2000000 film.mkv >"cut short.mkv"
  echo "not a film" >notes.txt
  # What an encode must not write over: a file, a folder where a file would go.
  mkdir -p taken "blocked/film.mkv"
  echo "mine" >taken/film.mkv
}
