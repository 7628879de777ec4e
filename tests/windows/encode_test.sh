#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-encode.exe under Wine, with the ffmpeg.exe beside it as the zip has them, on small films
# made here by the host's ffmpeg: a film named in Cyrillic with spaces and an apostrophe, in a
# folder named alike, into mkv, and a season of two into mp4, each filling the disc with the Linux
# build's plan; Ctrl-C mid-encode; an existing file refused; --dry-run's commands run by cmd.exe;
# ffmpeg.exe looked for beside the program, then on PATH, and named where it is missing.
# Usage: encode_test.sh WINE ORVELANE-ENCODE.EXE ORVELANE-MEDIA.DLL FFMPEG.EXE HOST-FFMPEG
#        [LINUX-ORVELANE-ENCODE]
set -uo pipefail
wine=$1
program=$(realpath "$2")
media=$(realpath "$3")
ffmpeg_exe=$(realpath "$4")
linux=${6:+$(realpath "$6")}
here=$(cd "$(dirname "$0")/../calc" && pwd)
# shellcheck source=../calc/film_making.sh
source "$here/film_making.sh"
start_film_test "$5" "$5"
# As unzipped: the program, the film reader and ffmpeg.exe side by side, and no ffmpeg on PATH.
mkdir app
cp "$program" "$media" "$ffmpeg_exe" app/
encode=$work/app/orvelane-encode.exe
export WINEPATH=""
run() { "$wine" "$encode" "$@"; }
windows() { printf 'Z:%s' "$1" | tr / '\\'; } # a Linux path as Wine's Z: drive has it

source_film() { # NAME SECONDS
  make -f lavfi -i "testsrc2=size=320x180:rate=25,noise=alls=25:allf=t:all_seed=3" \
    -f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=2 -t "$2" -map 0:v -map 1:a \
    -c:v libx264 -preset ultrafast -crf 14 -c:a ac3 -b:a 128k -ac 2 "$1"
}
expect_fill() { # WHAT DISC_MB FILE...
  local what=$1 disc=$(($2 * 1048576)) bytes=0 fill
  shift 2
  for file in "$@"; do
    [ -f "$file" ] || { failed "$what: no $file"; return; }
    bytes=$((bytes + $(stat -c %s "$file")))
  done
  fill=$(awk -v b="$bytes" -v d="$disc" 'BEGIN { printf "%.3f", b * 100 / d }')
  echo "  $what: $fill % of the disc"
  awk -v f="$fill" 'BEGIN { exit !(f >= 99 && f <= 100) }' || failed "$what fills $fill % of the disc"
}
# Nothing hidden left behind: no temporary folder, no pass log.
expect_clean() { # FOLDER
  local left
  left=$(find "$1" -name '.*' ! -name . | head -3)
  [ -z "$left" ] || failed "left behind in $1: $left"
}
# The bitrates each pass is asked for, as --dry-run prints them.
bitrates() { tr -d '\r' | grep -o -- '-b:v [^ ]*'; }
# The summary without the folders, which each system writes its own way.
summary() { tr -d '\r' | sed 's|^.*[/\\]||'; }

echo "1. a film named in Cyrillic, with spaces and an apostrophe, into mkv: the disc filled"
folder="Фильмы д'Артаньяна [2]"
film="Мой фильм d'Artagnan.mkv"
mkdir "$folder" "$folder/вышло"
source_film "$folder/$film" 8
options=(--disc 3 --container mkv --preset ultrafast)
# Backslashes for the film, slashes for the folder: Windows takes both.
run "${options[@]}" -o "Z:$work/$folder/вышло" "$(windows "$work/$folder/$film")" >out 2>err ||
  failed "mkv: $(cat err)"
encoded="$folder/вышло/Мой фильм d'Artagnan.mkv"
if [ -f "$encoded" ]; then
  expect_fill "mkv" 3 "$encoded"
  [ "$("$ffprobe" -v error -show_entries stream=codec_name -of csv=p=0 "$encoded" | head -1)" = h264 ] ||
    failed "mkv: the video is not H.264"
else
  failed "mkv: no $encoded: $(ls "$folder/вышло")"
fi
expect_clean "$folder/вышло"
grep -q "filled" out || failed "mkv: no summary: $(cat out)"
if [ -n "$linux" ]; then
  # The same plan and, from the same encoder's bytes, the same summary as the Linux build.
  mkdir on-linux
  PATH=$(dirname "$ffmpeg"):$PATH "$linux" "${options[@]}" -o on-linux "$folder/$film" \
    >linux-out 2>linux-err || failed "mkv on Linux: $(cat linux-err)"
  [ "$(summary <out)" = "$(summary <linux-out)" ] ||
    failed "mkv: the summaries differ: Windows [$(cat out)], Linux [$(cat linux-out)]"
fi

echo "2. a season of two into mp4, as on Linux"
mkdir season season/out
source_film "season/episode 1.mkv" 6
source_film "season/episode 2.mkv" 5
options=(--disc 4 --container mp4 --preset ultrafast)
run "${options[@]}" --dry-run -o "Z:$work/season/out" "Z:$work/season/episode 1.mkv" \
  "Z:$work/season/episode 2.mkv" >dry 2>err || failed "season --dry-run: $(cat err)"
run "${options[@]}" --quiet -o "Z:$work/season/out" "Z:$work/season/episode 1.mkv" \
  "Z:$work/season/episode 2.mkv" >out 2>err || failed "season: $(cat err)"
# Under --quiet, only the one line of what ffmpeg warned of (MP4's "codec frame size is not set"
# for the AC-3 copied in), as on Linux.
grep -v '^orvelane-encode: ffmpeg warned of [^;]* in the files' err | grep -q . &&
  failed "season: --quiet said: $(cat err)"
