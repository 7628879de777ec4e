#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A Blu-ray folder of two films made here, as the encoder makes them (Blu-ray's x264 settings,
# AC-3, ffmpeg's m2ts muxer), written by make_bdmv and read back by libbluray: bd_info and
# bd_list_titles, bluray_check (titles, lengths, chapters, streams, seeks and the play order) and
# FFmpeg's bluray: protocol. A second folder of short films holds Blu-ray's other sounds and its
# interlaced and SD pictures. A film with AAC is refused before the folder is touched.
# Arguments: MAKE_BDMV BLURAY_CHECK FFMPEG FFPROBE BD_INFO BD_LIST_TITLES
set -uo pipefail
make_bdmv=$1 bluray_check=$2 ffmpeg=$3 ffprobe=$4 bd_info=$5 bd_list_titles=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_line() {  # expect_line FILE LINE: the exact line is in the file
  grep -qxF -- "$2" "$1" || fail "$1 has no line '$2'"
}

# Blu-ray's H.264 as the encoder asks x264 for it, a keyframe a second and only there.
x264=(-c:v libx264 -preset ultrafast -threads 2 -sc_threshold 0
  -x264-params bluray-compat=1:slices=4:keyint=24:b-pyramid=strict -level 4.1 -pix_fmt yuv420p)
m2ts=(-f mpegts -mpegts_m2ts_mode 1)
# FFmpeg's bluray: protocol takes only titles of three minutes or more: the first film runs so.
"$ffmpeg" -v error -y -f lavfi -i "color=c=0x336699:size=1280x720:rate=24000/1001" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 181 "${x264[@]}" -b:v 400k \
  -c:a ac3 -b:a 96k -ac 2 -metadata:s:a:0 language=eng "${m2ts[@]}" first.m2ts || exit 1
"$ffmpeg" -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=24000/1001" \
  -f lavfi -i "sine=frequency=300:sample_rate=48000" -f lavfi -i "sine=frequency=500:sample_rate=48000" \
  -t 3 -map 0 -map 1 -map 2 "${x264[@]}" -b:v 4000k -c:a ac3 -b:a:0 384k -ac:a:0 6 \
  -b:a:1 192k -ac:a:1 2 -metadata:s:a:0 language=eng -metadata:s:a:1 language=fra \
  "${m2ts[@]}" second.m2ts || exit 1
frames() {
  "$ffprobe" -v error -select_streams v -count_frames -show_entries stream=nb_read_frames \
    -of csv=p=0 "$1" | head -n 1
}
first_frames=$(frames first.m2ts) second_frames=$(frames second.m2ts)

# Chapters: the first film's on its keyframes (frames 1440, 2880 and 4320), the second's at
# 2.002 s (frame 48).
"$make_bdmv" disc "Orvelane test disc" --link first.m2ts "First film" 0,60.06,120.12,180.18 \
  second.m2ts "Second film" 0,2.002 >made || fail "make_bdmv failed: $(cat made)"
cat made

# The BDMV's own bytes: the files on disk, as written, and as counted beforehand.
on_disk=$(find disc -type f ! -path '*/STREAM/*' -printf '%s\n' | awk '{ s += $1 } END { print s }')
own=$(awk '$1 == "own_bytes" { print $2 }' made)
counted=$(awk '$1 == "counted_bytes" { print $2 }' made)
bound=$(awk '$1 == "bound_bytes" { print $2 }' made)
[ "$on_disk" = "$own" ] || fail "the files hold $on_disk bytes, make_bdmv wrote $own"
[ "$counted" = "$own" ] || fail "counted $counted bytes beforehand, wrote $own"
[ "$bound" -ge "$own" ] || fail "the bound $bound is short of the $own bytes written"
for file in index.bdmv MovieObject.bdmv PLAYLIST/00001.mpls PLAYLIST/00002.mpls \
  CLIPINF/00001.clpi CLIPINF/00002.clpi; do
  cmp -s "disc/BDMV/$file" "disc/BDMV/BACKUP/$file" || fail "BACKUP/$file differs"
