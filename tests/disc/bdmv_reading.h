// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvelane/disc/clip_scan.h"

// Reads big-endian fields back out of a written file, and makes the clips the file tests
// describe, so that each test reads as the file's layout.
namespace orvelane::disc::testing {

struct FileReader {
  const std::vector<std::uint8_t>& bytes;
  std::uint32_t u8(std::size_t at) const { return bytes.at(at); }
  std::uint32_t u16(std::size_t at) const { return (u8(at) << 8) | u8(at + 1); }
  std::uint32_t u32(std::size_t at) const { return (u16(at) << 16) | u16(at + 2); }
  std::string text(std::size_t at, std::size_t size) const {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  }
};

inline ClipStream videoStream(std::uint16_t pid) {
  ClipStream stream;
  stream.pid = pid;
  stream.codingType = 0x1B;
  stream.kind = StreamKind::video;
  stream.videoFormat = 6;
  stream.videoRate = 1;
  stream.aspectRatio = 3;
  return stream;
}

inline ClipStream audioStream(std::uint16_t pid, const std::string& language) {
  ClipStream stream;
  stream.pid = pid;
  stream.codingType = 0x81;
  stream.kind = StreamKind::audio;
  stream.language = language;
  stream.channels = 6;
  stream.sampleRate = 48000;
  stream.audioFormat = 6;
  stream.audioRate = 1;
  return stream;
}

inline ClipStream subtitleStream(std::uint16_t pid, const std::string& language) {
  ClipStream stream;
  stream.pid = pid;
  stream.codingType = 0x90;
  stream.kind = StreamKind::presentationGraphics;
  stream.language = language;
  return stream;
}

// A clip of `audio` AC-3 and `subtitles` PG streams whose entry points are a second apart and
// 40 000 source packets apart.
inline ClipScan clipOf(std::size_t audio, std::size_t subtitles, std::size_t entryPoints) {
  ClipScan clip;
  clip.pmtPid = 0x100;
  clip.pcrPid = clip.videoPid = 0x1011;
  clip.streams.push_back(videoStream(0x1011));
  for (std::size_t i = 0; i < audio; ++i) {
    clip.streams.push_back(audioStream(static_cast<std::uint16_t>(0x1100 + i), "eng"));
  }
  for (std::size_t i = 0; i < subtitles; ++i) {
    clip.streams.push_back(subtitleStream(static_cast<std::uint16_t>(0x1200 + i), "fra"));
  }
  clip.firstPts = 126000;
  for (std::size_t i = 0; i < entryPoints; ++i) {
    clip.entryPoints.push_back(
        {clip.firstPts + i * 90000, static_cast<std::uint32_t>(3 + i * 40000), 200000});
  }
  clip.endPts = clip.firstPts + std::max<std::size_t>(entryPoints, 1) * 90000;
  clip.sourcePackets = static_cast<std::uint32_t>(entryPoints * 40000 + 32);
  return clip;
}

}  // namespace orvelane::disc::testing
