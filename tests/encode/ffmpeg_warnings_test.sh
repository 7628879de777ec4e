#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# orvelane-encode reads what ffmpeg says: an ffmpeg on PATH that runs the real one and then says
# what a DVD muxer says of packs sent too late. Underflows in the file fail the encode with
# status 1 and their count; in the first pass, or of another kind, they are told in one line.
# Arguments: ORVELANE-ENCODE FFMPEG
set -uo pipefail
here=$(cd "$(dirname "$0")/../calc" && pwd)
# shellcheck source=../calc/film_making.sh
source "$here/film_making.sh"
start_film_test "$1" "$2"
encode=$calc

# Busy enough that x264 fills a MB in 3 s without a word of its own.
make -f lavfi -i "testsrc2=size=320x240:rate=25,noise=alls=40:allf=t" -t 3 -c:v libx264 \
  -preset ultrafast -crf 10 film.mkv

# SAY_PASS2 and SAY_PASS1: the lines said after the real pass, one per line, each N times.
mkdir bin
cat >bin/ffmpeg <<SCRIPT
#!/usr/bin/env bash
"$ffmpeg" "\$@"
status=\$?
pass=0
previous=
for word in "\$@"; do
  [ "\$previous" = -pass ] && pass=\$word
  previous=\$word
done
say() { # LINE TIMES
  for ((i = 0; i < \$2; i++)); do echo "\$1" >&2; done
}
if [ "\$pass" = 2 ]; then
  while IFS='|' read -r times line; do [ -n "\$times" ] && say "\$line" "\$times"; done <<<"\${SAY_PASS2:-}"
elif [ "\$pass" = 1 ]; then
  while IFS='|' read -r times line; do [ -n "\$times" ] && say "\$line" "\$times"; done <<<"\${SAY_PASS1:-}"
fi
exit \$status
SCRIPT
chmod +x bin/ffmpeg
export PATH="$PWD/bin:$PATH"

underflow='[dvd @ 0x55d0c8a2c340] [error] buffer underflow st=0 stream_index=0'
rc='[mpeg2video @ 0x55d0c8a31c00] [error] rc buffer underflow'
pcr='[mpegts @ 0x55d0c8a2c340] [warning] dts < pcr, TS is invalid'

echo "1. underflows in the file: status 1, with their count, and no file kept"
SAY_PASS2="247|$underflow
5|$rc" "$encode" --quiet --disc 1 --container mkv -o fails film.mkv >out 2>err
status=$?
[ "$status" -eq 1 ] || failed "underflows ended with status $status"
grep -q "247 buffer underflows, 5 rc buffer underflows: players cannot hold the stream" err ||
  failed "the underflows were not said: $(cat err)"
grep -q "filled" out && failed "an encode with underflows was called a success: $(cat out)"
[ -z "$(ls -A fails 2>/dev/null)" ] || failed "kept: $(ls -A fails)"

echo "2. underflows in the first pass and a TS warning in the file: done, told in one line"
SAY_PASS1="3|$rc" SAY_PASS2="2|$pcr" "$encode" --quiet --disc 1 --container mkv -o warns film.mkv \
  >out 2>err
status=$?
[ "$status" -eq 0 ] || failed "warnings alone ended with status $status: $(cat err)"
grep -q "% filled" out || failed "no summary: $(cat out)"
lines=$(grep -c "ffmpeg warned of" err)
[ "$lines" -eq 1 ] || failed "the warnings took $lines lines: $(cat err)"
grep -q "ffmpeg warned of [0-9]* \"dts < pcr\" in the files; of [0-9]* rc buffer underflows in the first passes" err ||
  failed "the warnings' line: $(cat err)"

echo "3. nothing said: no line"
"$encode" --quiet --disc 1 --container mkv -o quiet film.mkv >out 2>err
grep -q "ffmpeg warned" err && failed "a line for nothing: $(cat err)"

[ "$failures" -eq 0 ]
