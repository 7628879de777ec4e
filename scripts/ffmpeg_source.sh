#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Unpacks FFmpeg's source as Debian ships it, at the version of the system's own libavformat,
# into FOLDER, Debian's patches applied. Also writes FOLDER/ORVELANE-SOURCE.txt, which names the
# source package.
# Usage: ffmpeg_source.sh FOLDER
set -euo pipefail
source "$(dirname "$0")/lib/debian_source.sh"
version=$(dpkg-query -W -f='${source:Version}' libavformat-dev)
debian_source ffmpeg "$version" "$1"
echo "FFmpeg from Debian's source package ffmpeg $version" >"$1/ORVELANE-SOURCE.txt"
