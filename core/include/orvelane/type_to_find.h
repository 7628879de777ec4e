// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orvelane {

// A list's keyboard search. Typed characters form a prefix; the first item beginning with it
// (letters compared without regard to case) is selected. A pause of 500 ms or more between two keys
// starts a new prefix. Each front end feeds the keys with their times, so both behave alike.
class TypeToFind {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kPause{500};

  // The item to select (and click), or nothing when no item begins with the prefix.
  std::optional<int> character(char32_t typed, Clock::time_point at,
                               const std::vector<std::string>& items);
  // Removes the last character; with none left the first item is chosen.
  std::optional<int> backspace(Clock::time_point at, const std::vector<std::string>& items);

  const std::u32string& prefix() const { return prefix_; }

 private:
  void startNewPrefixAfterPause(Clock::time_point at);
  std::optional<int> search(const std::vector<std::string>& items) const;

  std::u32string prefix_;
  std::optional<Clock::time_point> lastKey_;
};

}  // namespace orvelane
