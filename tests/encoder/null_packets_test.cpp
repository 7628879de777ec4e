// SPDX-License-Identifier: MIT
#include "orvelane/encoder/null_packets.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

namespace orvelane::encoder {
namespace {

using Packet = std::array<unsigned char, 192>;

// A 192-byte packet: its arrival stamp, then a TS packet of pid whose payload is filled with fill.
Packet packet(std::uint32_t stamp, unsigned pid, unsigned char fill) {
  Packet p{};
  p.fill(fill);
  p[0] = static_cast<unsigned char>(stamp >> 24);
  p[1] = static_cast<unsigned char>(stamp >> 16);
  p[2] = static_cast<unsigned char>(stamp >> 8);
  p[3] = static_cast<unsigned char>(stamp);
  p[4] = 0x47;
  p[5] = static_cast<unsigned char>(pid >> 8 & 0x1F);
  p[6] = static_cast<unsigned char>(pid & 0xFF);
  p[7] = 0x10;
  return p;
}

std::filesystem::path written(const std::string& name, const std::vector<Packet>& packets) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const Packet& p : packets)
    out.write(reinterpret_cast<const char*>(p.data()), p.size());
  return path;
}

std::vector<Packet> read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Packet> packets;
  Packet p{};
  while (in.read(reinterpret_cast<char*>(p.data()), p.size()))
    packets.push_back(p);
  return packets;
}

unsigned pidOf(const Packet& p) {
  return static_cast<unsigned>(p[5] & 0x1F) << 8 | p[6];
}

// 9000 packets, every third a stream's (more than one read's worth: the rest are nulls): the
// stream's come out in order with their own stamps, and nulls fill the last unit of 32.
TEST(NullPackets, TakesThemOutAndKeepsEachOthersStamp) {
  std::vector<Packet> in;
  std::vector<Packet> carried;
  for (std::uint32_t k = 0; k < 9000; ++k) {
    const bool stream = k % 3 == 0;
    in.push_back(packet(k * 846, stream ? 0x1011 : 0x1FFF, static_cast<unsigned char>(k)));
    if (stream) carried.push_back(in.back());
  }
  const auto path = written("orvelane_null_packets_test.m2ts", in);
  const NullPacketsDropped result = dropNullPackets(path);
  ASSERT_FALSE(result.problem) << *result.problem;
  const std::vector<Packet> out = read(path);
  ASSERT_EQ(out.size() % 32, 0u);
  ASSERT_GE(out.size(), carried.size());
  EXPECT_LT(out.size() - carried.size(), 32u);
  EXPECT_EQ(result.dropped, static_cast<std::int64_t>(in.size() - out.size()));
  for (std::size_t k = 0; k < carried.size(); ++k)
    ASSERT_EQ(out[k], carried[k]) << "packet " << k;
  for (std::size_t k = carried.size(); k < out.size(); ++k) {
    EXPECT_EQ(pidOf(out[k]), 0x1FFFu);
    // Where the last one arrived: the stamps never go back.
    EXPECT_TRUE(std::equal(out[k].begin(), out[k].begin() + 4, carried.back().begin()));
  }
  std::filesystem::remove(path);
}

TEST(NullPackets, SaysWhereAFileIsNotOfM2tsPackets) {
  std::vector<Packet> in{packet(0, 0x100, 0), packet(846, 0x1FFF, 0)};
  in[1][4] = 0x00;
  const auto path = written("orvelane_null_packets_bad.m2ts", in);
  EXPECT_TRUE(dropNullPackets(path).problem);
  std::filesystem::remove(path);
  EXPECT_TRUE(dropNullPackets(path).problem);
}

}  // namespace
}  // namespace orvelane::encoder
