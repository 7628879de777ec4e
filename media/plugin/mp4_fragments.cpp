// SPDX-License-Identifier: MIT
#include "mp4_fragments.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "local_path.h"

namespace orvelane::media::plugin {

namespace {

struct Box {
  std::uint64_t size;  // header included; 0 runs to the end of its parent
  std::uint64_t headerSize;
  std::array<char, 4> type;
};

std::uint64_t bigEndian(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i)
    value = value << 8 | bytes[i];
  return value;
}

bool readBox(std::ifstream& file, Box& box) {
  unsigned char header[16];
  if (!file.read(reinterpret_cast<char*>(header), 8)) return false;
  box = {bigEndian(header, 4), 8, {}};
  std::copy(header + 4, header + 8, box.type.begin());
  if (box.size == 1) {
    if (!file.read(reinterpret_cast<char*>(header) + 8, 8)) return false;
    box.size = bigEndian(header + 8, 8);
    box.headerSize = 16;
  }
  return box.size == 0 || box.size >= box.headerSize;
}

bool is(const Box& box, std::string_view type) {
  return std::string_view(box.type.data(), box.type.size()) == type;
}

}  // namespace

bool hasMovieFragments(const std::string& utf8Path) {
  std::ifstream file(localPath(utf8Path), std::ios::binary);
  file.seekg(0, std::ios::end);
  const auto fileSize = static_cast<std::uint64_t>(file.tellg());
  std::uint64_t offset = 0;
  while (file && offset < fileSize) {
    file.seekg(static_cast<std::streamoff>(offset));
    Box box{};
    if (!readBox(file, box)) return true;
    const std::uint64_t end = box.size == 0 ? fileSize : offset + box.size;
    if (is(box, "moof")) return true;
    if (is(box, "moov")) {
      for (std::uint64_t child = offset + box.headerSize; child < end;) {
        file.seekg(static_cast<std::streamoff>(child));
        Box inner{};
        if (!readBox(file, inner)) return true;
        if (is(inner, "mvex")) return true;
        if (inner.size == 0) break;
        child += inner.size;
      }
    }
    if (box.size == 0) break;
    offset = end;
  }
  return !file && offset < fileSize;
}

}  // namespace orvelane::media::plugin
