// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace orvelane {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a web address with the system's handler for it. The outcome is ignored, so this never
  // throws.
  virtual void openUrl(const std::string& url) noexcept = 0;
};

}  // namespace orvelane
