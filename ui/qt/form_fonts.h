// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

#include "orvelane/ui/form_description.h"

namespace orvelane::qt {

// Makes Qt fall back to metric-compatible faces where the designed ones are not installed.
void installFontSubstitutes();

QFont formFont(ui::FontRole role, int dpi);

}  // namespace orvelane::qt