done
[ -d disc/CERTIFICATE/BACKUP ] || fail "no CERTIFICATE/BACKUP"
[ "$(stat -c %h first.m2ts)" = 2 ] || fail "first.m2ts was not linked into STREAM"
# An entry point a second (24 frames), each an IDR; the coarse entries within their bound.
awk -v n1="$first_frames" -v n2="$second_frames" '
  $1 == "clip" { want = int((($2 == 1 ? n1 : n2) + 23) / 24)
    if ($4 != want || $6 < 1 || $6 > $8) { print "clip " $2 ": " $0 ", want " want " entry points"; bad = 1 }
    clips++ }
  END { exit (clips == 2 && !bad) ? 0 : 1 }' made || fail "the clips' entry points"

"$bd_info" disc >info 2>&1 || fail "bd_info failed: $(cat info)"
cat info
for line in "BluRay detected     : yes" "First Play supported: yes" "Top menu supported  : yes" \
  "HDMV titles         : 2" "Disc name           : Orvelane test disc" "TOC count           : 2"; do
  expect_line info "$line"
done
grep -qxP '\tTitle 1: First film' info || fail "bd_info shows no first title's name"
grep -qxP '\tTitle 2: Second film' info || fail "bd_info shows no second title's name"

"$bd_list_titles" -a -l disc >titles 2>&1 || fail "bd_list_titles failed"
cat titles
# (Listed in the folder's order, whatever the titles' numbers.)
grep -q "duration: 00:03:01 chapters:   4 .* clips:   1 (playlist: 00001.mpls) V:1 A:1 " \
  titles || fail "bd_list_titles: the first title is not 3:01 long with 4 chapters"
grep -q "duration: 00:00:03 chapters:   2 .* clips:   1 (playlist: 00002.mpls) V:1 A:2 " \
  titles || fail "bd_list_titles: the second title is not 0:03 long with 2 chapters"

"$bluray_check" disc >checked 2>&1 || fail "bluray_check failed: $(cat checked)"
cat checked
expect_line checked "disc bluray=1 first_play=1 top_menu=1 hdmv_titles=2"
expect_line checked "titles 2"
# Each title's length within a frame of its pictures' (3753.75 ticks each).
duration_ok() {  # duration_ok PLAYLIST FRAMES CHAPTERS
  awk -v t="$1" -v n="$2" -v k="$3" '
    $1 == "playlist" && $2 == t {
      found = 1; want = n * 90000 * 1001 / 24000
      if ($4 < want - 3754 || $4 > want + 3754) { print "title " t " runs " $4 " ticks, not " want; bad = 1 }
      if ($8 != k) { print "title " t " has " $8 " chapters, not " k; bad = 1 }
    }
    END { exit (found && !bad) ? 0 : 1 }' checked || fail "title $1's length or chapters"
}
duration_ok 1 "$first_frames" 4
duration_ok 2 "$second_frames" 2
for line in "video 1.1.1 coding 0x1b format 5 rate 1 aspect 3 pid 0x1011" \
  "audio 1.1.1 coding 0x81 format 3 rate 1 lang eng pid 0x1100" \
  "video 2.1.1 coding 0x1b format 6 rate 1 aspect 3 pid 0x1011" \
  "audio 2.1.1 coding 0x81 format 6 rate 1 lang eng pid 0x1100" \
  "audio 2.1.2 coding 0x81 format 3 rate 1 lang fra pid 0x1101"; do
  expect_line checked "$line"
done
# Each chapter where it was asked for, and a seek to it at most a frame before it (the entry
# points keep the PTS to 512 ticks).
awk '$1 == "chapter" { print $2, $4 }' checked | sort >chapters
printf '%s\n' "1.1 0" "1.2 5405400" "1.3 10810800" "1.4 16216200" "2.1 0" "2.2 180180" |
  cmp -s - chapters || fail "the chapters start at $(tr '\n' ' ' <chapters)"
awk '$1 == "chapter" && ($6 > $4 || $4 - $6 >= 3754) { print; bad = 1 } END { exit bad }' \
  checked || fail "a seek to a chapter lands away from it"
# Played from First Playback: the first title's playlist, then the second title, then back.
grep '^play \(title [12]\|playlist\)' checked | head -5 >played
printf '%s\n' "play playlist 1" "play title 2" "play playlist 2" "play title 1" "play playlist 1" |
  cmp -s - played || fail "the disc plays $(tr '\n' ' ' <played)"

