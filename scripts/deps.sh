#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build and its tests need, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ libboost-dev googletest libgtest-dev libbenchmark-dev libcli11-dev
  # the programs read films with libavformat; the tests make their films with ffmpeg and
  # mkvmerge, and check them with python3
  pkg-config libavformat-dev ffmpeg mkvtoolnix python3
  # the Blu-ray folders' tests read them back with libbluray, as software players do
  libbluray-bin libbluray-dev
  # the Blu-ray images' tests read them back with udfinfo and 7-Zip
  udftools p7zip-full
  # the DVD-Video and data images that orvelane-encode makes, and what reads them back
  dvdauthor genisoimage xorriso lsdvd
  # the Qt window, its fonts and its tests in a real X session
  qt6-base-dev libgl-dev fonts-liberation xvfb openbox xdotool xclip x11-utils
  appstream desktop-file-utils
  # the window as a native Wayland client, under sway's headless backend, and as a screen
  # reader sees it (AT-SPI on a private session bus) and as Orca speaks it
  qt6-wayland sway wtype wl-clipboard at-spi2-core python3-pyatspi dbus-daemon orca
  # the Windows program: cross compiler, icon packer, and Wine to run it and its tests
  g++-mingw-w64-x86-64-posix icoutils wine wine64
  # ffmpeg.exe for Windows: x264's and FFmpeg's assembly, and Debian's tools to unpack their sources
  nasm dpkg-dev
  # the formatting check; the packages, their manual pages and their checks
  clang-format scdoc lintian zip unzip man-db bash-completion
  # clang with libFuzzer and clang-tidy; the AArch64 cross compiler and qemu-user to run its tests
  clang libclang-rt-14-dev clang-tidy g++-aarch64-linux-gnu qemu-user
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
