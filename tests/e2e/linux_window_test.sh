#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real orvelane in a real X session: a disc chosen by typing, the result on the clipboard, the
# values saved at close and at a termination signal, and loaded again at the next start; a
# termination signal ends the program even when the save fails.
set -euo pipefail
# In a sanitizer build, each allocation's whole stack, not only the frames that keep a frame
# pointer (Qt's do not), so that the leak suppressions can name the Qt function that made it.
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:fast_unwind_on_malloc=0"
program=$(realpath "$1")
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/lib/x11_session.sh"
trap 'stop_x_session; rm -rf "$work"' EXIT

export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
settings="$XDG_CONFIG_HOME/Kandrimo/Orvelane.reg"
# The window and an error box over it: two visible windows of that title.
wait_for_error_box() {
  for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --name '^Orvelane$' 2>/dev/null | wc -l)" -ge 2 ] && return 0
    sleep 0.1
  done
  return 1
}

echo "0. with no display at all, one clear line and status 1"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" >"$work/run0.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "no display: status $status, expected 1"
[ "$(cat "$work/run0.log")" = "orvelane: no display found: the window needs a desktop session (DISPLAY or WAYLAND_DISPLAY)" ] ||
  fail "no display: said '$(cat "$work/run0.log")'"
echo "0b. any other reason the window cannot start is Qt's own, in one line, with status 1"
# display | a part of Qt's reason the line must hold
while IFS='|' read -r setting reason; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY $setting "$program" >"$work/run0.log" 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "$setting: status $status, expected 1"
  [ "$(wc -l <"$work/run0.log")" -eq 1 ] && grep -q "^orvelane: the window cannot start: .*$reason" "$work/run0.log" &&
    ! grep -q "Reinstalling" "$work/run0.log" || fail "$setting: said '$(cat "$work/run0.log")'"
done <<EOT
DISPLAY=:9999|could not connect to display :9999
QT_QPA_PLATFORM=no-such-platform|Could not find the Qt platform plugin "no-such-platform"
WAYLAND_DISPLAY=no-such-socket QT_QPA_PLATFORM=wayland|Failed to create wl_display (No such file or directory)
EOT

echo "0c. --help and --version need no display either"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help >"$work/run0.log" 2>&1 || status=$?
[ "$status" -eq 0 ] && [ "$(head -n 1 "$work/run0.log")" = "Usage: orvelane [OPTION]... [FILM]..." ] ||
  fail "--help: status $status, said '$(head -n 1 "$work/run0.log")'"
calc=$(dirname "$program")/orvelane-calc
version=$("$calc" --version)
said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version)
[ "$said" = "orvelane ${version#orvelane-calc }" ] || fail "--version said '$said'"

start_x_session

echo "0d. an option it does not know is bad usage: status 2, and no window"
status=0
"$program" --bogus >"$work/run0.log" 2>&1 || status=$?
[ "$status" -eq 2 ] && [ "$(head -n 1 "$work/run0.log")" = "orvelane: unrecognized option '--bogus'" ] ||
  fail "--bogus: status $status, said '$(head -n 1 "$work/run0.log")'"

