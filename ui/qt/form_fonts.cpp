// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/form_fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "orvelane/ui/qt/qt_text.h"
#include "orvelane/ui/window_placement.h"

namespace orvelane::qt {

namespace {

// Listed once: asking Qt about one missing family has fontconfig sort out its aliases every time.
const QStringList& installedFamilies() {
  static const QStringList families = QFontDatabase::families();
  return families;
}

// The family the face is drawn in: itself, else its first installed substitute. Asked for by that
// name, every role shares one list of fallback families, which fontconfig is slow to sort out.
QString installedFamily(std::string_view face) {
  const auto installed = [](std::string_view family) {
    return installedFamilies().contains(toQString(family), Qt::CaseInsensitive);
  };
  if (installed(face)) return toQString(face);
  const auto substitutes = ui::fontSubstitutes(face);
  const auto found = std::ranges::find_if(substitutes, installed);
  return toQString(found == substitutes.end() ? face : *found);
}

}  // namespace

void installFontSubstitutes() {
  for (const ui::FontRole role : {ui::FontRole::Window, ui::FontRole::Heading}) {
    const std::string_view face = ui::fontDescription(role).face;
    QStringList substitutes;
    for (const std::string_view substitute : ui::fontSubstitutes(face))
      substitutes << toQString(substitute);
    QFont::insertSubstitutions(toQString(face), substitutes);
  }
}

std::optional<std::string> missingFontsNotice(const QStringList& installedFamilies) {
  std::vector<std::string_view> faces;
  for (const ui::FontRole role :
       {ui::FontRole::Window, ui::FontRole::Heading, ui::FontRole::Field}) {
    const std::string_view face = ui::fontDescription(role).face;
    if (std::ranges::find(faces, face) == faces.end()) faces.push_back(face);
  }
  std::string missing;
  for (const std::string_view face : faces) {
    const auto installed = [&](std::string_view family) {
      return installedFamilies.contains(toQString(family), Qt::CaseInsensitive);
    };
    const auto substitutes = ui::fontSubstitutes(face);
    if (installed(face) || std::ranges::any_of(substitutes, installed)) continue;
    missing += (missing.empty() ? "" : ", ") + std::string(face);
    for (std::size_t i = 0; i < substitutes.size(); ++i)
      missing += (i == 0 ? " (or " : " or ") + std::string(substitutes[i]);
    if (!substitutes.empty()) missing += ")";
  }
  if (missing.empty()) return std::nullopt;
  return "orvelane: the fonts the window is laid out in are not installed: " + missing +
         "; without them its texts may not fit. The package " ORVELANE_FONTS_PACKAGE
         " brings Liberation Sans.";
}

std::optional<std::string> missingFontsNotice() {
  return missingFontsNotice(installedFamilies());
}

QFont formFont(ui::FontRole role, int dpi) {
  const ui::FontDescription& description = ui::fontDescription(role);
  QFont font(installedFamily(description.face));
  font.setPixelSize(ui::scaledToDpi(std::abs(description.height), dpi));
  font.setBold(description.bold);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace orvelane::qt
