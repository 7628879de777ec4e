// SPDX-License-Identifier: MIT
#include "orvelane/program/unknown_option.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace orvelane {

namespace {

// Letters inserted, deleted or replaced, and neighbours swapped, to turn one name into the other.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j)
    d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replaced = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replaced});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The one known option that the name begins, else the one nearest it by a typo or two.
std::optional<std::string> likelyMeant(std::string_view name, std::span<const std::string> known) {
  constexpr std::size_t kMostTypos = 2;
  // A name past its dashes that begins one option only is that option, as getopt takes it.
  if (name.size() > 2) {
    const auto begins = [&](const std::string& option) { return option.starts_with(name); };
    const auto count = std::ranges::count_if(known, begins);
    if (count == 1) return *std::ranges::find_if(known, begins);
    if (count > 1) return std::nullopt;
  }

  std::optional<std::string> nearest;
  std::size_t least = kMostTypos + 1;
  bool tied = false;
  for (const std::string& option : known) {
    const std::size_t distance = editDistance(name, option);
    if (distance < least) {
      least = distance;
      nearest = option;
      tied = false;
    } else if (distance == least) {
      tied = true;
    }
  }
  // A name as short as its typos could be meant as anything.
  if (tied || least >= name.size() / 2) return std::nullopt;
  return nearest;
}

}  // namespace

std::string unknownOptionText(std::string_view argument, std::span<const std::string> known) {
  std::string text = "unrecognized option '" + std::string(argument) + "'";
  if (const auto meant = likelyMeant(argument.substr(0, argument.find('=')), known))
    text += "; did you mean '" + *meant + "'?";
  return text;
}

}  // namespace orvelane
