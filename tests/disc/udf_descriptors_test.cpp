// SPDX-License-Identifier: MIT
#include "orvelane/disc/udf_descriptors.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace orvelane::disc::udf;

TEST(UdfDescriptors, CrcIsItuTWithZeroStart) {
  const std::string check = "123456789";
  EXPECT_EQ(crc16(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x31C3);
  EXPECT_EQ(crc16(nullptr, 0), 0);
}

TEST(UdfDescriptors, TagChecksumAndCrcCoverTheDescriptor) {
  std::array<std::uint8_t, 512> descriptor{};
  descriptor[100] = 0x5A;
  finishTag(descriptor.data(), 8, 0x01020304, 512);
  EXPECT_EQ(descriptor[0], 8);
  EXPECT_EQ(descriptor[2], 3);  // descriptor version
  EXPECT_EQ(descriptor[10] | descriptor[11] << 8, 496);
  EXPECT_EQ(descriptor[8] | descriptor[9] << 8, crc16(descriptor.data() + 16, 496));
  unsigned sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum += descriptor[i];
  EXPECT_EQ(descriptor[4], sum & 0xFF);
  EXPECT_EQ(descriptor[12], 0x04);
  EXPECT_EQ(descriptor[15], 0x01);
}

TEST(UdfDescriptors, TimestampIsUtcToTheSecond) {
  std::array<std::uint8_t, 12> stamp{};
  putTimestamp(stamp.data(), 1700000000);  // 2023-11-14 22:13:20 UTC
  const std::array<std::uint8_t, 12> want{0x00, 0x10, 0xE7, 0x07, 11, 14, 22, 13, 20, 0, 0, 0};
  EXPECT_EQ(stamp, want);
}

struct NameCase {
  const char* name;
  std::string utf8;
  std::vector<std::uint8_t> want;
};

class CompressedNames : public testing::TestWithParam<NameCase> {};

TEST_P(CompressedNames, AreEightBitWhereLatinOneHoldsThem) {
  EXPECT_EQ(compressedName(GetParam().utf8), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CompressedNames,
    testing::Values(NameCase{"ascii", "BDMV", {8, 'B', 'D', 'M', 'V'}},
                    NameCase{"latin1", "\xC3\x9C", {8, 0xDC}},
                    NameCase{"snowman", "a\xE2\x98\x83", {16, 0x00, 'a', 0x26, 0x03}},
                    NameCase{"surrogates", "\xF0\x9F\x8E\xAC", {16, 0xD8, 0x3C, 0xDF, 0xAC}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UdfDescriptors, NamesUdfCannotHoldAreRefused) {
  for (const std::string& bad :
       {std::string("\xC3"), std::string("a\x80"), std::string("\xFF"), std::string(255, 'x')})
    EXPECT_THROW(compressedName(bad), std::runtime_error) << bad.size();
  EXPECT_EQ(compressedName(std::string(254, 'x')).size(), 255u);
}

TEST(UdfDescriptors, DstringKeepsItsLengthInTheLastByte) {
  std::array<std::uint8_t, 32> field{};
  putDstring(field.data(), field.size(), "Orvelane");
  EXPECT_EQ(field[0], 8);
  EXPECT_EQ(field[1], 'O');
  EXPECT_EQ(field[31], 9);
  std::array<std::uint8_t, 32> cut{};
  putDstring(cut.data(), cut.size(), std::string(40, 'y'));  // cut to what the field holds
  EXPECT_EQ(cut[30], 'y');
  EXPECT_EQ(cut[31], 31);
}

}  // namespace
