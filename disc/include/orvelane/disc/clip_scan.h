// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvelane/disc/codes.h"

// What the BDMV files say of one .m2ts: its programme's PIDs and streams, the video's entry
// points and its presentation times. Read from the 192-byte source packets the encoder's muxer
// writes (ffmpeg's -mpegts_m2ts_mode 1).
namespace orvelane::disc {

inline constexpr int kSourcePacketBytes = 192;
// The BDMV's streams are read in aligned units of 32 source packets (6144 bytes).
inline constexpr int kAlignedUnitPackets = 32;

struct ClipStream {
  std::uint16_t pid = 0;
  std::uint8_t codingType = 0;
  StreamKind kind = StreamKind::video;
  std::string language = "und";  // ISO 639-2, from the PMT's language descriptor
  // video
  std::uint8_t videoFormat = 0, videoRate = 0, aspectRatio = 0;
  // audio
  int channels = 0, sampleRate = 0;
  std::uint8_t audioFormat = 0, audioRate = 0;
};

struct EntryPoint {
  std::uint64_t pts = 0;           // 90 kHz, the access unit's presentation time
  std::uint32_t spn = 0;           // the source packet where its PES packet begins
  std::uint32_t pictureBytes = 0;  // the access unit's bytes, for I_end_position_offset
};

struct ClipScan {
  std::uint32_t sourcePackets = 0;
  std::uint16_t pmtPid = 0, pcrPid = 0, videoPid = 0;
  std::vector<ClipStream> streams;  // in the PMT's order, the video first
  std::vector<EntryPoint> entryPoints;
  // 90 kHz: the first picture's presentation time and the end of the last picture's
  std::uint64_t firstPts = 0, endPts = 0;
};

class ClipScanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the whole file once. Throws ClipScanError, naming the file, when it is not a stream the
// BDMV can describe: no programme, no H.264 video, a stream of a coding Blu-ray does not carry,
// or a size, rate or sound the stream table has no code for.
ClipScan scanM2ts(const std::filesystem::path& path);

// The same, from the bytes of a whole stream in memory.
ClipScan scanM2tsBytes(const std::uint8_t* data, std::size_t size, const std::string& name);

}  // namespace orvelane::disc
