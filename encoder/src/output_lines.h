// SPDX-License-Identifier: MIT
// A child's stream cut into lines, for both systems' process sources.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvelane::encoder {

class OutputLines {
 public:
  // line may be empty: the stream is then read and dropped.
  explicit OutputLines(const std::function<void(std::string_view)>& line) : line_(line) {}

  // Hands each line that bytes complete to line, without its end.
  void take(std::string_view bytes);
  // At the stream's end: a last line without an end.
  void finish();

 private:
  void deliver();

  const std::function<void(std::string_view)>& line_;
  std::string pending_;
  // A "\n" just after a "\r" ends the same line, even when the two come in two reads.
  bool afterCarriageReturn_ = false;
};

}  // namespace orvelane::encoder