echo "1. first start with no settings, type 'd' into the disc list"
"$program" >"$work/run1.log" 2>&1 &
pid=$!
window=$(wait_for_window Orvelane)
focus_window "$window" || fail "the window did not take the focus"
read -r left top < <(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
read -r width height < <(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
read -r fl fr ft fb < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
[ "$((width + fl + fr))x$((height + ft + fb))" = "640x291" ] ||
  fail "outer size $((width + fl + fr))x$((height + ft + fb)), expected 640x291"
[ "$((left - fl)),$((top - ft))" = "320,254" ] ||
  fail "outer corner at $((left - fl)),$((top - ft)), expected 320,254 on 1280x800"
# Every size of the icon is handed to the window manager, made without an image plugin.
icon_sizes=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | python3 -c '
import sys
data = [int(n) for n in sys.stdin.read().split("=", 1)[1].split(",")]
sizes = []
while data:
    sizes.append("%dx%d" % (data[0], data[1]))
    data = data[2 + data[0] * data[1]:]
print(" ".join(sizes))')
[ "$icon_sizes" = "16x16 24x24 32x32 48x48 64x64 128x128 256x256" ] ||
  fail "the window manager got the icon in these sizes: $icon_sizes"
! grep -q 'plugins/imageformats/' "/proc/$pid/maps" ||
  fail "image plugins loaded: $(grep -o '[^/]*imageformats/[^ ]*' "/proc/$pid/maps" | sort -u)"
echo "1b. a double-click on the caption does not maximise the window"
double_click_caption "$window"
sleep 1
[ "$(outer_geometry "$window")" = "640x291+320+254" ] ||
  fail "after a double-click on the caption: $(outer_geometry "$window")"
focus_window "$window" || fail "the window did not take the focus"
xdotool key --clearmodifiers d

echo "2. the result is on the clipboard"
expect_clipboard "4082.44240477283" || fail "no result after typing 'd'"

echo "3. Alt+F4, as the run script tells the user to send it, closes the window and saves all fifteen values"
eval "$(close_window_command)"
expect_exit "$pid" 0 || fail "the program did not end cleanly after Alt+F4"
[ -f "$settings" ] || fail "no settings file at $settings"
values=$(sed -n '/^\[HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane\]/,/^\[/p' "$settings" | grep -c '^"' || true)
[ "$values" -eq 15 ] || fail "the settings key holds $values values, expected 15"

echo "4. the next start puts the same result on the clipboard before any input"
"$program" >"$work/run2.log" 2>&1 &
pid=$!
window=$(wait_for_window Orvelane)
expect_clipboard "4082.44240477283" || fail "the loaded values gave no result"

echo "5. a termination signal saves the values like a close"
focus_window "$window" || fail "the window did not take the focus"
xdotool key --clearmodifiers b
expect_clipboard "21842.8829738412" || fail "no result after typing 'b'"
kill -TERM "$pid"
expect_exit "$pid" 0 || fail "the program did not end cleanly after SIGTERM"
grep -q '"23800"' "$settings" || fail "the disc chosen before SIGTERM was not saved"

echo "6. with every write refused, a close keeps the window and a termination signal still ends it"
mkfifo "$work/stderr.fifo"
cat "$work/stderr.fifo" >"$work/run3.log" &
cat_pid=$!
# No file may grow: the writes fail with EFBIG. Stderr goes through a FIFO, which the limit spares.
(ulimit -f 0 && exec "$program" 2>"$work/stderr.fifo") &
pid=$!
window=$(wait_for_window Orvelane)
focus_window "$window" || fail "the window did not take the focus"
xdotool key --clearmodifiers alt+F4
for _ in $(seq 100); do
  [ "$(xdotool search --onlyvisible --name '^Orvelane$' 2>/dev/null | wc -l)" -ge 2 ] && break
  sleep 0.1
done
[ "$(xdotool search --onlyvisible --name '^Orvelane$' | wc -l)" -ge 2 ] || fail "no error box"
kill -0 "$pid" || fail "the window closed although the save failed"
kill -TERM "$pid"
expect_exit "$pid" 1 || fail "SIGTERM did not end the program after a failed save"
wait "$cat_pid" || true
grep -qx "orvelane: Failed to set data for 'BitrateAudio'" "$work/run3.log" ||
  fail "the failed save was not reported on stderr"

echo "7. a bad stored value is reported once and costs only itself"
cat >"$settings" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Kandrimo\Orvelane]
"DiskSize"="8060"
"MovieH"=dword:00000005
"MovieM"="40"
"DiskIndex"=dword:00000001
REG
cp "$settings" "$work/user.reg"
"$program" >"$work/run4.log" 2>&1 &
pid=$!
box=$(wait_for_window Orvelane)
echo "7b. SIGTERM while the start-up error box is open: status 0, said, nothing saved"
kill -TERM "$pid"
expect_exit "$pid" 0 || fail "SIGTERM during the start-up error box"
grep -qx "orvelane: ended while starting; nothing was saved" "$work/run4.log" ||
  fail "the end during start-up was not said"
cmp -s "$settings" "$work/user.reg" || fail "the settings file changed during start-up"
echo "7c. the box dismissed, the window opens with the other values; a close keeps them"
"$program" >"$work/run5.log" 2>&1 &
pid=$!
box=$(wait_for_window Orvelane)
focus_window "$box" || fail "the error box did not take the focus"
xdotool key --clearmodifiers Return
window=$(wait_for_window Orvelane)
[ "$(xdotool search --onlyvisible --name '^Orvelane$' | wc -l)" -eq 1 ] || fail "a second error box"
expect_clipboard "6703.49084858569" || fail "the values after the bad one were not loaded"
eval "$(close_window_command)"
expect_exit "$pid" 0 || fail "the program did not end cleanly after Alt+F4"
for value in '"DiskSize"="8060"' '"MovieH"="2"' '"MovieM"="40"' '"DiskIndex"=dword:00000001'; do
  grep -qF "$value" "$settings" || fail "after the close the settings hold no $value"
done

echo "8. orvelane FILM: the stored settings, then the film's running time and audio"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=10 \
  -f lavfi -i anoisesrc=sample_rate=48000 -t 30 -c:v mpeg2video -c:a aac -b:a 192k \
  "$work/a film: with a colon.ts"
expected=$("$calc" --as-typed --disc 8060 --credits-bitrate 0 "$work/a film: with a colon.ts")
audio=$("$calc" --disc 8060 --json "$work/a film: with a colon.ts" | sed 's/.*"audioKbps":\([0-9]*\).*/\1/')
"$program" "$work/a film: with a colon.ts" >"$work/run6.log" 2>&1 &
pid=$!
window=$(wait_for_window Orvelane)
expect_clipboard "$expected" || fail "the film's figures gave no result"
eval "$(close_window_command)"
expect_exit "$pid" 0 || fail "the program did not end cleanly after reading a film"
for value in '"DiskSize"="8060"' '"MovieH"="0"' '"MovieM"="0"' '"MovieS"="31"' "\"BitrateAudio\"=\"$audio\""; do
  grep -qF "$value" "$settings" || fail "after reading the film the settings hold no $value"
done
echo "8b. a file that is no film: the error box names it, and no field changes"
echo "not a film" >"$work/text.mkv"
cp "$settings" "$work/before.reg"
"$program" "$work/text.mkv" >"$work/run7.log" 2>&1 &
pid=$!
wait_for_error_box || fail "no error box for a file that is no film"
xdotool key --clearmodifiers Return
sleep 0.5
eval "$(close_window_command)"
expect_exit "$pid" 0 || fail "the program did not end cleanly after a file that is no film"
grep -qF '"MovieS"="31"' "$settings" || fail "a file that is no film changed the running time"
echo "8c. two films, one no film: the box names it; a termination signal ends it and the program"
"$program" "$work/a film: with a colon.ts" "$work/text.mkv" >"$work/run7.log" 2>&1 &
pid=$!
wait_for_error_box || fail "no error box for a film among two that is no film"
kill -TERM "$pid"
expect_exit "$pid" 0 || fail "SIGTERM with the box for two names open did not end the program"
grep -qF '"MovieS"="31"' "$settings" || fail "a film among two that is no film changed the running time"
echo "8d. orvelane FILM FILM: the running times summed"
cp "$work/a film: with a colon.ts" "$work/again.ts"
"$program" "$work/a film: with a colon.ts" "$work/again.ts" >"$work/run7.log" 2>&1 &
pid=$!
window=$(wait_for_window Orvelane)
expected=$("$calc" --as-typed --disc 8060 --credits-bitrate 0 --running-time 1:02 --audio "$audio")
expect_clipboard "$expected" || fail "two films gave no result for their summed running time"
eval "$(close_window_command)"
expect_exit "$pid" 0 || fail "the program did not end cleanly after reading two films"
for value in '"MovieM"="1"' '"MovieS"="2"' "\"BitrateAudio\"=\"$audio\""; do
  grep -qF "$value" "$settings" || fail "after reading two films the settings hold no $value"
done

echo "9. without the Liberation fonts, one line says so, and the window runs as ever"
cat >"$work/no-liberation.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><glob>/usr/share/fonts/truetype/liberation*/*</glob></rejectfont></selectfont>
</fontconfig>
CONF
FONTCONFIG_FILE="$work/no-liberation.conf" "$program" >"$work/run8.log" 2>&1 &
pid=$!
window=$(wait_for_window Orvelane)
eval "$(close_window_command)"
expect_exit "$pid" 0 || fail "the program did not end cleanly without the Liberation fonts"
[ "$(grep -c "fonts the window is laid out in are not installed" "$work/run8.log")" -eq 1 ] ||
  fail "no single line about the missing fonts: $(cat "$work/run8.log")"
grep -q "fonts-liberation2" "$work/run8.log" || fail "the line names no package for the fonts"
! grep -q "fonts the window" "$work/run1.log" || fail "a warning about fonts that are installed"

echo "PASS"
