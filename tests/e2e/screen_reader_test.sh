#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real orvelane seen as a screen reader sees it: in an X session of its own, on a private
# session bus with the accessibility bus and registry of at-spi2-core, read through pyatspi.
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/../../scripts/lib/x11_session.sh"
trap 'stop_x_session; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
start_x_session
# The developer's page opens in the browser that xdg-open names: here, one that notes the address.
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

# Inside the private bus: the accessibility bus and its registry first, so that the window
# finds them when it starts; then the window, a disc chosen by typing, and the check.
cat >"$work/session.sh" <<SESSION
set -euo pipefail
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=\$!
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'
PATH="$work/bin:\$PATH" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/run.log" 2>&1 &
pid=\$!
trap 'kill \$pid \$launcher 2>/dev/null || true; wait \$pid 2>/dev/null || true' EXIT
window=\$(wait_for_window Orvelane)
focus_window "\$window"
xdotool key --clearmodifiers d
expect_clipboard "4082.44240477283"
/usr/bin/python3 "$here/screen_reader_check.py" 4082.44240477283 "$work/opened"
# Typing on in the list: the new result is announced once, and the list keeps the focus.
/usr/bin/python3 "$here/result_announcement_check.py" b 21842.8829738412
SESSION
export work
export -f wait_for_window focus_window expect_clipboard
dbus-run-session -- bash "$work/session.sh" 2> >(grep -v "dbus-daemon\|SpiRegistry" >&2)
echo "PASS"
