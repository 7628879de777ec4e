// SPDX-License-Identifier: MIT
#include "app_icon.h"

namespace orvelane::qt {

QIcon applicationIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/orvelane-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace orvelane::qt
