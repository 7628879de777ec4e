// SPDX-License-Identifier: MIT
#include "orvelane/plan/asked_bitrate.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

namespace orvelane::plan {

namespace {

constexpr std::string_view kSettings = "x264 - core ";
constexpr std::size_t kLongestSettings = 8192;

// A transport stream's packet size, where the bytes are one: 188, or M2TS's 192 with its
// 4-byte arrival stamp before each packet.
std::size_t packetSizeOf(std::span<const std::uint8_t> bytes) {
  for (const std::size_t size : {std::size_t{188}, std::size_t{192}}) {
    const std::size_t sync = size == 192 ? 4 : 0;
    if (bytes.size() < size * 4 + sync) continue;
    bool synced = true;
    for (std::size_t i = 0; i < 4 && synced; ++i)
      synced = bytes[i * size + sync] == 0x47;
    if (synced) return size;
  }
  return 0;
}

// Each stream's payloads joined, in the order they come.
std::vector<std::vector<std::uint8_t>> payloads(std::span<const std::uint8_t> bytes,
                                                std::size_t size) {
  std::map<int, std::vector<std::uint8_t>> streams;
  const std::size_t sync = size == 192 ? 4 : 0;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    const std::span<const std::uint8_t> packet = bytes.subspan(at + sync, 188);
    if (packet[0] != 0x47) continue;
    const int pid = ((packet[1] & 0x1f) << 8) | packet[2];
    const int control = (packet[3] >> 4) & 3;
    std::size_t start = 4;
    if (control == 2 || control == 0) continue;  // no payload
    if (control == 3) start += 1 + std::size_t{packet[4]};
    if (start >= packet.size()) continue;
    auto& stream = streams[pid];
    stream.insert(stream.end(), packet.begin() + static_cast<std::ptrdiff_t>(start), packet.end());
  }
  std::vector<std::vector<std::uint8_t>> joined;
  for (auto& [pid, stream] : streams)
    joined.push_back(std::move(stream));
  return joined;
}

std::optional<std::int64_t> wholeAfter(std::string_view text, std::string_view key) {
  const auto at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (std::size_t i = at + key.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (++digits > 12) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (digits == 0) return std::nullopt;
  return value;
}

std::optional<std::int64_t> settingsIn(std::span<const std::uint8_t> bytes) {
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (std::size_t at = all.find(kSettings); at != std::string_view::npos;
       at = all.find(kSettings, at + 1)) {
    // The settings run to the end of the SEI's text: a NUL, or any byte that is not printable.
    std::string_view text = all.substr(at, kLongestSettings);
    const auto end = std::ranges::find_if(text, [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte < 0x20 || byte > 0x7e;
    });
    text = text.substr(0, static_cast<std::size_t>(end - text.begin()));
    const auto options = text.find(" options: ");
    if (options == std::string_view::npos) continue;
    text = text.substr(options);
    const bool byBitrate = text.find(" rc=2pass ") != std::string_view::npos ||
                           text.find(" rc=abr ") != std::string_view::npos ||
                           text.find(" rc=cbr ") != std::string_view::npos;
    if (!byBitrate) continue;
    if (auto kbps = wholeAfter(text, " bitrate=")) return kbps;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> x264AskedKbps(std::span<const std::uint8_t> bytes) {
  if (const std::size_t size = packetSizeOf(bytes)) {
    for (const auto& stream : payloads(bytes, size))
      if (auto kbps = settingsIn(stream)) return kbps;
    return std::nullopt;
  }
  return settingsIn(bytes);
}

std::optional<std::int64_t> askedKbpsOfFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes(kAskedBitrateBytes);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return x264AskedKbps(bytes);
}

}  // namespace orvelane::plan
