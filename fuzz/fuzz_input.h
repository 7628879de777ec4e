// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvelane::fuzz {

// Reads a fuzzer's bytes as a sequence of small decisions; past the end every read gives zero.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return offset_ >= size_; }
  std::size_t consumed() const { return offset_; }
  std::uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }
  int below(int limit) { return limit <= 0 ? 0 : byte() % limit; }
  std::string bytes(std::size_t count) {
    std::string taken;
    while (count-- > 0 && !empty())
      taken.push_back(static_cast<char>(byte()));
    return taken;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace orvelane::fuzz
