// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The BDMV files are big-endian, with lengths that count the bytes after them: a writer that
// appends fields and fills a length in once its section is written.
namespace orvelane::disc {

class ByteWriter {
 public:
  void u8(std::uint32_t value);
  void u16(std::uint32_t value);
  void u32(std::uint32_t value);
  // Text as it is, without a terminator: "MPLS0200", "00001", "M2TS".
  void text(std::string_view characters);
  void zeros(std::size_t count);
  // Zeros up to the next multiple of four bytes from the file's start.
  void alignToWord();

  std::size_t size() const { return bytes_.size(); }
  // Overwrites four bytes written before, at `at`: an address or a length.
  void patchU32(std::size_t at, std::uint32_t value);
  void patchU16(std::size_t at, std::uint32_t value);

  // A 32-bit length at the current place, to be filled by endLength32 with the bytes after it.
  std::size_t beginLength32();
  void endLength32(std::size_t at);
  std::size_t beginLength16();
  void endLength16(std::size_t at);
  std::size_t beginLength8();
  void endLength8(std::size_t at);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace orvelane::disc
