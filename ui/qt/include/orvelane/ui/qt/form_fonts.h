// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QStringList>
#include <optional>
#include <string>

#include "orvelane/ui/form_description.h"

namespace orvelane::qt {

// Makes Qt fall back to metric-compatible faces where the designed ones are not installed.
void installFontSubstitutes();

QFont formFont(ui::FontRole role, int dpi);

// When neither a face the window is laid out in nor any of its substitutes is among the installed
// families, the one line that says so: which fonts are missing and the package that brings them.
std::optional<std::string> missingFontsNotice(const QStringList& installedFamilies);
// The same for this system's fonts.
std::optional<std::string> missingFontsNotice();

}  // namespace orvelane::qt
