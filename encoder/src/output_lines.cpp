// SPDX-License-Identifier: MIT
#include "output_lines.h"

namespace orvelane::encoder {

namespace {
// A child that never ends a line must not fill our memory: a line this long comes in pieces.
constexpr std::size_t kLongestLine = 1 << 20;
}  // namespace

void OutputLines::take(std::string_view bytes) {
  if (!line_) return;
  for (const char c : bytes) {
    const bool endsCarriageReturn = afterCarriageReturn_;
    afterCarriageReturn_ = false;
    if (c == '\n' && endsCarriageReturn) continue;
    if (c == '\n' || c == '\r') {
      deliver();
      afterCarriageReturn_ = c == '\r';
      continue;
    }
    pending_ += c;
    if (pending_.size() == kLongestLine) deliver();
  }
}

void OutputLines::finish() {
  if (line_ && !pending_.empty()) deliver();
}

void OutputLines::deliver() {
  line_(pending_);
  pending_.clear();
}

}  // namespace orvelane::encoder
