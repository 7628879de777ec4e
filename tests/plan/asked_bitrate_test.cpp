// SPDX-License-Identifier: MIT
#include "orvelane/plan/asked_bitrate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvelane::plan {
namespace {

// Checks that the bitrate x264 was asked for is read back out of the settings text it leaves in a
// stream. One settings string is wrapped as an SEI, then edited, cut short, repeated or spread
// over transport packets, and each resulting byte buffer goes through the same search. What holds
// no usable bitrate must give an empty optional, not zero or a partial number.
const std::string kTwoPass =
    "x264 - core 164 r3095 baf4ee9 - H.264/MPEG-4 AVC codec - Copyleft 2003-2022 - "
    "http://www.videolan.org/x264.html - options: cabac=1 ref=3 deblock=1:0:0 analyse=0x3:0x113 "
    "me=hex subme=7 psy=1 psy_rd=1.00:0.00 mixed_ref=1 me_range=16 chroma_me=1 trellis=1 8x8dct=1 "
    "threads=4 lookahead_threads=1 bframes=3 b_pyramid=2 keyint=250 rc=2pass mbtree=1 "
    "bitrate=30538 ratetol=1.0 qcomp=0.60 qpmin=0 qpmax=69 qpstep=4 cplxblur=20.0 qblur=0.5 "
    "vbv_maxrate=40000 vbv_bufsize=30000 nal_hrd=none ip_ratio=1.40 aq=1:1.00";

std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

// The SEI's text as it sits in a file: after a NAL header and the payload's UUID, ended by NUL.
std::vector<std::uint8_t> seiWith(const std::string& settings) {
  // A start code, NAL type 6 (SEI), payload type 5 (unregistered user data) and a size in two
  // bytes, then the 16 UUID bytes.
  std::vector<std::uint8_t> bytes{0x00, 0x00, 0x00, 0x01, 0x06, 0x05, 0xff, 0xd3};
  for (int i = 0; i < 16; ++i)
    bytes.push_back(static_cast<std::uint8_t>(0xdc + i));
  bytes.insert(bytes.end(), settings.begin(), settings.end());
  bytes.insert(bytes.end(), {0x00, 0x80, 0x00, 0x00, 0x01, 0x65, 0x88, 0x84});
  return bytes;
}

// The bytes cut into transport stream packets of one PID, each 188 bytes (or 192, with an
// arrival stamp), a packet of another PID between each two.
std::vector<std::uint8_t> transportStream(const std::vector<std::uint8_t>& payload,
                                          std::size_t size) {
  std::vector<std::uint8_t> out;
  const auto packet = [&](int pid, std::span<const std::uint8_t> data) {
    if (size == 192) out.insert(out.end(), {0x12, 0x34, 0x56, 0x78});
    out.insert(out.end(), {0x47, static_cast<std::uint8_t>(pid >> 8),
                           static_cast<std::uint8_t>(pid & 0xff), 0x10});
    std::vector<std::uint8_t> body(data.begin(), data.end());
    // The last piece is shorter than a packet's payload, so 0xff fills it up to 184; with the 4
    // header bytes that makes 188.
    body.resize(184, 0xff);
    out.insert(out.end(), body.begin(), body.end());
  };
  for (std::size_t at = 0; at < payload.size(); at += 184) {
    const std::size_t n = std::min<std::size_t>(184, payload.size() - at);
    // The 534-byte SEI is cut into 184, 184 and 166 bytes. The b of bitrate=30538 ends the second
    // packet and the rest opens the third, so the number is found only if headers and the other
    // PID's packet are left out.
    packet(0x1011, std::span(payload).subspan(at, n));
    const std::vector<std::uint8_t> audio(184, 'x');
    packet(0x1100, audio);
  }
  return out;
}

TEST(AskedBitrate, X264sSettingsSayTheBitrateItWasAskedFor) {
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<std::int64_t> kbps;
  };
  std::string crf = kTwoPass;
  // Were the text sought absent, find would give npos and replace would throw, so an edit can't
  // silently do nothing.
  crf.replace(crf.find("rc=2pass"), 8, "rc=crf");
  crf.replace(crf.find("bitrate=30538"), 13, "crf=23.0");
  std::string abr = kTwoPass;
  abr.replace(abr.find("rc=2pass"), 8, "rc=abr");
  const std::vector<std::uint8_t> sei = seiWith(kTwoPass);
  std::vector<std::uint8_t> cut = sei;
  // Half is 267 bytes, while bitrate= starts at byte 367.
  cut.resize(sei.size() / 2);
  // The search must go on past a settings string that lacks a bitrate.
  std::vector<std::uint8_t> twice = seiWith("x264 - core 164 - options: rc=2pass");
  twice.insert(twice.end(), sei.begin(), sei.end());
  const Row rows[] = {
      {"a two-pass encode's SEI", sei, 30538},
      {"an ABR encode's", seiWith(abr), 30538},
      {"a constant-quality encode gives none", seiWith(crf), std::nullopt},
      {"the settings cut off before the bitrate", cut, std::nullopt},
      {"a first string without a bitrate, then the settings", twice, 30538},
      {"in a TS, cut by packets and another stream's", transportStream(sei, 188), 30538},
      {"in an M2TS, with arrival stamps", transportStream(sei, 192), 30538},
      {"no settings", bytesOf("just some bytes bitrate=1234"), std::nullopt},
      {"a bitrate of too many digits",
       seiWith("x264 - core 1 - options: rc=2pass "
               "bitrate=12345678901234567890 x=1"),
       std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(x264AskedKbps(row.bytes), row.kbps);
  }
}

TEST(AskedBitrate, AFileThatIsNotThereSaysNothing) {
  // A file that can't be opened gives an empty result, not an exception.
  EXPECT_EQ(askedKbpsOfFile("/nonexistent/film.mkv"), std::nullopt);
}

}  // namespace
}  // namespace orvelane::plan
