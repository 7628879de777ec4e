// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace orvelane::qt {

// The program's icon, 16 to 256 pixels, compiled into the program. One icon for the whole run:
// each size is made once, when something first draws or hands out that size (an X window manager
// gets them all; a Wayland compositor takes the desktop file's icon and none).
QIcon applicationIcon();

}  // namespace orvelane::qt
