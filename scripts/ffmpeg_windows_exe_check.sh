#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the ffmpeg.exe that ffmpeg_windows_exe.sh builds: it needs no DLL but Windows' own, it
# runs alone in a fresh Wine prefix, it has the encoders orvelane-encode asks for, and it makes a
# two-pass x264 Matroska film and a two-pass DVD stream of a film made here by the system's ffmpeg,
# which ffprobe then reads back. Prints how long each encode took, under Wine and natively.
# Usage: ffmpeg_windows_exe_check.sh FOLDER_WITH_FFMPEG_EXE [SIZE [SECONDS]]
# (the film's picture size, 320x180 unless given, and its length, 5 s unless given)
set -euo pipefail
exe=$(realpath "$1/ffmpeg.exe")
size=${2:-320x180}
seconds=${3:-5}
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver --kill 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort)
echo "DLLs: $(tr '\n' ' ' <<<"$dlls")"
for dll in $dlls; do
  case $dll in
    kernel32.dll | msvcrt.dll | user32.dll | bcrypt.dll | advapi32.dll | shell32.dll | ole32.dll | \
      psapi.dll | api-ms-win-*) ;;
    *) fail "ffmpeg.exe needs $dll" ;;
  esac
done

# Alone in its folder; the films beside, by relative names, as Wine maps the Unix folders.
mkdir "$work/alone"
cp "$exe" "$work/alone/"
cd "$work"
mkdir -p "$WINEPREFIX"
# One wineserver for the whole check, as the Windows tests have it.
wineserver --persistent &
wineboot --init >/dev/null 2>&1
wine_ffmpeg() { wine alone/ffmpeg.exe "$@"; }

encoders=$(wine_ffmpeg -hide_banner -encoders)
for encoder in libx264 mpeg2video ac3; do
  grep -qE "^ [A-Z.]{6} $encoder " <<<"$encoders" || fail "no $encoder encoder"
done
echo "Encoders: $(awk 'NR > 10 { print $2 }' <<<"$encoders" | tr '\n' ' ')"

ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc2=size=$size:rate=25" \
  -f lavfi -i sine=frequency=440:sample_rate=48000 -t "$seconds" -c:v libx264 -preset veryfast \
  -c:a aac -b:a 128k film.mkv

# What orvelane-encode runs, in the shape it runs it: mkv then DVD, each in two passes.
mkv_pass() {
  "$1" -nostdin -hide_banner -loglevel error -y -i file:film.mkv -map 0:v:0 -map 0:a:0 \
    -c:v libx264 -preset medium -b:v 800k -pass "$2" -passlogfile mkv-pass -fps_mode passthrough \
    "${@:3}"
}
dvd_pass() {
  "$1" -nostdin -hide_banner -loglevel error -y -i file:film.mkv -map 0:v:0 -map 0:a:0 \
    -c:v mpeg2video -vf fps=25,scale=720:576 -g 15 -bf 2 -b:v 4000k -maxrate 9800k -bufsize 1835k \
    -fps_mode passthrough -pass "$2" -passlogfile dvd-pass "${@:3}"
}
encode() {
  local ffmpeg=$1 name=$2 start mkv_ms
  start=$(date +%s%N)
  mkv_pass "$ffmpeg" 1 -an -f null -
  mkv_pass "$ffmpeg" 2 -c:a copy -f matroska "file:$name.mkv"
  mkv_ms=$((($(date +%s%N) - start) / 1000000))
  start=$(date +%s%N)
  dvd_pass "$ffmpeg" 1 -an -f null -
  dvd_pass "$ffmpeg" 2 -c:a ac3 -b:a 192k -f dvd -muxrate 10080k -packetsize 2048 \
    "file:$name.vob"
  echo "$name: mkv $mkv_ms ms, DVD $((($(date +%s%N) - start) / 1000000)) ms"
}
encode wine_ffmpeg windows
encode ffmpeg linux

streams() {
  ffprobe -v error -show_entries stream=codec_name,width,height:format=format_name \
    -of compact=p=0:nk=1 "$1" | tr '\n' ' '
}
check() {
  local got
  got=$(streams "$1")
  echo "$1: $got"
  [ "$got" = "$2" ] || fail "$1 is $got, not $2"
}
check windows.mkv "h264|${size/x/|} aac matroska,webm "
check windows.vob "dvd_nav_packet mpeg2video|720|576|  ac3 mpeg "
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
  -of csv=p=0 windows.mkv)
[ "$frames" = $((seconds * 25)) ] || fail "windows.mkv has $frames frames, not $((seconds * 25))"
echo "OK: ffmpeg.exe alone in a fresh Wine prefix encodes mkv (x264, 2 passes) and DVD"
