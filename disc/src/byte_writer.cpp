// SPDX-License-Identifier: MIT
#include "orvelane/disc/byte_writer.h"

#include <stdexcept>

namespace orvelane::disc {

void ByteWriter::u8(std::uint32_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

void ByteWriter::u16(std::uint32_t value) {
  u8(value >> 8);
  u8(value);
}

void ByteWriter::u32(std::uint32_t value) {
  u16(value >> 16);
  u16(value);
}

void ByteWriter::text(std::string_view characters) {
  bytes_.insert(bytes_.end(), characters.begin(), characters.end());
}

void ByteWriter::zeros(std::size_t count) {
  bytes_.insert(bytes_.end(), count, 0);
}

void ByteWriter::alignToWord() {
  zeros((4 - bytes_.size() % 4) % 4);
}

void ByteWriter::patchU32(std::size_t at, std::uint32_t value) {
  for (int shift = 24, i = 0; shift >= 0; shift -= 8, ++i) {
    bytes_.at(at + i) = static_cast<std::uint8_t>(value >> shift);
  }
}

void ByteWriter::patchU16(std::size_t at, std::uint32_t value) {
  bytes_.at(at) = static_cast<std::uint8_t>(value >> 8);
  bytes_.at(at + 1) = static_cast<std::uint8_t>(value);
}

std::size_t ByteWriter::beginLength32() {
  u32(0);
  return bytes_.size() - 4;
}

void ByteWriter::endLength32(std::size_t at) {
  patchU32(at, static_cast<std::uint32_t>(bytes_.size() - at - 4));
}

std::size_t ByteWriter::beginLength16() {
  u16(0);
  return bytes_.size() - 2;
}

void ByteWriter::endLength16(std::size_t at) {
  const std::size_t length = bytes_.size() - at - 2;
  if (length > 0xFFFF) throw std::length_error("a BDMV section is longer than its 16-bit length");
  patchU16(at, static_cast<std::uint32_t>(length));
}

std::size_t ByteWriter::beginLength8() {
  u8(0);
  return bytes_.size() - 1;
}

void ByteWriter::endLength8(std::size_t at) {
  const std::size_t length = bytes_.size() - at - 1;
  if (length > 0xFF) throw std::length_error("a BDMV section is longer than its 8-bit length");
  bytes_.at(at) = static_cast<std::uint8_t>(length);
}

}  // namespace orvelane::disc
