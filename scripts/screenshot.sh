#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's screenshot: the window under Xvfb + openbox, with a DVD chosen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release -DORVELANE_BUILD_SCREENSHOT_TOOL=ON >/dev/null
cmake --build --preset release --target orvelane grab_window

work=$(mktemp -d)
source scripts/lib/x11_session.sh
trap 'stop_x_session; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
start_x_session

./build/release/app/orvelane >"$work/run.log" 2>&1 &
window=$(wait_for_window Orvelane)
xdotool key --clearmodifiers d
expect_clipboard "4082.44240477283"
frame=$(xwininfo -id "$window" -children | awk '/Parent window id/{print $4}')
./build/release/tools/grab_window "$frame" docs/screenshot.png
echo "docs/screenshot.png"
