#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real orvelane as a native Wayland client, under sway's headless backend: a disc chosen by
# typing (wtype), the result on the clipboard (wl-paste), the values saved when the compositor
# closes the window. sway does not run as root: as root, sway alone runs as "nobody", in a folder of
# its own that nobody can reach, and everything else runs as the caller through its sockets, so the
# program under test is the one built, wherever the build lives.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
compositor=$work
sway_pid=""
pid=""
# A window that did not end is ended for good: a wait for it must not hang the test.
cleanup() {
  kill -9 $pid 2>/dev/null || true
  kill $sway_pid 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  [ "$compositor" = "$work" ] || rm -rf "$compositor"
}
trap cleanup EXIT
sway_as=()
if [ "$(id -u)" -eq 0 ]; then
  # The caller's temporary folder may be private (TMPDIR in /root): sway's folder is in /tmp, made
  # by mktemp and handed over whole, so no other user can have planted anything in it.
  compositor=$(mktemp -d /tmp/orvelane-sway.XXXXXXXX)
  sway_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
sway_runtime=$compositor/runtime
runtime=$work/runtime
mkdir -p "$sway_runtime" "$runtime" "$work/config"
chmod 700 "$sway_runtime" "$runtime"
printf 'output HEADLESS-1 resolution 1280x800\n' >"$compositor/sway.conf"
[ "$compositor" = "$work" ] || chown -R nobody:nogroup "$compositor"
# Every program of the session sees the same, small environment.
session=(HOME="$work" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$work/config" PATH=/usr/bin:/bin
         # A sanitizer build's settings go through, but for the leak check: on Wayland the program
         # leaves Qt's display connection to the end of the process, which skips that check anyway.
         # The other window tests check for leaks.
         LSAN_OPTIONS="${LSAN_OPTIONS:-}:detect_leaks=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}")
run() { env -i "${session[@]}" "$@"; }
# In the background, its process the one that $! names, so that it can be waited for and ended.
spawn() { env -i "${session[@]}" "$@" & }
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }; done
  exit 1
}

echo "1. sway, headless"
"${sway_as[@]}" env -i HOME="$compositor" XDG_RUNTIME_DIR="$sway_runtime" PATH=/usr/bin:/bin \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$compositor/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!
for _ in $(seq 100); do
  display=$(ls "$sway_runtime"/wayland-[0-9] 2>/dev/null | head -n 1 || true)
  ipc=$(ls "$sway_runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1 || true)
  [ -n "$display" ] && [ -n "$ipc" ] && break
  sleep 0.1
done
[ -n "$display" ] && [ -n "$ipc" ] || fail "sway did not start"
# An absolute WAYLAND_DISPLAY is the socket itself, wherever the client's runtime folder is.
session+=(WAYLAND_DISPLAY="$display" SWAYSOCK="$ipc")

echo "2. orvelane on Qt's Wayland plugin, and 'd' typed into the focused disc list"
# The window, mapped and holding sway's focus: where wtype's keys go.
focused() {
  run swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
def nodes(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from nodes(child)
sys.exit(0 if any(n.get("app_id") == "org.example.zhuvarnis.Orvelane" and n.get("focused")
                  for n in nodes(json.load(sys.stdin))) else 1)'
}
start_window() {
  spawn env QT_QPA_PLATFORM=wayland "$program" >"$work/orvelane.log" 2>&1
  pid=$!
  for _ in $(seq 100); do focused && break; sleep 0.1; done
  focused || fail "no focused Orvelane window in sway's tree"
}
# Closed as the compositor closes a window: the program must end with it, and well.
close_window() {
  run swaymsg kill >/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the window did not close$1"
  wait "$pid" || fail "orvelane ended with status $?$1"
}
start_window

echo "3. the result is on the clipboard"
# wtype's virtual keyboard is the seat's only one: it waits half a second before it types, so that
# the window has bound the keyboard that appeared. Should a key still be lost, 'd' typed again,
# after a pause, chooses the same disc again.
seen=""
for _ in $(seq 10); do
  run wtype -s 500 d
  for _ in $(seq 10); do
    seen=$(run wl-paste --no-newline 2>/dev/null || true)
    [ "$seen" = "4082.44240477283" ] && break 2
    sleep 0.1
  done
done
[ "$seen" = "4082.44240477283" ] || fail "the clipboard holds '$seen'"

echo "4. closed by the compositor, it saves all fifteen values"
close_window ""
settings=$work/config/Kandrimo/Orvelane.reg
[ "$(grep -c '^"' "$settings" 2>/dev/null || true)" -eq 15 ] || fail "the settings hold no fifteen values"
grep -qF '"DiskSize"="4450"' "$settings" || fail "the disc chosen was not saved"

echo "5. started and closed again, the program ends with its window every time"
# Qt's Wayland client can hang as it goes, now and then: a few more rounds show it.
for round in $(seq 5); do
  start_window
  close_window " (round $round)"
done
grep -qF '"DiskSize"="4450"' "$settings" || fail "the closes without a change lost the disc chosen"
echo "PASS"
