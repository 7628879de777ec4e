#!/usr/bin/env bash
# `cmake --install` puts the programs and the desktop integration where desktops look for them.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
  bin/orvelane bin/orvelane-calc
  share/applications/orvelane.desktop
  share/metainfo/org.example.zhuvarnis.Orvelane.metainfo.xml
  share/icons/hicolor/scalable/apps/orvelane.svg
)
for size in 16 24 32 48 64 72 80 96 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/orvelane.png")
done
status=0
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || { echo "missing: $file" >&2; status=1; }
done
[ -x "$prefix/bin/orvelane" ] || { echo "bin/orvelane is not executable" >&2; status=1; }
exit $status
