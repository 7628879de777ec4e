#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up everything, builds the release and starts the Orvelane window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release -DORVELANE_BUILD_SCREENSHOT_TOOL=ON >/dev/null
cmake --build --preset release --target orvelane orvelane-calc grab_window

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/app/orvelane
fi

# No desktop here: run the window on a virtual X display, where xdotool and xclip can reach it.
work=$(mktemp -d)
source scripts/lib/x11_session.sh
trap 'stop_x_session; rm -rf "$work"' EXIT
start_x_session
echo "No display found: Orvelane runs on the virtual display $DISPLAY (Xvfb)."
# The picture goes to the user's own folder: a fixed name in a shared one could be a planted link.
picture=${HOME:-$PWD}/orvelane.png
echo "  See it (a picture of the screen in $picture):"
echo "    $(screenshot_command "$PWD/build/release/tools/grab_window" "$picture")"
echo "  Close it:"
echo "    $(close_window_command)"
./build/release/app/orvelane
