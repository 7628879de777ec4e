// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace orvelane::qt {

// The program's icon, 16 to 256 pixels, compiled into the program.
QIcon applicationIcon();

}  // namespace orvelane::qt
