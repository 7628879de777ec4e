// SPDX-License-Identifier: MIT
#include "matroska_info.h"

#include <cstdint>
#include <string>

namespace orvelane::media::plugin {

namespace {

constexpr std::uint32_t kEbmlHeader = 0x1A45DFA3;
constexpr std::uint32_t kSegment = 0x18538067;
constexpr std::uint32_t kInfo = 0x1549A966;
constexpr std::uint32_t kWritingApp = 0x5741;
constexpr std::uint32_t kCluster = 0x1F43B675;
constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};
// Far more than the elements writers put before the first cluster; garbage ends here.
constexpr int kMostElements = 1024;
constexpr std::uint64_t kLongestText = 4096;

struct Element {
  std::uint32_t id = 0;
  std::uint64_t size = 0;  // kUnknownSize when the element runs on to its parent's end
};

// An EBML variable-length integer of 1 to `longest` bytes: the ID keeps its length marker, the
// size drops it, and a size of all ones is unknown.
bool readNumber(FilmBytes& file, int longest, bool keepMarker, std::uint64_t& value) {
  const std::optional<std::uint8_t> read = file.get();
  if (!read || *read == 0) return false;
  const int first = *read;
  int length = 1;
  while ((first & (0x80 >> (length - 1))) == 0)
    ++length;
  if (length > longest) return false;
  const std::uint64_t marker = 0x80u >> (length - 1);
  value = keepMarker ? static_cast<std::uint64_t>(first) : (first & (marker - 1));
  bool allOnes = value == marker - 1;
  for (int i = 1; i < length; ++i) {
    const std::optional<std::uint8_t> next = file.get();
    if (!next) return false;
    value = value << 8 | *next;
    allOnes = allOnes && *next == 0xFF;
  }
  if (!keepMarker && allOnes) value = kUnknownSize;
  return true;
}

bool readElement(FilmBytes& file, Element& element) {
  std::uint64_t id = 0;
  if (!readNumber(file, 4, true, id) || !readNumber(file, 8, false, element.size)) return false;
  element.id = static_cast<std::uint32_t>(id);
  return true;
}

bool skip(FilmBytes& file, std::uint64_t size) {
  return size != kUnknownSize && file.skip(size);
}

std::optional<std::string> writingAppIn(FilmBytes& file, std::uint64_t infoSize) {
  const std::uint64_t end = file.tell() + infoSize;
  Element element;
  for (int count = 0; count < kMostElements && file.tell() < end; ++count) {
    if (!readElement(file, element)) return std::nullopt;
    if (element.id == kWritingApp) {
      if (element.size > kLongestText) return std::nullopt;
      std::string text(element.size, '\0');
      if (!file.read(text.data(), text.size())) return std::nullopt;
      text.erase(text.find_last_not_of('\0') + 1);  // padded with NULs
      return text;
    }
    if (!skip(file, element.size)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> matroskaWritingApp(AVIOContext& io) {
  FilmBytes file(io);
  if (!file.seek(0)) return std::nullopt;
  Element element;
  if (!readElement(file, element) || element.id != kEbmlHeader || !skip(file, element.size)) {
    return std::nullopt;
  }
  if (!readElement(file, element) || element.id != kSegment) return std::nullopt;
  for (int count = 0; count < kMostElements; ++count) {
    if (!readElement(file, element) || element.id == kCluster) return std::nullopt;
    if (element.id == kInfo) {
      if (element.size == kUnknownSize) return std::nullopt;
      return writingAppIn(file, element.size);
    }
    if (!skip(file, element.size)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace orvelane::media::plugin
