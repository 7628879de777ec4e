// SPDX-License-Identifier: MIT
#include "form_fonts.h"

#include <QStringList>
#include <cstdlib>

#include "orvelane/ui/window_placement.h"
#include "qt_text.h"

namespace orvelane::qt {

void installFontSubstitutes() {
  for (const ui::FontRole role : {ui::FontRole::Window, ui::FontRole::Heading}) {
    const std::string_view face = ui::fontDescription(role).face;
    QStringList substitutes;
    for (const std::string_view substitute : ui::fontSubstitutes(face))
      substitutes << toQString(substitute);
    QFont::insertSubstitutions(toQString(face), substitutes);
  }
}

QFont formFont(ui::FontRole role, int dpi) {
  const ui::FontDescription& description = ui::fontDescription(role);
  QFont font(toQString(description.face));
  font.setPixelSize(ui::scaledToDpi(std::abs(description.height), dpi));
  font.setBold(description.bold);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace orvelane::qt
