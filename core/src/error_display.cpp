// SPDX-License-Identifier: MIT
#include "orvelane/error_display.h"

namespace orvelane {

// Appends a full stop unless the message is empty or its last byte is '.' or lower, such as '!';
// the unsigned comparison lets non-ASCII endings get one too.
std::string errorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace orvelane
