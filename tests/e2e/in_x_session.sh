#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command in an X session of its own (Xvfb + openbox) and passes on its exit status.
set -euo pipefail
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/lib/x11_session.sh"
trap 'stop_x_session; rm -rf "$work"' EXIT
start_x_session
"$@"
