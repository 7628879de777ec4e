// SPDX-License-Identifier: MIT
#include "orvelane/encoder/ffmpeg_warnings.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace orvelane::encoder {
namespace {

using Kind = FfmpegWarnings::Kind;

// Lines as ffmpeg 5.1 prints them at "-loglevel repeat+level+warning".
TEST(FfmpegWarnings, EachLineIsCountedByItsKind) {
  struct Row {
    const char* line;
    Kind kind;
    bool unplayable;
  };
  const Row rows[] = {
      {"[dvd @ 0x55d0c8a2c340] [error] buffer underflow st=0 stream_index=0", Kind::BufferUnderflow,
       true},
      {"[mpeg2video @ 0x55d0c8a31c00] [error] rc buffer underflow", Kind::RateControlUnderflow,
       true},
      {"[dvd @ 0x5600] [error] packet too large, ignoring buffer limits to mux it",
       Kind::PacketTooLarge, true},
      {"[mp4 @ 0x5600] [warning] Non-monotonous DTS in output stream 0:1; previous: 1024, current: "
       "512; changing to 1025. This may result in incorrect timestamps in the output file.",
       Kind::NonMonotonicDts, true},
      {"[matroska @ 0x5600] [error] Application provided invalid, non monotonically increasing "
       "dts to muxer in stream 0: 3600 >= 3600",
       Kind::NonMonotonicDts, true},
      {"[mpegts @ 0x5600] [warning] dts < pcr, TS is invalid", Kind::DtsBeforePcr, false},
      {"[libx264 @ 0x5628] [warning] Error: 2pass curve failed to converge", Kind::RateControl,
       false},
      {"[aac @ 0x5600] [warning] Estimating duration from bitrate, this may be inaccurate",
       Kind::Other, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    FfmpegWarnings warnings;
    warnings.count(row.line);
    EXPECT_EQ(warnings.of(row.kind), 1);
    EXPECT_EQ(warnings.unplayable(), row.unplayable);
    EXPECT_FALSE(warnings.empty());
  }
  // Blank lines, and those that go on from the warning before them, are not counted again.
  FfmpegWarnings blank;
  blank.count("");
  blank.count("  \r");
  blank.count(
      "[libx264 @ 0x5628] [warning] target: 2763.00 kbit/s, expected: 2377.31 kbit/s, "
      "avg QP: 0.0574");
  blank.count("[libx264 @ 0x5628] [warning] try reducing target bitrate");
  blank.count(
      "[mpeg2video @ 0x5600] [error] max bitrate possibly too small or try trellis with "
      "large lmax or increase qmax");
  EXPECT_TRUE(blank.empty());
  EXPECT_FALSE(blank.unplayable());
  EXPECT_EQ(blank.summaryText(), "");
}

TEST(FfmpegWarnings, TheCountsAreSaidKindByKind) {
  FfmpegWarnings first, second;
  for (int i = 0; i < 3; ++i)
    first.count("[dvd @ 0x1] [error] buffer underflow st=0 stream_index=0");
  first.count("[mpeg2video @ 0x2] [error] rc buffer underflow");
  second.count("[mpegts @ 0x3] [warning] dts < pcr, TS is invalid");
  second.count("[mpegts @ 0x3] [warning] something else");
  second.count("[mpegts @ 0x3] [warning] and another");
  EXPECT_EQ(first.unplayableText(), "3 buffer underflows, 1 rc buffer underflow");
  EXPECT_EQ(second.unplayableText(), "");
  EXPECT_EQ(second.summaryText(), "1 \"dts < pcr\", 2 other warnings");
  first.add(second);
  EXPECT_EQ(first.summaryText(),
            "3 buffer underflows, 1 rc buffer underflow, 1 \"dts < pcr\", 2 other warnings");
}

TEST(FfmpegWarnings, TheFirstOtherWarningIsKeptAsItSays) {
  struct Case {
    std::vector<std::string_view> lines;
    std::string_view first;
  };
  const Case cases[] = {
      {{"[mp4 @ 0x55d0c8] [warning] track 1: codec frame size is not set\r",
        "[mp4 @ 0x55d0c8] [warning] another"},
       "mp4: track 1: codec frame size is not set"},
      {{"[dvd @ 0x1] [error] buffer underflow st=0", "[warning] Guessed Channel Layout"},
       "Guessed Channel Layout"},
      {{"[mpegts @ 0x3] [warning] dts < pcr, TS is invalid"}, ""},
  };
  for (const Case& c : cases) {
    FfmpegWarnings warnings;
    for (std::string_view line : c.lines)
      warnings.count(line);
    EXPECT_EQ(warnings.firstOther(), c.first) << c.lines.front();
  }
  FfmpegWarnings none, some;
  some.count("[mp4 @ 0x1] [warning] first");
  none.add(some);
  EXPECT_EQ(none.firstOther(), "mp4: first");
}

}  // namespace
}  // namespace orvelane::encoder
