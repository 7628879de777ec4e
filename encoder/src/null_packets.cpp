// SPDX-License-Identifier: MIT
#include "orvelane/encoder/null_packets.h"

#include <array>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

namespace orvelane::encoder {

namespace {

constexpr std::size_t kPacketBytes = 192;  // a 4-byte arrival stamp, then the TS packet
constexpr std::size_t kUnitPackets = 32;   // an aligned unit of 6144 bytes
constexpr unsigned kNullPid = 0x1FFF;

using Packet = std::array<unsigned char, kPacketBytes>;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool isNull(const Packet& packet) {
  return ((static_cast<unsigned>(packet[5] & 0x1F) << 8) | packet[6]) == kNullPid;
}

// A null packet that arrives where the one before it did: it fills a unit and carries nothing.
Packet nullAfter(const Packet& last) {
  Packet packet{};
  packet.fill(0xFF);
  for (std::size_t i = 0; i < 4; ++i)
    packet[i] = last[i];
  packet[4] = 0x47;
  packet[5] = 0x1F;
  packet[6] = 0xFF;
  packet[7] = 0x10;
  return packet;
}

}  // namespace

NullPacketsDropped dropNullPackets(const std::filesystem::path& m2ts) {
  const std::string name = m2ts.string();
  File file(std::fopen(name.c_str(), "r+b"));
  if (!file) return {0, name + ": cannot be opened to drop its null packets"};
  std::vector<Packet> block(4096);
  long readAt = 0;
  long writeAt = 0;
  std::int64_t kept = 0;
  std::int64_t dropped = 0;
  Packet last{};
  for (;;) {
    if (std::fseek(file.get(), readAt, SEEK_SET) != 0) return {dropped, name + ": cannot seek"};
    const std::size_t count = std::fread(block.data(), kPacketBytes, block.size(), file.get());
    if (count == 0) break;
    readAt += static_cast<long>(count * kPacketBytes);
    std::size_t keep = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (block[i][4] != 0x47) return {dropped, name + ": not a 192-byte transport stream"};
      if (isNull(block[i])) {
        ++dropped;
        continue;
      }
      block[keep++] = block[i];
    }
    if (keep == 0) continue;
    last = block[keep - 1];
    if (std::fseek(file.get(), writeAt, SEEK_SET) != 0 ||
        std::fwrite(block.data(), kPacketBytes, keep, file.get()) != keep)
      return {dropped, name + ": cannot be written"};
    writeAt += static_cast<long>(keep * kPacketBytes);
    kept += static_cast<std::int64_t>(keep);
  }
  const Packet filler = nullAfter(last);
  if (std::fseek(file.get(), writeAt, SEEK_SET) != 0) return {dropped, name + ": cannot seek"};
  while (kept % kUnitPackets != 0 && dropped > 0) {
    if (std::fwrite(filler.data(), kPacketBytes, 1, file.get()) != 1)
      return {dropped, name + ": cannot be written"};
    writeAt += static_cast<long>(kPacketBytes);
    ++kept;
    --dropped;
  }
  file.reset();
  std::error_code error;
  std::filesystem::resize_file(m2ts, static_cast<std::uintmax_t>(writeAt), error);
  if (error) return {dropped, name + ": " + error.message()};
  return {dropped, std::nullopt};
}

}  // namespace orvelane::encoder
