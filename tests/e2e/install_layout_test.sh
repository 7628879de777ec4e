#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `cmake --install` puts the programs and the desktop integration where desktops look for them.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
  bin/orvelane bin/orvelane-calc bin/orvelane-encode
  share/applications/org.example.zhuvarnis.Orvelane.desktop
  share/metainfo/org.example.zhuvarnis.Orvelane.metainfo.xml
  share/icons/hicolor/scalable/apps/orvelane.svg
  share/man/man1/orvelane.1.gz share/man/man1/orvelane-calc.1.gz
  share/man/man1/orvelane-encode.1.gz
  share/bash-completion/completions/orvelane-calc share/zsh/vendor-completions/_orvelane-calc
  share/bash-completion/completions/orvelane-encode share/zsh/vendor-completions/_orvelane-encode
  share/doc/orvelane/copyright share/doc/orvelane/changelog.gz
)
for size in 16 24 32 48 64 72 96 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/orvelane.png")
done
status=0
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || { echo "missing: $file" >&2; status=1; }
done
[ -x "$prefix/bin/orvelane" ] || { echo "bin/orvelane is not executable" >&2; status=1; }
# The installed orvelane-calc finds its media plugin.
said=$("$prefix/bin/orvelane-calc" --disc 1 --running-time 1 /nonexistent.mkv 2>&1 || true)
[ "$said" = "orvelane-calc: /nonexistent.mkv: No such file or directory" ] ||
  { echo "orvelane-calc finds no media plugin: $said" >&2; status=1; }
# Only the sizes the hicolor theme lists.
for folder in "$prefix"/share/icons/hicolor/*/; do
  size=$(basename "$folder")
  grep -q "^\[${size}/apps\]" /usr/share/icons/hicolor/index.theme ||
    { echo "hicolor lists no size $size" >&2; status=1; }
done
# The media plugin, in a folder of the program's own under the library folder.
plugins=$(find "$prefix" -path '*/lib*/orvelane/orvelane-media.so')
[ -n "$plugins" ] || { echo "missing: the media plugin" >&2; status=1; }
# No program or plugin carries a search path of its own: the programs find the plugin by its
# place relative to themselves.
for program in "$prefix"/bin/* $plugins; do
  if readelf -d "$program" | grep -qE 'RUNPATH|RPATH'; then
    echo "$program carries a RUNPATH" >&2
    status=1
  fi
done
exit $status
