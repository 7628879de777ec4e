#!/usr/bin/env bash
# Sets up everything, builds the release and starts the Orvelane window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target orvelane orvelane-calc

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/app/orvelane
fi

# No desktop here: run the window on a virtual X display, where xdotool and xclip can reach it.
work=$(mktemp -d)
source scripts/lib/x11_session.sh
trap 'stop_x_session; rm -rf "$work"' EXIT
start_x_session
echo "No display found: Orvelane runs on the virtual display $DISPLAY (Xvfb). Close it with:"
echo "  DISPLAY=$DISPLAY xdotool search --name '^Orvelane\$' windowactivate --sync key alt+F4"
./build/release/app/orvelane
