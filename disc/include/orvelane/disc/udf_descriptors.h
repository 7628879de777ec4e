// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// UDF's little-endian fields and the pieces every descriptor is made of: the tag with its
// checksum and CRC, timestamps, entity identifiers, OSTA compressed names and allocation
// descriptors. `at` always points into a zeroed sector buffer.
namespace orvelane::disc::udf {

constexpr std::uint32_t kSectorBytes = 2048;
constexpr std::uint16_t kUdfRevision = 0x0250;

void put16(std::uint8_t* at, std::uint32_t value);
void put32(std::uint8_t* at, std::uint32_t value);
void put64(std::uint8_t* at, std::uint64_t value);

// The tag's checksum and the CRC of the `length - 16` bytes after it, the descriptor at `at`.
void finishTag(std::uint8_t* at, std::uint16_t identifier, std::uint32_t location,
               std::size_t length);
std::uint16_t crc16(const std::uint8_t* bytes, std::size_t count);

// 12 bytes: UTC, to the second.
void putTimestamp(std::uint8_t* at, std::int64_t unixSeconds);
// 64 bytes: OSTA Compressed Unicode.
void putCharspec(std::uint8_t* at);
// 32 bytes each: "*OSTA UDF Compliant" with the revision and the write-protect flags; a UDF
// identifier ("*UDF Metadata Partition") with the revision; this writer's own name.
void putDomainEntity(std::uint8_t* at);
void putUdfEntity(std::uint8_t* at, std::string_view identifier);
void putImplementationEntity(std::uint8_t* at);

// A name in OSTA compressed Unicode: 8-bit where every character fits, 16-bit otherwise.
// Throws on invalid UTF-8 or a name over 255 bytes.
std::vector<std::uint8_t> compressedName(std::string_view utf8);
// A fixed field of `fieldLength` bytes holding the name and, in its last byte, the name's length.
void putDstring(std::uint8_t* at, std::size_t fieldLength, std::string_view utf8);

void putShortAd(std::uint8_t* at, std::uint32_t length, std::uint32_t block);
void putLongAd(std::uint8_t* at, std::uint32_t length, std::uint32_t block, std::uint16_t partition,
               std::uint32_t uniqueId = 0);

}  // namespace orvelane::disc::udf