expect_fill "season of two in mp4" 4 "season/out/episode 1.mp4" "season/out/episode 2.mp4"
expect_clean season/out
if [ -n "$linux" ]; then
  "$linux" "${options[@]}" --dry-run -o season/linux "season/episode 1.mkv" "season/episode 2.mkv" \
    >linux-dry 2>linux-err || failed "season --dry-run on Linux: $(cat linux-err)"
  [ -n "$(bitrates <dry)" ] && [ "$(bitrates <dry)" = "$(bitrates <linux-dry)" ] ||
    failed "season: Windows plans [$(bitrates <dry | xargs)], Linux [$(bitrates <linux-dry | xargs)]"
fi

echo "3. Ctrl-C mid-encode leaves nothing, and no ffmpeg running"
source_film long.mkv 40
mkdir interrupted
# Wine itself, not a subshell, so that the signal reaches it (wine's script execs the loader).
"$wine" "$encode" --disc 20 --container mkv --preset slower -o "Z:$work/interrupted" \
  "Z:$work/long.mkv" >out 2>err &
pid=$!
for _ in $(seq 300); do
  # Once ffmpeg has begun: its pass log is in the hidden folder.
  [ -n "$(find interrupted -path '*/.long.mkv.orvelane-*/pass*' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$(find interrupted -name '.long.mkv.orvelane-*')" ] || failed "no hidden temporary folder"
# Wine turns SIGINT into the console's Ctrl-C event.
kill -INT $pid
wait $pid
status=$?
# STATUS_CONTROL_C_EXIT, of which a Linux status keeps the low byte.
[ $status = 58 ] || failed "interrupted, orvelane-encode.exe ended with $status: $(cat err)"
[ -z "$(ls -A interrupted)" ] || failed "interrupted, it left: $(ls -A interrupted)"
sleep 0.5
# Wine shows a program by its Windows path: this test's own folder, either way its slashes lean.
pgrep -f "$(basename "$work").app.ffmpeg\.exe" >/dev/null &&
  failed "ffmpeg.exe still runs after Ctrl-C"

echo "4. an existing output is refused and left byte for byte"
mkdir kept
echo "mine" >"kept/episode 1.mp4"
cp "kept/episode 1.mp4" before
run "${options[@]}" -o "Z:$work/kept" "Z:$work/season/episode 1.mkv" >out 2>err
status=$?
[ $status = 1 ] && grep -q "exists: give --force to replace it" err ||
  failed "an existing file: status $status: $(cat err)"
cmp -s "kept/episode 1.mp4" before || failed "the existing file was changed"
[ "$(ls -A kept)" = "episode 1.mp4" ] || failed "refused, yet it left: $(ls -A kept)"

echo "5. --dry-run's commands, typed into cmd.exe, make the file they name"
# No % here: Wine's cmd.exe takes the carets out before it expands variables, which Windows' does
# the other way round (the table of cmdLine's cases has it).
folder="a & b (1)"
mkdir "$folder"
source_film "$folder/Tom & Jerry's (1).mkv" 3
run --disc 1 --container mkv --preset ultrafast --dry-run -o "Z:$work/$folder/new, folder" \
  "Z:$work/$folder/Tom & Jerry's (1).mkv" >commands 2>err || failed "--dry-run: $(cat err)"
# mkdir, the picture's measure and what it settled (rem lines), the first pass, a rem line on the
# second, the second.
[ "$(tr -d '\r' <commands | grep -c -- ' -pass ')" = 2 ] &&
  tr -d '\r' <commands | tail -n 2 | head -n 1 | grep -q '^rem ' ||
  failed "--dry-run printed: $(cat commands)"
[ -e "$folder/new, folder" ] && failed "--dry-run made the folder"
# Typed in, not run as a batch file, which reads % its own way; ffmpeg from the current folder.
(cd app && "$wine" cmd <../commands >../typed 2>&1)
made="$folder/new, folder/Tom & Jerry's (1).mkv"
[ -s "$made" ] || failed "cmd.exe made no file from: $(cat commands); it said: $(tail -n 5 typed)"
[ -s "$made" ] && { "$ffprobe" -v error "$made" || failed "cmd.exe's commands made a broken file"; }

echo "6. without ffmpeg.exe beside it, the one on PATH; with neither, or one without libx264, one line"
mkdir alone on-path no-x264
cp app/orvelane-encode.exe app/orvelane-media.dll alone/
cp app/ffmpeg.exe on-path/
# A program that lists no encoders at all, under ffmpeg.exe's name.
cp "$WINEPREFIX/drive_c/windows/system32/hostname.exe" no-x264/ffmpeg.exe
for case in "|ffmpeg.exe is neither beside orvelane-encode.exe nor on PATH: put it beside it (the zip has one)" \
  "on-path|no such film.mkv: No such file or directory" \
  "no-x264|ffmpeg.exe has no libx264 encoder, which mkv is encoded with"; do
  path=${case%%|*} expected=${case#*|}
  WINEPATH=${path:+Z:$work/$path} "$wine" alone/orvelane-encode.exe --disc 3 --container mkv \
    "no such film.mkv" >out 2>err
  status=$?
  said=$(tr -d '\r' <err | sed 's|^orvelane-encode: .*[/\\]\(ffmpeg.exe has\)|orvelane-encode: \1|')
  [ $status = 1 ] && [ "$said" = "orvelane-encode: $expected" ] ||
    failed "ffmpeg from '${path:-nowhere}': status $status: $(cat err)"
done

[ $failures = 0 ] && echo "all passed"
[ $failures = 0 ]
