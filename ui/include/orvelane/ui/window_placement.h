// SPDX-License-Identifier: MIT
#pragma once

namespace orvelane::ui {

struct Point {
  int x;
  int y;
};

// The window's outer top left corner at its first show: centred on the screen, never above or
// left of its top left corner. Quotients are truncated toward zero.
Point centredOrigin(int screenWidth, int screenHeight, int outerWidth, int outerHeight);

// A design length at 96 dpi on a screen of another resolution, rounded half away from zero.
int scaledToDpi(int designPixels, int dpi);

}  // namespace orvelane::ui
