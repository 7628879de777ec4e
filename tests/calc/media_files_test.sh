#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-calc on media files made here from FFmpeg's test sources: what it reads from each, and
# the clear error for each that it cannot read. Also: a failed write to stdout is reported.
set -uo pipefail
calc=$1
ffmpeg=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make() { "$ffmpeg" -nostdin -v error -y "$@" || { echo "ffmpeg failed: $*" >&2; exit 1; }; }
video=(-f lavfi -i testsrc=size=160x120:rate=10)
tone=(-f lavfi -i sine=frequency=440:sample_rate=48000)

# Two audio tracks: AC-3 states 192k; AAC in Matroska states nothing but carries the statistics
# tag that mkvmerge writes (BPS).
make "${video[@]}" "${tone[@]}" -f lavfi -i sine=frequency=660:sample_rate=48000 -t 61.2 \
  -map 0 -map 1 -map 2 -c:v mpeg4 -c:a:0 ac3 -b:a:0 192k -c:a:1 aac -b:a:1 128k \
  -metadata:s:a:1 BPS=128000 "$work/two tracks.mkv"
make "${video[@]}" "${tone[@]}" -t 2.5 -c:v mpeg4 -c:a aac -b:a 128k "$work/film.mp4"
make "${tone[@]}" -t 2 -c:a ac3 -b:a 192k "$work/audio.ac3"
make "${video[@]}" "${tone[@]}" -t 2 -c:v mpeg4 -c:a flac "$work/no bitrate.mkv"
echo "not a film at all" >"$work/text.mkv"
head -c 200 "$work/two tracks.mkv" >"$work/truncated.mkv"
cp "$work/film.mp4" "$work/unreadable.mp4" && chmod 000 "$work/unreadable.mp4"
before=$(sha256sum "$work/two tracks.mkv")

failures=0
cases=0
# arguments | stdout | first line of stderr | status
while IFS='|' read -r arguments out err status; do
  [ -z "$arguments" ] && continue
  eval "set -- $arguments"
  cases=$((cases + 1))
  got_out=$("$calc" "$@" 2>"$work/err")
  got_status=$?
  got_out=${got_out%%$'\n'*}
  got_err=$(head -n 1 "$work/err")
  if [ "$got_out" != "$out" ] || [ "$got_err" != "$err" ] || [ "$got_status" != "$status" ]; then
    echo "FAIL: orvelane-calc $arguments" >&2
    echo "  got:      [$got_out] [$got_err] $got_status" >&2
    echo "  expected: [$out] [$err] $status" >&2
    failures=$((failures + 1))
  fi
done <<EOT
--disc bd "$work/two tracks.mkv" --explain|Running time:     0:01:02 = 62 s||0
--disc bd --integer "$work/two tracks.mkv"|3070645||0
--disc bd --audio 100 "$work/two tracks.mkv"|3070865.74193548||0
--disc bd --running-time 1:00:00 "$work/two tracks.mkv"|52566.8888888889||0
--disc bd "$work/film.mp4"|63466539.6666667||0
--disc bd "$work/audio.ac3"|63466472.6666667||0
--disc bd "$work/no bitrate.mkv"||orvelane-calc: $work/no bitrate.mkv: audio stream 1 states no bitrate; give the audio bitrate with --audio|1
--disc bd --audio 0 "$work/no bitrate.mkv"|95199998||0
--disc bd "$work/text.mkv"||orvelane-calc: $work/text.mkv: not a media file that can be read (Invalid data found when processing input)|1
--disc bd "$work/truncated.mkv"||orvelane-calc: $work/truncated.mkv: not a media file that can be read (Input/output error)|1
--disc bd "$work/missing.mkv"||orvelane-calc: $work/missing.mkv: No such file or directory|1
--disc bd --json "$work/text.mkv"|{"error": "$work/text.mkv: not a media file that can be read (Invalid data found when processing input)"}|orvelane-calc: $work/text.mkv: not a media file that can be read (Invalid data found when processing input)|1
EOT

if [ "$(id -u)" -ne 0 ]; then
  cases=$((cases + 1))
  "$calc" --disc bd "$work/unreadable.mp4" 2>"$work/err"
  [ $? -eq 1 ] && grep -q "unreadable.mp4: Permission denied" "$work/err" ||
    { echo "FAIL: an unreadable file" >&2; failures=$((failures + 1)); }
fi
cases=$((cases + 2))
[ "$(sha256sum "$work/two tracks.mkv")" = "$before" ] ||
  { echo "FAIL: the film was written" >&2; failures=$((failures + 1)); }

"$calc" --disc dvd --running-time 1 >/dev/full 2>"$work/err"
status=$?
if [ $status -ne 1 ] || ! grep -q "^orvelane-calc: cannot write the output: No space left on device$" "$work/err"; then
  echo "FAIL: a failed write to stdout gave status $status: $(cat "$work/err")" >&2
  failures=$((failures + 1))
fi

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
