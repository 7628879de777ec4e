// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace orvelane {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the whole content with one plain-text item. Throws Exception("Cannot open clipboard")
  // when the clipboard cannot be had; the previous content then stays.
  virtual void setText(const std::string& utf8) = 0;
};

}  // namespace orvelane
