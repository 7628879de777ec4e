#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real orvelane.exe under Wine in a real X session: a disc chosen by typing, the result on the
# clipboard, all fifteen values in the registry after a close, and the result again at the next start.
# Usage: windows_window_test.sh ORVELANE.EXE WINE FIELD_TEXT.EXE   (WINEPREFIX chooses the Wine prefix)
set -euo pipefail
program=$1
wine=$2
field_text=$3
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/lib/x11_session.sh"
trap 'stop_x_session; rm -rf "$work"' EXIT
key='HKCU\Software\Kandrimo\Orvelane'
start_x_session

# Waits until the window's result field shows the expected text, then checks the clipboard. The
# field is watched, not the clipboard: Wine's clipboard manager opens the Windows clipboard to
# answer each X reader, and a write of the window that meets it open fails, as it would on Windows
# with another program reading it. Once the field shows the last result, the writes are over.
expect_result() {
  local expected=$1 seen=""
  for _ in $(seq 100); do
    seen=$("$wine" "$field_text" vbrEdit 2>/dev/null | tr -d '\r' || true)
    [ "$seen" = "$expected" ] && break
    sleep 0.1
  done
  [ "$seen" = "$expected" ] || { echo "the result shows '$seen', expected '$expected'" >&2; return 1; }
  expect_clipboard "$expected"
}

"$wine" reg delete "$key" /f >/dev/null 2>&1 || true

echo "1. start orvelane.exe and type 'd' into the focused disc list"
"$wine" "$program" >"$work/run1.log" 2>&1 &
pid=$!
window=$(wait_for_window Orvelane)
focus_window "$window" || fail "the window did not take the focus"
xdotool key --clearmodifiers d

echo "2. the result is on the clipboard"
expect_result "4082.44240477283" || fail "no result after typing 'd'"

echo "3. Alt+F4 closes the window"
focus_window "$window" || fail "the window did not take the focus"
xdotool key --clearmodifiers alt+F4
expect_exit "$pid" 0 || fail "orvelane.exe did not end cleanly after Alt+F4"

echo "4. the registry key holds all fifteen values"
"$wine" reg query "$key" >"$work/query.txt" 2>&1 || fail "no key $key: $(cat "$work/query.txt")"
values=$(grep -c 'REG_' "$work/query.txt" || true)
[ "$values" -eq 15 ] || fail "the key holds $values values, expected 15: $(cat "$work/query.txt")"
grep -q 'DiskSize.*REG_SZ.*4450' "$work/query.txt" || fail "DiskSize is not 4450"

echo "5. a second start puts the result on the clipboard again"
echo -n "" | xclip -selection clipboard
"$wine" "$program" >"$work/run2.log" 2>&1 &
pid=$!
window=$(wait_for_window Orvelane)
expect_result "4082.44240477283" || fail "the loaded values gave no result"
focus_window "$window" || fail "the window did not take the focus"
xdotool key --clearmodifiers alt+F4
expect_exit "$pid" 0 || fail "orvelane.exe did not end cleanly the second time"

echo "6. orvelane.exe FILM: the stored settings, then the film's running time and audio"
calc=$(dirname "$program")/orvelane-calc.exe
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=10 \
  -f lavfi -i anoisesrc=sample_rate=48000 -t 30 -c:v mpeg2video -c:a aac -b:a 192k \
  "$work/a film.ts"
expected=$("$wine" "$calc" --as-typed --disc dvd --credits-bitrate 0 "$work/a film.ts" | tr -d '\r')
echo -n "" | xclip -selection clipboard
"$wine" "$program" "$work/a film.ts" >"$work/run3.log" 2>&1 &
pid=$!
window=$(wait_for_window Orvelane)
expect_result "$expected" || fail "the film's figures gave no result"
focus_window "$window" || fail "the window did not take the focus"
xdotool key --clearmodifiers alt+F4
expect_exit "$pid" 0 || fail "orvelane.exe did not end cleanly after reading a film"
"$wine" reg query "$key" >"$work/query.txt" 2>&1
grep -q 'MovieS.*REG_SZ.*31' "$work/query.txt" || fail "the film's running time was not saved"

echo "PASS"
