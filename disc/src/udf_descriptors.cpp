// SPDX-License-Identifier: MIT
#include "orvelane/disc/udf_descriptors.h"

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

namespace orvelane::disc::udf {

void put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
  put16(at, value & 0xFFFFu);
  put16(at + 2, value >> 16);
}

void put64(std::uint8_t* at, std::uint64_t value) {
  put32(at, static_cast<std::uint32_t>(value));
  put32(at + 4, static_cast<std::uint32_t>(value >> 32));
}

std::uint16_t crc16(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= static_cast<std::uint32_t>(bytes[i]) << 8;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000u) ? (crc << 1) ^ 0x1021u : crc << 1;
    crc &= 0xFFFFu;
  }
  return static_cast<std::uint16_t>(crc);
}

void finishTag(std::uint8_t* at, std::uint16_t identifier, std::uint32_t location,
               std::size_t length) {
  put16(at, identifier);
  put16(at + 2, 3);  // descriptor version of ECMA-167's third edition
  at[5] = 0;
  put16(at + 6, 0);  // serial number
  put16(at + 8, crc16(at + 16, length - 16));
  put16(at + 10, static_cast<std::uint32_t>(length - 16));
  put32(at + 12, location);
  std::uint32_t sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum += at[i];
  at[4] = static_cast<std::uint8_t>(sum);
}

void putTimestamp(std::uint8_t* at, std::int64_t unixSeconds) {
  using namespace std::chrono;
  const sys_seconds time{seconds{unixSeconds}};
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<seconds> clock{time - day};
  put16(at, 0x1000u);  // local time, offset zero
  put16(at + 2, static_cast<std::uint32_t>(static_cast<int>(date.year())));
  at[4] = static_cast<std::uint8_t>(static_cast<unsigned>(date.month()));
  at[5] = static_cast<std::uint8_t>(static_cast<unsigned>(date.day()));
  at[6] = static_cast<std::uint8_t>(clock.hours().count());
  at[7] = static_cast<std::uint8_t>(clock.minutes().count());
  at[8] = static_cast<std::uint8_t>(clock.seconds().count());
}

void putCharspec(std::uint8_t* at) {
  at[0] = 0;  // CS0
  std::memcpy(at + 1, "OSTA Compressed Unicode", 23);
}

namespace {

void putEntityName(std::uint8_t* at, std::string_view identifier) {
  std::memcpy(at + 1, identifier.data(), identifier.size() < 23 ? identifier.size() : 23);
}

}  // namespace

void putDomainEntity(std::uint8_t* at) {
  putEntityName(at, "*OSTA UDF Compliant");
  put16(at + 24, kUdfRevision);
  at[26] = 0x03;  // hard and soft write-protected: the image is read-only
}

void putUdfEntity(std::uint8_t* at, std::string_view identifier) {
  putEntityName(at, identifier);
  put16(at + 24, kUdfRevision);
  at[26] = 4;  // OS class: UNIX
  at[27] = 5;  // OS identifier: Linux
}

void putImplementationEntity(std::uint8_t* at) {
  putEntityName(at, "*Orvelane");
  at[24] = 4;
  at[25] = 5;
}

namespace {

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80         ? 0
                      : (lead >> 5) == 6  ? 1
                      : (lead >> 4) == 14 ? 2
                      : (lead >> 3) == 30 ? 3
                                          : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size())
      throw std::runtime_error("the name \"" + std::string(text) + "\" is not UTF-8");
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next >> 6) != 2)
        throw std::runtime_error("the name \"" + std::string(text) + "\" is not UTF-8");
      code = (code << 6) | (next & 0x3F);
    }
    out.push_back(code);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> compressedName(std::string_view utf8) {
  const std::u32string characters = decodeUtf8(utf8);
  bool narrow = true;
  for (char32_t c : characters)
    narrow = narrow && c < 0x100;
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(narrow ? 8 : 16)};
  for (char32_t c : characters) {
    if (narrow) {
      out.push_back(static_cast<std::uint8_t>(c));
      continue;
    }
    auto unit = [&out](char32_t u) {
      out.push_back(static_cast<std::uint8_t>(u >> 8));
      out.push_back(static_cast<std::uint8_t>(u));
    };
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  if (out.size() > 255)
    throw std::runtime_error("the name \"" + std::string(utf8) + "\" is too long for UDF");
  return out;
}

void putDstring(std::uint8_t* at, std::size_t fieldLength, std::string_view utf8) {
  if (utf8.empty()) return;
  std::vector<std::uint8_t> name = compressedName(utf8);
  if (name.size() > fieldLength - 1)
    name.resize(name[0] == 16 ? 1 + ((fieldLength - 2) & ~std::size_t{1}) : fieldLength - 1);
  std::memcpy(at, name.data(), name.size());
  at[fieldLength - 1] = static_cast<std::uint8_t>(name.size());
}

void putShortAd(std::uint8_t* at, std::uint32_t length, std::uint32_t block) {
  put32(at, length);
  put32(at + 4, block);
}

void putLongAd(std::uint8_t* at, std::uint32_t length, std::uint32_t block, std::uint16_t partition,
               std::uint32_t uniqueId) {
  put32(at, length);
  put32(at + 4, block);
  put16(at + 8, partition);
  put32(at + 12, uniqueId);  // UDF's implementation use: flags (2 bytes), then the unique ID
}

}  // namespace orvelane::disc::udf