"$ffprobe" -v error -show_entries stream=codec_name,width,height,r_frame_rate,channels,sample_rate \
  -of csv=p=0 -i bluray:disc >probed 2>&1 || fail "ffprobe cannot read bluray:disc: $(cat probed)"
cat probed
expect_line probed "h264,1280,720,24000/1001"
expect_line probed "ac3,48000,2,0/0"

# Blu-ray's other sounds, each in a short film of its own, in the stream table as libbluray reads
# it: coding type, channels (3 stereo, 6 multi-channel) and 48 kHz (1).
sounds='eac3|-b:a 384k -ac 6|0x84 format 6
truehd|-strict -2 -ac 2|0x83 format 3
pcm_bluray|-ac 6|0x80 format 6
dca|-strict -2 -ac 2|0x82 format 3'
films=() number=0
while IFS='|' read -r codec options want; do
  number=$((number + 1))
  # shellcheck disable=SC2086
  "$ffmpeg" -nostdin -v error -y -f lavfi -i "color=c=gray:size=1280x720:rate=24000/1001" \
    -f lavfi -i "sine=sample_rate=48000" -t 1 "${x264[@]}" -c:a "$codec" $options \
    "${m2ts[@]}" "$codec.m2ts" || exit 1
  films+=("$codec.m2ts" "$codec" "")
  echo "audio $number.1.1 coding $want rate 1 lang und pid 0x1100" >>sounds.want
done <<<"$sounds"
# And Blu-ray's interlaced and SD pictures (x264's fake interlacing, as for 25p and 30p films),
# silent: the video's format (4 1080i, 2 576i, 1 480i), rate (3 25, 4 29.97) and aspect (2 4:3,
# 3 16:9).
pictures='1920x1080|25|16:9|format 4 rate 3 aspect 3
720x576|25|4:3|format 2 rate 3 aspect 2
720x480|30000/1001|16:9|format 1 rate 4 aspect 3'
while IFS='|' read -r size rate aspect want; do
  number=$((number + 1))
  "$ffmpeg" -nostdin -v error -y -f lavfi -i "testsrc2=size=$size:rate=$rate" -t 1 \
    -c:v libx264 -preset ultrafast -x264-params bluray-compat=1:keyint=25:fake-interlaced=1:pic-struct=1 \
    -aspect "$aspect" -pix_fmt yuv420p -an "${m2ts[@]}" "picture$number.m2ts" || exit 1
  films+=("picture$number.m2ts" "$size" "")
  echo "video $number.1.1 coding 0x1b $want pid 0x1011" >>pictures.want
done <<<"$pictures"
"$make_bdmv" sounds "Sounds" --move "${films[@]}" >/dev/null || fail "make_bdmv failed on the sounds"
"$bluray_check" sounds >sounds.checked 2>&1 || fail "bluray_check failed on the sounds"
grep '^audio' sounds.checked | sort | cmp -s sounds.want - ||
  fail "the sounds read as: $(grep '^audio' sounds.checked | tr '\n' ';')"
grep '^video [5-7]\.' sounds.checked | sort | cmp -s pictures.want - ||
  fail "the pictures read as: $(grep '^video' sounds.checked | tr '\n' ';')"

# AAC is not Blu-ray's: refused, naming the film, with no folder written.
"$ffmpeg" -v error -y -f lavfi -i "color=c=red:size=1280x720:rate=24000/1001" \
  -f lavfi -i "sine=sample_rate=48000" -t 1 "${x264[@]}" -c:a aac "${m2ts[@]}" aac.m2ts || exit 1
if "$make_bdmv" refused "Disc" --move aac.m2ts "AAC film" "" 2>refusal; then
  fail "a film with AAC was taken"
fi
grep -q "aac.m2ts: holds a stream (PID 4352, stream type 0x[0-9A-F]*) that Blu-ray does not carry" \
  refusal || fail "the refusal says: $(cat refusal)"
[ ! -e refused ] && [ -e aac.m2ts ] || fail "the refused film's folder was touched"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
