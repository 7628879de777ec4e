#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Unpacks FFmpeg's source as Debian ships it, at the version of the system's own libavformat,
# into FOLDER, Debian's patches applied. The source entries come from the machine's own apt
# sources, in an apt state of this script's that leaves the system's alone. Also writes
# FOLDER/ORVELANE-SOURCE.txt, which names the source package.
# Usage: ffmpeg_source.sh FOLDER
set -euo pipefail
folder=$(realpath -m "$1")
version=$(dpkg-query -W -f='${source:Version}' libavformat-dev)
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
mkdir -p "$state/parts" "$state/lists/partial" "$state/cache/archives/partial" "$state/download"

# Each enabled source of binary packages, as a source of source packages.
for file in /etc/apt/sources.list.d/*.sources; do
  [ -e "$file" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$file" >"$state/parts/$(basename "$file")"
done
: >"$state/sources.list"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$file" ] || continue
  { grep -E '^deb ' "$file" || true; } | sed 's/^deb /deb-src /' >>"$state/sources.list"
done

apt=(apt-get -q -o Dir::Etc::SourceList="$state/sources.list" -o Dir::Etc::SourceParts="$state/parts"
     -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache")
"${apt[@]}" update >"$state/update.log" 2>&1 || { cat "$state/update.log" >&2; exit 1; }
(cd "$state/download" && "${apt[@]}" source --download-only "ffmpeg=$version") >"$state/source.log" 2>&1 ||
  { cat "$state/source.log" >&2; exit 1; }
rm -rf "$folder"
dpkg-source --no-check -x "$state"/download/ffmpeg_*.dsc "$folder" >/dev/null
echo "FFmpeg from Debian's source package ffmpeg $version" >"$folder/ORVELANE-SOURCE.txt"
