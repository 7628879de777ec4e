#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a screen reader hears of the result while the user types elsewhere: one notification,
shown with the new result once it stands still, and the focus left where it was.

Usage: result_announcement_check.py KEY EXPECTED-RESULT
Presses KEY in the focused control with xdotool, then listens for a while."""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

HEADING = "Битрейт видео"


def focused(node):
    if node.getState().contains(pyatspi.STATE_FOCUSED):
        return node
    for child in node:
        found = focused(child)
        if found is not None:
            return found
    return None


def orvelane():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Orvelane":
            return app
    sys.exit("FAIL: no Orvelane application on the accessibility bus")


def main():
    key, expected = sys.argv[1], sys.argv[2]
    app = orvelane()
    before = focused(app)
    heard = []

    def shown(event):
        if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            # The name as it is now, not as a client's cache last had it.
            event.source.clear_cache()
            heard.append(event.source.name)

    def press():
        # What was announced before the key (the result of the keys before) is not its.
        heard.clear()
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        return False

    pyatspi.Registry.registerEventListener(shown, "object:state-changed:showing")
    GLib.timeout_add(1500, press)
    GLib.timeout_add(4000, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()

    problems = []
    # The bridge may report one showing twice; a screen reader presents it once.
    told = [name for i, name in enumerate(heard) if i == 0 or heard[i - 1] != name]
    if told != [f"{HEADING} {expected}"]:
        problems.append(f"notifications heard: {heard}, expected one of '{HEADING} {expected}'")
    after = focused(app)
    if before is None or after is None or after.name != before.name:
        problems.append(f"the focus moved from {before and before.name} to {after and after.name}")
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    return 1 if problems else 0


sys.exit(main())
