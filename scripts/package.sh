#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package and the Windows zip from this source folder, reproducibly: the same
# sources give the same bytes. Works in a git checkout and in a release tarball alike.
# Usage: package.sh [OUTPUT-FOLDER] (default: build/packages).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/packages}")
source=$PWD
source scripts/lib/source_date_epoch.sh
SOURCE_DATE_EPOCH=$(source_date_epoch)
export SOURCE_DATE_EPOCH
mkdir -p "$out"

# Debian's hardening flags for the Debian package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

for preset in package package-windows; do
  build="$out/build-$preset"
  rm -rf "$build"
  # The build folder's path must not reach the programs.
  prefix_map="-ffile-prefix-map=$source=. -ffile-prefix-map=$build=build"
  flags=(-DCMAKE_CXX_FLAGS="$prefix_map")
  if [ "$preset" = package ]; then
    debian="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    flags=(-DCMAKE_CXX_FLAGS="$debian $prefix_map"
           -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
           -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)")
  fi
  cmake --preset "$preset" -B "$build" "${flags[@]}" >/dev/null
  cmake --build "$build"
  (cd "$build" && cpack -B "$out" >/dev/null)
done
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb "$out"/*.zip
