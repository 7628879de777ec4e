// SPDX-License-Identifier: MIT
#include "orvelane/plan/duration.h"

#include <vector>

#include "orvelane/normalise.h"
#include "orvelane/running_time.h"

namespace orvelane::plan {

namespace {

std::vector<std::string_view> partsOf(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t colon; (colon = text.find(':')) != std::string_view::npos;) {
    parts.push_back(text.substr(0, colon));
    text.remove_prefix(colon + 1);
  }
  parts.push_back(text);
  return parts;
}

}  // namespace

std::optional<std::int64_t> durationSeconds(std::string_view text) {
  const std::vector<std::string_view> parts = partsOf(text);
  if (parts.size() > 3 || !isFormattedDigits(parts.front())) return std::nullopt;
  std::int64_t total = strToInt64(parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].size() > 2 || !isFormattedDigits(parts[i])) return std::nullopt;
    const std::int64_t part = strToInt64(parts[i]);
    if (part > 59) return std::nullopt;
    if (total > kLongestRunningSeconds) return total;  // already too long; no overflow below
    total = total * 60 + part;
  }
  return total;
}

}  // namespace orvelane::plan
