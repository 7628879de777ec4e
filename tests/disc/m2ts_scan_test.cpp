// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/disc/clip_scan.h"
#include "synthetic_m2ts.h"

namespace orvelane::disc {
namespace {

using testing::M2tsBuilder;
using testing::SyntheticPicture;

constexpr std::uint64_t kStart = 126000;  // 1.4 s, where ffmpeg's muxer starts
constexpr std::uint64_t kFrame = 3754;    // about one picture at 24000/1001

std::vector<SyntheticPicture> gops(int pictures, int gop, std::size_t bytes = 600) {
  std::vector<SyntheticPicture> out;
  out.reserve(static_cast<std::size_t>(pictures));
  for (int i = 0; i < pictures; ++i)
    out.push_back({kStart + i * kFrame, i % gop == 0, bytes});
  return out;
}

ClipScan scan(const testing::SyntheticM2ts& m2ts) {
  return scanM2tsBytes(m2ts.bytes.data(), m2ts.bytes.size(), "film.m2ts");
}

TEST(M2tsScan, ReadsTheProgrammeItsStreamsAndTheirCodes) {
  M2tsBuilder builder({{0x1011, 0x1B, ""}, {0x1100, 0x81, "eng"}, {0x1200, 0x90, "fra"}});
  const ClipScan clip = scan(builder.build(gops(6, 3)));
  EXPECT_EQ(clip.pmtPid, 0x100);
  EXPECT_EQ(clip.pcrPid, 0x1011);
  EXPECT_EQ(clip.videoPid, 0x1011);
  ASSERT_EQ(clip.streams.size(), 3u);
  const ClipStream& video = clip.streams[0];
  EXPECT_EQ(video.codingType, 0x1B);
  EXPECT_EQ(video.videoFormat, 6);  // 1080p
  EXPECT_EQ(video.videoRate, 1);    // 23.976
  EXPECT_EQ(video.aspectRatio, 3);  // 16:9
  const ClipStream& audio = clip.streams[1];
  EXPECT_EQ(audio.kind, StreamKind::audio);
  EXPECT_EQ(audio.language, "eng");
  EXPECT_EQ(audio.channels, 6);
  EXPECT_EQ(audio.sampleRate, 48000);
  EXPECT_EQ(audio.audioFormat, 6);  // multi-channel
  EXPECT_EQ(audio.audioRate, 1);    // 48 kHz
  EXPECT_EQ(clip.streams[2].kind, StreamKind::presentationGraphics);
  EXPECT_EQ(clip.streams[2].language, "fra");
}

TEST(M2tsScan, TakesEachIdrAsAnEntryPointAtThePacketItsPesBegins) {
  M2tsBuilder builder({{0x1011, 0x1B, ""}, {0x1100, 0x81, ""}});
  // Pictures of several packets each, so that the packet numbers are not the pictures'.
  const testing::SyntheticM2ts m2ts = builder.build(gops(10, 4, 1000));
  const ClipScan clip = scan(m2ts);
  ASSERT_EQ(clip.entryPoints.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(clip.entryPoints[i].pts, kStart + 4 * i * kFrame);
    EXPECT_EQ(clip.entryPoints[i].spn, m2ts.pictureSpns[4 * i]);
    EXPECT_GE(clip.entryPoints[i].pictureBytes, 1000u);
  }
  EXPECT_EQ(clip.sourcePackets, m2ts.bytes.size() / 192);
  EXPECT_EQ(clip.firstPts, kStart);
  // The last picture's start and its length at 24000/1001 (3753.75 ticks, rounded).
  EXPECT_EQ(clip.endPts, kStart + 9 * kFrame + 3754);
}

TEST(M2tsScan, RefusesWhatTheDiscCannotCarry) {
  struct Case {
    const char* name;
    std::vector<testing::SyntheticStream> streams;
    bool tables;
    std::uint8_t ac3Fscod;
    std::vector<SyntheticPicture> pictures;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"AAC",
       {{0x1011, 0x1B, ""}, {0x1100, 0x0F, ""}},
       true,
       0,
       gops(3, 3),
       "stream type 0x0F) that Blu-ray does not carry"},
      {"44.1 kHz AC-3",
       {{0x1011, 0x1B, ""}, {0x1100, 0x81, ""}},
       true,
       1,
       gops(3, 3),
       "sampled at 44100 Hz"},
      {"no PAT", {{0x1011, 0x1B, ""}}, false, 0, gops(3, 3), "holds no programme"},
      {"no IDR",
       {{0x1011, 0x1B, ""}},
       true,
       0,
       {{kStart, false}, {kStart + kFrame, false}},
       "no IDR picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    M2tsBuilder builder(c.streams);
    try {
      scan(builder.build(c.pictures, c.tables, c.ac3Fscod));
      ADD_FAILURE() << "not refused";
    } catch (const ClipScanError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
      EXPECT_EQ(std::string(error.what()).rfind("film.m2ts: ", 0), 0u) << error.what();
    }
  }
}

TEST(M2tsScan, RefusesAStreamOfPartPackets) {
  M2tsBuilder builder({{0x1011, 0x1B, ""}});
  testing::SyntheticM2ts m2ts = builder.build(gops(3, 3));
  m2ts.bytes.erase(m2ts.bytes.end() - 100, m2ts.bytes.end());
  EXPECT_THROW(scan(m2ts), ClipScanError);
}

}  // namespace
}  // namespace orvelane::disc
