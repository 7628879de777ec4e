// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the bits of a stream's headers, most significant first, and the Exp-Golomb codes of
// H.264's. Reading past the end gives zeros and sets overrun(), so a short header is told apart
// from a long one without a check at every field.
namespace orvelane::disc {

class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint32_t bits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
      value = (value << 1) | bit();
    return value;
  }
  std::uint32_t bit() {
    if (position_ >= size_ * 8) {
      overrun_ = true;
      ++position_;
      return 0;
    }
    const std::uint32_t value = (data_[position_ / 8] >> (7 - position_ % 8)) & 1;
    ++position_;
    return value;
  }
  void skip(int count) {
    for (int i = 0; i < count; ++i)
      bit();
  }
  std::uint32_t unsignedGolomb() {
    int zeros = 0;
    while (bit() == 0) {
      if (overrun_ || ++zeros > 31) return 0;
    }
    return ((1u << zeros) - 1) + bits(zeros);
  }
  std::int32_t signedGolomb() {
    const std::uint32_t code = unsignedGolomb();
    return (code & 1) ? static_cast<std::int32_t>((code + 1) / 2)
                      : -static_cast<std::int32_t>(code / 2);
  }
  bool overrun() const { return overrun_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool overrun_ = false;
};

// A NAL unit's payload without its emulation prevention bytes (00 00 03 becomes 00 00).
inline std::vector<std::uint8_t> withoutEmulationPrevention(const std::uint8_t* data,
                                                            std::size_t size) {
  std::vector<std::uint8_t> out;
  out.reserve(size);
  int zeros = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (zeros >= 2 && data[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = data[i] == 0 ? zeros + 1 : 0;
    out.push_back(data[i]);
  }
  return out;
}

}  // namespace orvelane::disc
