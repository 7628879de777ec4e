#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the icon artwork to the PNG sizes both front ends ship. Run after editing orvelane.svg.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 72 80 96 128 256; do
  rsvg-convert --width "$size" --height "$size" orvelane.svg --output "orvelane-$size.png"
done
