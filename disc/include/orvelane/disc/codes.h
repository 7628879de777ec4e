// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The codes the BDMV files give a stream: its coding type, and its video format and rate or its
// audio channels and sample rate. Each table lives once, in codes.cpp, with where its facts come
// from.
namespace orvelane::disc {

enum class StreamKind { video, audio, presentationGraphics };

struct CodingType {
  std::uint8_t code;  // the stream_type of the transport stream's PMT, as the BDMV files repeat it
  std::string_view name;
  StreamKind kind;
};

// The Blu-ray coding type for a PMT stream_type, or none when Blu-ray carries no such stream.
std::optional<CodingType> codingTypeOf(std::uint8_t pmtStreamType);

namespace coding {
inline constexpr std::uint8_t kH264 = 0x1B;
inline constexpr std::uint8_t kLpcm = 0x80;
inline constexpr std::uint8_t kAc3 = 0x81;
inline constexpr std::uint8_t kDts = 0x82;
inline constexpr std::uint8_t kTrueHd = 0x83;
inline constexpr std::uint8_t kEac3 = 0x84;
inline constexpr std::uint8_t kDtsHd = 0x85;
inline constexpr std::uint8_t kDtsHdMaster = 0x86;
inline constexpr std::uint8_t kPresentationGraphics = 0x90;
}  // namespace coding

// video_format: 1080p, 720p, 576i... from the coded picture's size and scan.
std::optional<std::uint8_t> videoFormatCode(int width, int height, bool interlaced);
// frame_rate: 23.976, 24, 25... from the rate as a fraction of frames a second.
std::optional<std::uint8_t> videoRateCode(std::uint32_t numerator, std::uint32_t denominator);
// The rate's fraction for a code: 1 is 24000/1001.
struct Rate {
  std::uint32_t numerator, denominator;
};
std::optional<Rate> videoRateOf(std::uint8_t code);
// aspect_ratio: 4:3 or 16:9, from the display aspect.
std::uint8_t aspectRatioCode(bool wide);
// audio_presentation_type: mono, stereo or multi-channel, from the channels.
std::optional<std::uint8_t> audioFormatCode(int channels);
// sampling_frequency: 48, 96 or 192 kHz.
std::optional<std::uint8_t> audioRateCode(int sampleRate);

}  // namespace orvelane::disc
