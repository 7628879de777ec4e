# SPDX-License-Identifier: MIT
# Sourced by the tests that make films with ffmpeg ($ffmpeg) and count what fails.

# The programs from a test's arguments (ORVELANE-CALC FFMPEG), and a folder of the test's own to
# work in, removed at the end.
start_film_test() {
  calc=$(realpath "$1")
  ffmpeg=$(realpath "$2")
  ffprobe=$(dirname "$ffmpeg")/ffprobe
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 1
}
failures=0
failed() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# A disc's image: never over the disc of DISC_MB MiB, and filling 99 to 100 % of it.
expect_image_fill() { # WHAT DISC_MB IMAGE
  local what=$1 disc=$(($2 * 1048576)) bytes
  bytes=$(stat -c %s "$3")
  local fill
  fill=$(awk -v b="$bytes" -v d="$disc" 'BEGIN { printf "%.3f", b * 100 / d }')
  echo "  $what: $bytes bytes, $((bytes / 2048)) sectors, $fill % of the disc"
  [ "$bytes" -le "$disc" ] || failed "$what: the image is over the disc"
  awk -v f="$fill" 'BEGIN { exit !(f >= 99 && f <= 100) }' || failed "$what fills $fill % of the disc"
}
make() { "$ffmpeg" -nostdin -v error -y "$@" || { echo "ffmpeg failed: $*" >&2; exit 1; }; }
video=(-f lavfi -i testsrc=size=160x120:rate=10)
noise=(-f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.5)
# The null packets of a 192-byte M2TS taken out, its last 6144-byte unit filled again: as
# orvelane-encode leaves an M2TS muxed at Blu-ray's rate.
drop_null_packets() { # FILE
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
packets = [data[i:i + 192] for i in range(0, len(data) - 191, 192)]
kept = [p for p in packets if ((p[5] & 0x1F) << 8 | p[6]) != 0x1FFF]
null = kept[-1][:4] + b"\x47\x1f\xff\x10" + b"\xff" * 184
kept += [null] * (-len(kept) % 32)
open(sys.argv[1], "wb").write(b"".join(kept))
PY
}
