#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real orvelane with a real screen reader: Orca, in an X session of its own, on a private
# session bus with the accessibility bus, its speech going nowhere (no speech server at all) and
# its debug log on. The keys are a user's: a disc chosen by typing with a pause, Tab through every
# control, a value typed. The log says what Orca would have spoken.
set -euo pipefail
program=$(realpath "$1")
calc=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
command -v orca >/dev/null || { echo "orca is not installed" >&2; exit 1; }
work=$(mktemp -d)
source "$here/../../scripts/lib/x11_session.sh"
trap 'stop_x_session; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/orca"
chmod 700 "$XDG_RUNTIME_DIR"
start_x_session

# What the window shows once the hours are typed over with 1: DVD-R, the rest its initial texts.
expected=$("$calc" --as-typed --disc dvd --running-time 1:25:16)

cat >"$work/session.sh" <<SESSION
set -euo pipefail
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=\$!
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'
orca --replace --disable speech -u "$work/orca" --debug-file "$work/orca.log" >"$work/orca.out" 2>&1 &
orca=\$!
trap 'kill \$pid \$orca \$launcher 2>/dev/null || true; wait \$pid \$orca 2>/dev/null || true' EXIT
pid=""
# Orca listens once it starts its registry loop; its log is written in blocks, so the line may
# come late: then it is given ten seconds.
for _ in \$(seq 100); do grep -q "ORCA: Starting registry" "$work/orca.log" 2>/dev/null && break; sleep 0.1; done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/run.log" 2>&1 &
pid=\$!
window=\$(wait_for_window Orvelane)
focus_window "\$window"
sleep 2
# Type-to-find: b, then after a pause d, which chooses DVD-R.
xdotool key --clearmodifiers b
sleep 1.2
xdotool key --clearmodifiers d
sleep 1
# Every control in turn, and back to the first.
for _ in \$(seq 15); do xdotool key --clearmodifiers Tab; sleep 0.6; done
xdotool key --clearmodifiers Tab
sleep 0.6
date +%H:%M:%S.%N >"$work/typed-at"
xdotool type --delay 200 1
sleep 3
# SIGINT lets Orca end as it would be asked to, its log written out.
kill -INT \$orca
for _ in \$(seq 100); do kill -0 \$orca 2>/dev/null || break; sleep 0.1; done
SESSION
export work
export -f wait_for_window focus_window
dbus-run-session -- bash "$work/session.sh" 2> >(grep -v "dbus-daemon\|SpiRegistry" >&2)
python3 "$here/orca_log_check.py" "$work/orca.log" "$(cat "$work/typed-at")" "$expected" || {
  grep "SPEECH OUTPUT" "$work/orca.log" >&2
  exit 1
}
echo "PASS"
