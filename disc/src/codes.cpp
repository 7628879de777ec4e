// SPDX-License-Identifier: MIT
#include "orvelane/disc/codes.h"

#include <array>

// The codes here are the Blu-ray format's published values, as libbluray reads them (its
// public header bluray.h: bd_stream_type_e, bd_video_format_e, bd_video_rate_e,
// bd_video_aspect_e, bd_audio_format_e and bd_audio_rate_e), which is the reader we check the
// discs with.
namespace orvelane::disc {
namespace {

// bd_stream_type_e: the primary streams Blu-ray's movie playlists carry.
constexpr std::array kCodingTypes{
    CodingType{coding::kH264, "H.264", StreamKind::video},
    CodingType{0x02, "MPEG-2 video", StreamKind::video},
    CodingType{0xEA, "VC-1", StreamKind::video},
    CodingType{coding::kLpcm, "LPCM", StreamKind::audio},
    CodingType{coding::kAc3, "AC-3", StreamKind::audio},
    CodingType{coding::kDts, "DTS", StreamKind::audio},
    CodingType{coding::kTrueHd, "TrueHD", StreamKind::audio},
    CodingType{coding::kEac3, "E-AC-3", StreamKind::audio},
    CodingType{coding::kDtsHd, "DTS-HD", StreamKind::audio},
    CodingType{coding::kDtsHdMaster, "DTS-HD Master Audio", StreamKind::audio},
    CodingType{coding::kPresentationGraphics, "PG subtitles", StreamKind::presentationGraphics},
};

struct VideoFormat {
  int width, height;
  bool interlaced;
  std::uint8_t code;
};
// bd_video_format_e: 480i 1, 576i 2, 480p 3, 1080i 4, 720p 5, 1080p 6, 576p 7. 1440x1080 is
// coded as 1080 lines, shown wide by its aspect.
constexpr std::array kVideoFormats{
    VideoFormat{720, 480, true, 1},    VideoFormat{720, 576, true, 2},
    VideoFormat{720, 480, false, 3},   VideoFormat{1920, 1080, true, 4},
    VideoFormat{1440, 1080, true, 4},  VideoFormat{1280, 720, false, 5},
    VideoFormat{1920, 1080, false, 6}, VideoFormat{1440, 1080, false, 6},
    VideoFormat{720, 576, false, 7},
};

struct VideoRate {
  Rate rate;
  std::uint8_t code;
};
// bd_video_rate_e: 23.976 1, 24 2, 25 3, 29.97 4, 50 6, 59.94 7.
constexpr std::array kVideoRates{
    VideoRate{{24000, 1001}, 1}, VideoRate{{24, 1}, 2}, VideoRate{{25, 1}, 3},
    VideoRate{{30000, 1001}, 4}, VideoRate{{50, 1}, 6}, VideoRate{{60000, 1001}, 7},
};

struct AudioRate {
  int sampleRate;
  std::uint8_t code;
};
// bd_audio_rate_e: 48 kHz 1, 96 kHz 4, 192 kHz 5.
constexpr std::array kAudioRates{AudioRate{48000, 1}, AudioRate{96000, 4}, AudioRate{192000, 5}};

}  // namespace

std::optional<CodingType> codingTypeOf(std::uint8_t pmtStreamType) {
  for (const CodingType& type : kCodingTypes) {
    if (type.code == pmtStreamType) return type;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> videoFormatCode(int width, int height, bool interlaced) {
  for (const VideoFormat& format : kVideoFormats) {
    if (format.width == width && format.height == height && format.interlaced == interlaced) {
      return format.code;
    }
  }
  return std::nullopt;
}

std::optional<std::uint8_t> videoRateCode(std::uint32_t numerator, std::uint32_t denominator) {
  for (const VideoRate& rate : kVideoRates) {
    // The same fraction, whatever its terms: 48000/2002 is 24000/1001.
    if (std::uint64_t{numerator} * rate.rate.denominator ==
        std::uint64_t{denominator} * rate.rate.numerator) {
      return rate.code;
    }
  }
  return std::nullopt;
}

std::optional<Rate> videoRateOf(std::uint8_t code) {
  for (const VideoRate& rate : kVideoRates) {
    if (rate.code == code) return rate.rate;
  }
  return std::nullopt;
}

// bd_video_aspect_e: 4:3 2, 16:9 3.
std::uint8_t aspectRatioCode(bool wide) {
  return wide ? 3 : 2;
}

// bd_audio_format_e: mono 1, stereo 3, multi-channel 6.
std::optional<std::uint8_t> audioFormatCode(int channels) {
  if (channels == 1) return 1;
  if (channels == 2) return 3;
  if (channels > 2 && channels <= 8) return 6;
  return std::nullopt;
}

std::optional<std::uint8_t> audioRateCode(int sampleRate) {
  for (const AudioRate& rate : kAudioRates) {
    if (rate.sampleRate == sampleRate) return rate.code;
  }
  return std::nullopt;
}

}  // namespace orvelane::disc
