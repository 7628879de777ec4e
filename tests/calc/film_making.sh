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
make() { "$ffmpeg" -nostdin -v error -y "$@" || { echo "ffmpeg failed: $*" >&2; exit 1; }; }
video=(-f lavfi -i testsrc=size=160x120:rate=10)
noise=(-f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.5)
