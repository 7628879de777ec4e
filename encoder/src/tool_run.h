// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "orvelane/encoder/stop.h"

namespace orvelane::encoder {

// A disc tool run to its end, every line it said kept: none of its warnings is dropped.
struct ToolRun {
  std::vector<std::string> lines;  // stdout's and stderr's, as they came
  std::optional<Stop> stop;        // where it failed, or the user interrupted it
};

// what: "dvdauthor", for the failure's message.
ToolRun runTool(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::string& what);

}  // namespace orvelane::encoder
