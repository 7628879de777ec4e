// SPDX-License-Identifier: MIT
#include "mp4_fragments.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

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

bool readBox(FilmBytes& file, Box& box) {
  unsigned char header[16];
  if (!file.read(header, 8)) return false;
  box = {bigEndian(header, 4), 8, {}};
  std::copy(header + 4, header + 8, box.type.begin());
  if (box.size == 1) {
    if (!file.read(header + 8, 8)) return false;
    box.size = bigEndian(header + 8, 8);
    box.headerSize = 16;
  }
  return box.size == 0 || box.size >= box.headerSize;
}

bool is(const Box& box, std::string_view type) {
  return std::string_view(box.type.data(), box.type.size()) == type;
}

}  // namespace

bool hasMovieFragments(AVIOContext& io) {
  FilmBytes file(io);
  const std::uint64_t fileSize = file.size();
  std::uint64_t offset = 0;
  while (offset < fileSize) {
    Box box{};
    if (!file.seek(offset) || !readBox(file, box)) return true;
    if (box.size > fileSize - offset) return true;  // runs past the file's end
    const std::uint64_t end = box.size == 0 ? fileSize : offset + box.size;
    if (is(box, "moof")) return true;
    if (is(box, "moov")) {
      for (std::uint64_t child = offset + box.headerSize; child < end;) {
        Box inner{};
        if (!file.seek(child) || !readBox(file, inner)) return true;
        if (is(inner, "mvex")) return true;
        if (inner.size == 0 || inner.size > end - child) break;
        child += inner.size;
      }
    }
    if (box.size == 0) break;
    offset = end;
  }
  return false;
}

}  // namespace orvelane::media::plugin
