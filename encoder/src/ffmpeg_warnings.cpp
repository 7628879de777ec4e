// SPDX-License-Identifier: MIT
#include "orvelane/encoder/ffmpeg_warnings.h"

#include <algorithm>
#include <cctype>

namespace orvelane::encoder {

namespace {

using Kind = FfmpegWarnings::Kind;

// Ignores case on both sides. tolower is undefined for negative values, which bytes outside ASCII
// can be in a plain char, hence the casts.
bool has(std::string_view line, std::string_view words) {
  const auto alike = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  return std::search(line.begin(), line.end(), words.begin(), words.end(), alike) != line.end();
}

// Most specific first: "rc buffer underflow" is the encoder's, "buffer underflow" the muxer's.
Kind kindOf(std::string_view line) {
  if (has(line, "rc buffer underflow")) return Kind::RateControlUnderflow;
  if (has(line, "buffer underflow")) return Kind::BufferUnderflow;
  if (has(line, "packet too large")) return Kind::PacketTooLarge;
  if (has(line, "non-monotonous dts") || has(line, "non monotonically increasing dts") ||
      has(line, "non-monotonically increasing dts"))
    return Kind::NonMonotonicDts;
  if (has(line, "dts < pcr")) return Kind::DtsBeforePcr;
  if (has(line, "failed to converge") || has(line, "vbv underflow") ||
      has(line, "vbv buffer overflow"))
    return Kind::RateControl;
  return Kind::Other;
}

// The lines that go on from a warning before them: "target: ... expected: ...", "try reducing
// target bitrate", mpeg2video's advice after an underflow.
bool continues(std::string_view line) {
  // The bracket ties "target:" to the start of the message, right after its level tag, so a
  // warning that has the word further on still counts.
  return has(line, "] target: ") || has(line, "try reducing target bitrate") ||
         has(line, "try increasing target bitrate") || has(line, "max bitrate possibly too small");
}

// A kind with its wording for a count of one and for any other count.
struct Named {
  Kind kind;
  const char* one;
  const char* many;
};

// Both the listing and unplayable() go through this table: a kind without a row would be counted
// but neither named nor able to refuse a file. The rows' order is the order in the text.
constexpr Named kNames[] = {
    {Kind::BufferUnderflow, "buffer underflow", "buffer underflows"},
    {Kind::RateControlUnderflow, "rc buffer underflow", "rc buffer underflows"},
    {Kind::PacketTooLarge, "packet too large", "packets too large"},
    {Kind::NonMonotonicDts, "non-monotonic DTS", "non-monotonic DTS"},
    {Kind::DtsBeforePcr, "\"dts < pcr\"", "\"dts < pcr\""},
    {Kind::RateControl, "rate control warning", "rate control warnings"},
    {Kind::Other, "other warning", "other warnings"},
};

// "[mp4 @ 0x55d0] [warning] track 1: codec frame size is not set" as "mp4: track 1: codec frame
// size is not set": its source without the address, its text without the level, one line.
std::string withoutLevel(std::string_view line) {
  std::string text;
  if (line.starts_with("[")) {
    const auto end = line.find("] ");
    const auto at = line.find(" @ ");
    // Only a first tag directly followed by a second one is a source; a lone "[warning]" is left
    // for the next step to remove. In "[mp4 @ 0x55d0] [warning] ..." the " @ " is at 4, so the 3
    // characters after the bracket, "mp4", are taken. Without an address, at is npos and min()
    // picks the closing bracket.
    if (end != std::string_view::npos && line.find("] [") == end) {
      text = std::string(line.substr(1, std::min(at, end) - 1)) + ": ";
      line.remove_prefix(end + 2);
    }
  }
  if (line.starts_with("[")) {
    if (const auto end = line.find("] "); end != std::string_view::npos)
      line.remove_prefix(end + 2);
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
    line.remove_suffix(1);
  // The message is cut at 200 bytes; the source name before it comes on top of that.
  return text + std::string(line.substr(0, 200));
}

// The kinds for which encodeFilm() refuses a second pass's file. The rest are only told in the
// summary.
bool unplayableKind(Kind kind) {
  return kind == Kind::BufferUnderflow || kind == Kind::RateControlUnderflow ||
         kind == Kind::PacketTooLarge || kind == Kind::NonMonotonicDts;
}

}  // namespace

// Takes one line of stderr. Blank lines and lines that continue a warning are skipped, so a
// warning spread over several lines counts once. Only the first line of no known kind keeps its
// text.
void FfmpegWarnings::count(std::string_view line) {
  if (line.find_first_not_of(" \t\r") == std::string_view::npos || continues(line)) return;
  const Kind kind = kindOf(line);
  // The kind's value is the index, so a new Kind needs a place in counts_ as well.
  ++counts_[static_cast<std::size_t>(kind)];
  if (kind == Kind::Other && firstOther_.empty()) firstOther_ = withoutLevel(line);
}

// The text already held wins over the other's, so with several runs added up, the one added first
// with such a text is quoted.
void FfmpegWarnings::add(const FfmpegWarnings& other) {
  for (std::size_t i = 0; i < kKinds; ++i)
    counts_[i] += other.counts_[i];
  if (firstOther_.empty()) firstOther_ = other.firstOther_;
}

bool FfmpegWarnings::unplayable() const {
  return std::ranges::any_of(
      kNames, [this](const Named& name) { return unplayableKind(name.kind) && of(name.kind) > 0; });
}

bool FfmpegWarnings::empty() const {
  return std::ranges::all_of(counts_, [](std::int64_t n) { return n == 0; });
}

namespace {

// Joins the kinds that occurred, as in "2 buffer underflows, 1 packet too large". The text is
// empty when none did, which the callers rule out beforehand with empty() or unplayable().
std::string listed(const FfmpegWarnings& warnings, bool unplayableOnly) {
  std::string text;
  for (const Named& name : kNames) {
    const std::int64_t n = warnings.of(name.kind);
    if (n == 0 || (unplayableOnly && !unplayableKind(name.kind))) continue;
    text += (text.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? name.one : name.many);
  }
  return text;
}

}  // namespace

std::string FfmpegWarnings::unplayableText() const {
  return listed(*this, true);
}

std::string FfmpegWarnings::summaryText() const {
  return listed(*this, false);
}

}  // namespace orvelane::encoder
