// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string_view>

namespace orvelane::qt {

// The length is passed along, so the view needs no terminating null.
inline QString toQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace orvelane::qt
