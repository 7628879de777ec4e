#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A film that is hard on a video buffer, made from FFmpeg's test sources: grain, a fast pan, cellular
# patterns, a fractal zoom and runs of scene cuts every half second, in turn.
# Usage: busy_film.sh FFMPEG OUT.nut WIDTH HEIGHT RATE SECONDS [SEGMENT_SECONDS]
# RATE is a frame rate as FFmpeg reads it (25, 24000/1001). The film is raw video in NUT, so that
# the encodes that read it spend no time on making it.
set -euo pipefail
if [ $# -lt 6 ]; then
  echo "usage: busy_film.sh FFMPEG OUT.nut WIDTH HEIGHT RATE SECONDS [SEGMENT_SECONDS]" >&2
  exit 2
fi
ffmpeg=$1 out=$2 w=$3 h=$4 rate=$5 seconds=$6 segment=${7:-10}

# One clip of a kind, D seconds long, as a filter chain that ends in the film's size and format.
clip() {
  local kind=$1 d=$2 seed=$3
  local tail="trim=duration=$d,setpts=PTS-STARTPTS,scale=$w:$h,format=yuv420p,fps=$rate"
  case $kind in
    grain) echo "color=c=gray:s=${w}x${h}:r=$rate,noise=alls=70:allf=t+u:all_seed=$seed,$tail" ;;
    pan) echo "testsrc2=s=$((w * 6))x$h:r=$rate,noise=alls=40:allf=u,crop=$w:$h:x='mod(t*$((w * 2)),$((w * 5)))':y=0,$tail" ;;
    cells) echo "cellauto=s=$((w / 2))x$((h / 2)):rule=$((30 + seed % 3 * 15)):r=$rate,$tail" ;;
    life) echo "life=s=$((w / 2))x$((h / 2)):mold=10:ratio=0.5:seed=$seed:r=$rate,$tail" ;;
    fractal) echo "mandelbrot=s=${w}x${h}:r=$rate:start_scale=$((2 + seed % 3)),$tail" ;;
  esac
}

kinds=(grain pan cells life fractal)
graph="" labels="" n=0
add() {
  graph+="$1[c$n];"
  labels+="[c$n]"
  n=$((n + 1))
}
segments=$(((seconds + segment - 1) / segment))
for ((s = 0; s < segments; s++)); do
  case $((s % 6)) in
    5)
      # Scene cuts: a different source every half second.
      for ((c = 0; c < segment * 2; c++)); do add "$(clip "${kinds[c % 5]}" 0.5 $((s * 100 + c)))"; done
      ;;
    *) add "$(clip "${kinds[s % 6]}" "$segment" "$s")" ;;
  esac
done
graph+="${labels}concat=n=$n:v=1:a=0,trim=duration=$seconds[v]"
"$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_complex "$graph" -map "[v]" \
  -c:v rawvideo -f nut "$out"
