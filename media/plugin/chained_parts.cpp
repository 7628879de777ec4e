// SPDX-License-Identifier: MIT
#include "chained_parts.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

extern "C" {
#include <libavcodec/vorbis_parser.h>
}

namespace orvelane::media::plugin {

namespace {

std::string_view textOf(std::span<const std::uint8_t> data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

std::uint32_t littleEndian32(std::span<const std::uint8_t> data, std::size_t at) {
  return data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
         static_cast<std::uint32_t>(data[at + 3]) << 24;
}

bool isVorbisHeader(std::span<const std::uint8_t> data) {
  return data.size() >= 7 && (data[0] == 1 || data[0] == 3 || data[0] == 5) &&
         textOf(data).substr(1, 6) == "vorbis";
}

// The three headers as libavcodec takes them: 2, the first two's sizes in Xiph lacing, then all
// three one after another.
std::vector<std::uint8_t> xiphLaced(const std::vector<std::vector<std::uint8_t>>& headers) {
  std::vector<std::uint8_t> laced{2};
  for (std::size_t i = 0; i + 1 < headers.size(); ++i) {
    std::size_t size = headers[i].size();
    for (; size >= 255; size -= 255)
      laced.push_back(255);
    laced.push_back(static_cast<std::uint8_t>(size));
  }
  for (const std::vector<std::uint8_t>& header : headers)
    laced.insert(laced.end(), header.begin(), header.end());
  return laced;
}

}  // namespace

ChainedParts::~ChainedParts() {
  av_vorbis_parse_free(&vorbis_);
}

ChainedParts::ChainedParts(ChainedParts&& other) noexcept
    : inLaterPart_(other.inLaterPart_),
      rate_(other.rate_),
      samples_(other.samples_),
      lastLength_(other.lastLength_),
      vorbisHeaders_(std::move(other.vorbisHeaders_)),
      vorbis_(std::exchange(other.vorbis_, nullptr)) {}

ChainedParts& ChainedParts::operator=(ChainedParts&& other) noexcept {
  if (this != &other) {
    av_vorbis_parse_free(&vorbis_);
    inLaterPart_ = other.inLaterPart_;
    rate_ = other.rate_;
    samples_ = other.samples_;
    lastLength_ = other.lastLength_;
    vorbisHeaders_ = std::move(other.vorbisHeaders_);
    vorbis_ = std::exchange(other.vorbis_, nullptr);
  }
  return *this;
}

void ChainedParts::reset() {
  inLaterPart_ = true;
  rate_ = 0;
  samples_ = 0;
  lastLength_ = 0;
  vorbisHeaders_.clear();
  av_vorbis_parse_free(&vorbis_);
}

bool ChainedParts::takeHeader(AVCodecID codec, std::span<const std::uint8_t> data) {
  const std::string_view text = textOf(data);
  switch (codec) {
    case AV_CODEC_ID_OPUS:
      if (text.starts_with("OpusHead")) {
        reset();
        rate_ = 48'000;  // Opus counts its granules at 48 kHz, whatever it was made from
        return true;
      }
      return text.starts_with("OpusTags");
    case AV_CODEC_ID_VORBIS:
      if (!isVorbisHeader(data)) return false;
      if (data[0] == 1) {
        reset();
        if (data.size() >= 16) rate_ = static_cast<int>(littleEndian32(data, 12) & 0x7FFFFFFF);
      }
      vorbisHeaders_.emplace_back(data.begin(), data.end());
      if (data[0] == 5 && vorbisHeaders_.size() == 3) {
        const std::vector<std::uint8_t> laced = xiphLaced(vorbisHeaders_);
        vorbis_ = av_vorbis_parse_init(laced.data(), static_cast<int>(laced.size()));
        vorbisHeaders_.clear();
      }
      return true;
    case AV_CODEC_ID_FLAC:
      // Every FLAC frame starts with its sync code; the headers are metadata blocks.
      if (data.empty() || data[0] == 0xFF) return false;
      if (text.starts_with("\x7f"
                           "FLAC")) {
        reset();
        // STREAMINFO after the mapping's 9 bytes, "fLaC" and the block's header: the rate in
        // 20 bits, 10 bytes in.
        if (data.size() >= 30) rate_ = data[27] << 12 | data[28] << 4 | data[29] >> 4;
      }
      return true;
    case AV_CODEC_ID_THEORA:
      return data.size() >= 7 && (data[0] == 0x80 || data[0] == 0x81 || data[0] == 0x82) &&
             text.substr(1, 6) == "theora";
    default:
      return false;
  }
}

std::optional<PartTime> ChainedParts::timeOf(std::span<const std::uint8_t> data,
                                             std::int64_t statedSamples) {
  if (!inLaterPart_ || rate_ <= 0) return std::nullopt;
  std::int64_t length = 0;
  if (vorbis_ != nullptr) {
    length =
        std::max(av_vorbis_parse_frame(vorbis_, data.data(), static_cast<int>(data.size())), 0);
  } else if (statedSamples > 0 && statedSamples <= std::numeric_limits<std::int32_t>::max()) {
    length = statedSamples;
  } else {
    // A length past 32 bits is one that libavformat worked out below 0, at a part's end: the
    // packet is taken to last as long as the one before it.
    length = lastLength_;
  }
  lastLength_ = length;
  const PartTime time{samples_, length, rate_};
  samples_ += length;
  return time;
}

}  // namespace orvelane::media::plugin
