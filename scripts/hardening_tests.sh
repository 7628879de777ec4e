#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks that go beyond the test suite: clang builds everything with warnings as errors and
# runs the suite under libFuzzer's instrumentation, ASan and UBSan; each fuzzer runs for a bounded
# time; clang-tidy reads the core; and the core tests run on AArch64 under qemu-user against x87
# results computed here. Needs the dev build (for the x87 reference).
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${FUZZ_SECONDS:-60}

echo "=== fuzz (clang, -Werror, ASan + UBSan)"
cmake --preset fuzz
cmake --build --preset fuzz
# The real encodes ran under gcc's ASan and UBSan already; what they spend is ffmpeg's time.
ctest --preset fuzz --label-exclude encodes

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
artifacts="$PWD/build/fuzz/artifacts"
mkdir -p "$artifacts"
# The registry document fuzzer starts from the settings files' seeds: they are whole documents.
# The film fuzzer's runs read films of up to a few hundred KB: each may take seconds.
run_fuzzer() {
  local fuzzer=$1 seeds=${1%_fuzzer} corpus
  [ "$seeds" = reg_document ] && seeds=settings_file
  corpus=$(mktemp -d)
  cp fuzz/corpus/"$seeds"/* "$corpus"/
  local status=0
  ./build/fuzz/fuzz/"$fuzzer" -max_total_time="$fuzz_seconds" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$fuzzer-" "$corpus" >"$artifacts/$fuzzer.log" 2>&1 ||
    status=$?
  rm -rf "$corpus"
  return $status
}
# Each fuzzer takes one core for its time; they run side by side, as many at once as there are cores.
fuzzers=(form_fuzzer reg_document_fuzzer settings_file_fuzzer film_fuzzer timeline_fuzzer
  asked_bitrate_fuzzer)
declare -A fuzzer_of_pid=()
failed=()
collect_one() {
  local pid status=0
  wait -n -p pid "${!fuzzer_of_pid[@]}" || status=$?
  [ "$status" -eq 0 ] || failed+=("${fuzzer_of_pid[$pid]}")
  unset "fuzzer_of_pid[$pid]"
}
echo "--- ${#fuzzers[@]} fuzzers for ${fuzz_seconds} s each, $(nproc) at a time"
for fuzzer in "${fuzzers[@]}"; do
  [ "${#fuzzer_of_pid[@]}" -lt "$(nproc)" ] || collect_one
  run_fuzzer "$fuzzer" &
  fuzzer_of_pid[$!]=$fuzzer
done
while [ "${#fuzzer_of_pid[@]}" -gt 0 ]; do collect_one; done
for fuzzer in "${fuzzers[@]}"; do
  echo "--- $fuzzer"
  grep -E "stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb" "$artifacts/$fuzzer.log" || true
done
for fuzzer in "${failed[@]}"; do
  echo "FAIL: $fuzzer" >&2
  tail -n 60 "$artifacts/$fuzzer.log"
done
[ "${#failed[@]}" -eq 0 ]

echo "=== clang-tidy on the core"
run-clang-tidy -p build/fuzz -quiet -j "$(nproc)" "$PWD/core/src/.*" >"$artifacts/clang-tidy.log" 2>&1 || {
  grep -E "warning:|error:" -A3 "$artifacts/clang-tidy.log"
  exit 1
}
echo "clang-tidy: no findings"

echo "=== aarch64 (qemu-user)"
cmake --preset aarch64
cmake --build --preset aarch64
cmake --build --preset dev --target orvelane_x87_reference
reference="$PWD/build/aarch64/x87_reference.txt"
./build/dev/tests/orvelane_x87_reference 20000 >"$reference"
ORVELANE_X87_REFERENCE="$reference" ctest --preset aarch64
