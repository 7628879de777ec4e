// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVVorbisParseContext;

namespace orvelane::media::plugin {

// A packet's place in its part of a chained stream: from the part's start, in the part's samples.
struct PartTime {
  std::int64_t startSamples;
  std::int64_t lengthSamples;
  int rate;  // the part's samples per second
};

// The parts of one stream of a chained Ogg file (files joined with cat, as recorded radio and
// audio books are). libavformat times every part in the first part's rate, and measures a
// Vorbis part's packets with the first part's block sizes; a part at 32 kHz after one at 48
// read two thirds of its length, one at 22.05 kHz had packets of billions of samples. Each part
// after the first is timed here in its own rate, from its own header: its packets one after
// another from its start, each as long as its own header says.
class ChainedParts {
 public:
  ChainedParts() = default;
  ~ChainedParts();
  ChainedParts(const ChainedParts&) = delete;
  ChainedParts& operator=(const ChainedParts&) = delete;
  ChainedParts(ChainedParts&& other) noexcept;
  ChainedParts& operator=(ChainedParts&& other) noexcept;

  // Whether a packet is a header of the next part, which holds no sound or picture (libavformat
  // passes them on as packets: Vorbis's three, FLAC's, Opus's OpusHead and OpusTags, Theora's);
  // the part's rate and block sizes are taken from it.
  bool takeHeader(AVCodecID codec, std::span<const std::uint8_t> data);
  // Where a packet of a part after the first starts and how long it lasts; nothing for the first
  // part's, which libavformat times right, or where the part's header gave no rate.
  // statedSamples: the length libavformat gives it, in its part's samples.
  std::optional<PartTime> timeOf(std::span<const std::uint8_t> data, std::int64_t statedSamples);

 private:
  void reset();

  bool inLaterPart_ = false;
  int rate_ = 0;
  std::int64_t samples_ = 0;  // the part's so far
  std::int64_t lastLength_ = 0;
  std::vector<std::vector<std::uint8_t>> vorbisHeaders_;
  AVVorbisParseContext* vorbis_ = nullptr;  // the part's own block sizes
};

}  // namespace orvelane::media::plugin
