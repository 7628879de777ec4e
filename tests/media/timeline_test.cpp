// SPDX-License-Identifier: MIT
#include "timeline.h"

#include <gtest/gtest.h>

#include <array>

#include <cstdint>
#include <limits>
#include <vector>

#include "chained_parts.h"
#include "frame_lengths.h"

namespace orvelane::media::plugin {
namespace {

constexpr std::int64_t kSecond = 1'000'000;

struct Packet {
  std::size_t stream;
  double orderSeconds;
  double startSeconds;
  double lengthSeconds;
  std::int64_t bytes = 0;  // 0: not known
};

struct Case {
  const char* what;
  std::vector<Packet> packets;
  double spanSeconds;
  bool joinable = true;  // and read without its parser
};

// Two streams of packets of a second, a second apart, from `from` to `to`; the second stream
// `behind` the first in the file.
std::vector<Packet> interleaved(double from, double to, double behind) {
  std::vector<Packet> packets;
  for (double t = from; t < to + behind; t += 1) {
    if (t < to) packets.push_back({0, t, t, 1});
    if (t - behind >= from) packets.push_back({1, t - behind, t - behind, 1});
  }
  return packets;
}

// The packets with a stream's left out after `from` and before `to`.
std::vector<Packet> paused(std::vector<Packet> packets, std::size_t stream, double from,
                           double to) {
  std::erase_if(packets, [&](const Packet& p) {
    return p.stream == stream && p.orderSeconds > from && p.orderSeconds < to;
  });
  return packets;
}

// The packet of a stream at `at` stamped `to` instead, as a reception glitch leaves it.
std::vector<Packet> glitched(std::vector<Packet> packets, std::size_t stream, double at,
                             double to) {
  for (Packet& p : packets)
    if (p.stream == stream && p.orderSeconds == at) p.orderSeconds = p.startSeconds = to;
  return packets;
}

// A stream's clock broken at `at`, as a remux by ffmpeg leaves it after a glitch: the packet there
// stamped `to`, every later one of the stream a tick after the one before.
std::vector<Packet> frozen(std::vector<Packet> packets, std::size_t stream, double at, double to) {
  constexpr double kTick = 1.0 / 90'000;
  double stamp = to - kTick;
  for (Packet& p : packets)
    if (p.stream == stream && p.orderSeconds >= at)
      p.orderSeconds = p.startSeconds = stamp += kTick;
  return packets;
}

// One stream's packets of a second each, from `from` to `to`.
std::vector<Packet> alone(double from, double to) {
  std::vector<Packet> packets;
  for (double t = from; t < to; t += 1)
    packets.push_back({0, t, t, 1});
  return packets;
}

std::vector<Packet> operator+(std::vector<Packet> a, const std::vector<Packet>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::int64_t us(double seconds) {
  return static_cast<std::int64_t>(seconds * kSecond);
}

TEST(Timeline, AddsUpTheRunsOfTimestampsOfFilmsCutTogether) {
  // Packets of a second each, a second apart, unless a case says otherwise.
  const std::vector<Case> cases = {
      {"no packet", {}, 0},
      {"one run: the union of the streams",
       {{0, 0, 0, 1}, {1, 0.5, 0.5, 1}, {0, 1, 1, 1}, {1, 1.5, 1.5, 1}, {1, 2.5, 2.5, 1}},
       3.5},
      {"times out of order by under a second: still one run",
       {{0, 0, 0, 1}, {0, 1.8, 1.8, 1}, {0, 1, 1, 1}, {0, 3, 3, 1}},
       4},
      {"a cut that both streams go through",
       {{0, 0, 0, 1},
        {1, 0, 0, 1},
        {0, 1, 1, 1},
        {1, 1, 1, 1},
        {0, 2, 2, 1},
        {1, 2, 2, 1},  // 3 s
        {0, 0, 0, 1},
        {1, 0, 0, 1},
        {1, 1, 1, 1},
        {0, 1, 1, 1}},  // 2 s
       5},
      {"audio that starts after a cut, ahead of the video's first packet after it",
       {{0, 0, 0, 1},
        {0, 1, 1, 1},
        {0, 2, 2, 1},
        {0, 3, 3, 1},  // 4 s
        {1, 0, 0, 1},
        {0, 0, 0, 1},
        {1, 1, 1, 1},
        {0, 1, 1, 1},
        {1, 2, 2, 1}},  // 3 s
       7},
      {"audio that starts later in one run, a little behind the video",
       {{0, 0, 0, 1}, {0, 1, 1, 1}, {0, 2, 2, 1}, {1, 1.5, 1.5, 1}, {0, 3, 3, 1}, {1, 2.5, 2.5, 1}},
       4},
      {"three pieces, the last without the audio",
       {{0, 0, 0, 1},
        {1, 0, 0, 1},
        {0, 1, 1, 1},
        {1, 1, 1, 1},
        {0, 2, 2, 1},
        {1, 2, 2, 1},
        {0, 0, 0, 1},
        {1, 0, 0, 1},
        {0, 1, 1, 1},
        {1, 1, 1, 1},
        {0, 2, 2, 1},
        {1, 2, 2, 1},
        {0, 0, 0, 1},
        {0, 1, 1, 1}},
       8},
      {"an unparsed packet that states the length of one of its frames",
       {{0, 0, 0, 1}, {0, 1, 1, 1}, {0, 2, 2, 0.1}},
       3},
      {"a step of more than a second is no packet's length",
       {{0, 0, 0, 0.5}, {0, 10, 10, 0.5}},
       11},
      {"the last unparsed packet of a steady stream ends where its bytes do",
       {{0, 0, 0, 0.1, 1000}, {0, 1, 1, 0.1, 1000}, {0, 2, 2, 0.1, 500}},
       2.5},
      {"a packet read with its parser lasts as long as it says",
       {{0, 0, 0, 1}, {0, 1, 1, 1}, {0, 2, 2, 0.1}},
       2.1,
       false},
      {"video sent three seconds ahead of its audio: one piece", interleaved(0, 30, 3), 30},
      {"the same joined to itself: two pieces", interleaved(0, 30, 3) + interleaved(0, 30, 3), 60},
      {"two recordings joined, the second's clock an hour later",
       interleaved(0, 60, 2) + interleaved(3600, 3660, 2), 120},
      {"audio that pauses for a minute while the video goes on: one piece",
       paused(interleaved(0, 62, 0), 1, 0, 61), 62},
      {"a clock that leaps with nothing else in the file: a join",
       {{0, 0, 0, 1}, {0, 1, 1, 1}, {0, 3600, 3600, 1}},
       3},
      {"one packet stamped an hour ahead, the others as they were: it counts for its own length",
       glitched(interleaved(0, 20, 0), 1, 10, 3610), 21},
      {"the same in a film of one stream", glitched(interleaved(0, 10, 0), 0, 5, 3605), 11},
      {"a stream whose first packet a glitch stamped an hour behind the others",
       glitched(interleaved(0, 20, 0), 1, 0, -3600), 21},
      {"and one stamped an hour ahead of them", glitched(interleaved(0, 20, 0), 1, 0, 3600), 21},
      {"two glitches of one stream in a row, each stamped its own way",
       glitched(glitched(interleaved(0, 20, 0), 1, 5, 3605), 1, 6, -3594), 22},
      {"a piece that ends at a join in frames of silence, read as stored: they may hold a step",
       {{0, 0, 0, 0.1, 1000},
        {0, 1, 1, 0.1, 1000},
        {0, 2, 2, 0.1, 10},
        {0, 0, 0, 0.1, 1000},
        {0, 1, 1, 0.1, 1000},
        {0, 2, 2, 0.1, 1000}},
       6},
      {"one stream joined to itself: two pieces, though its clock comes back to where it left",
       paused(interleaved(0, 10, 0) + interleaved(0, 10, 0), 1, -1, 11), 20},
      {"a glitch an hour ahead, and every later packet of its stream stamped a tick after it: "
       "measured by the packets' lengths from where the stream was",
       frozen(interleaved(0, 20, 0), 1, 10, 3610), 20},
      {"the same in a film of one stream", frozen(alone(0, 20), 0, 10, 3610), 20},
      {"a clock that stands still where it was, with no leap", frozen(alone(0, 20), 0, 10, 10), 20},
      {"packets of a second a second apart, then a few stamped together: no broken clock",
       alone(0, 10) + std::vector<Packet>{{0, 10, 10, 1}, {0, 10.01, 10.01, 1}, {0, 11, 11, 1}},
       12},
      {"a join whose first packets go on as they should: a join, told some packets later",
       alone(0, 10) + alone(3600, 3620), 30},
      {"a film that is no joinable stream is one piece, whatever its clock does",
       {{0, 100, 100, 1}, {0, 3600, 3600, 1}, {0, 0, 0, 1}},
       3601,
       false},
  };
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  Timeline extremes(true);
  extremes.add(0, -kMost, -kMost, kMost, true);
  extremes.add(0, kMost, kMost - 1, kMost, true);
  extremes.add(1, -kMost, -kMost, kMost, true);
  EXPECT_EQ(extremes.spanUs(), kMost) << "times at the ends of their range";

  for (const Case& c : cases) {
    Timeline timeline(c.joinable);
    for (const Packet& p : c.packets) {
      timeline.add(p.stream, us(p.orderSeconds), us(p.startSeconds),
                   us(p.startSeconds + p.lengthSeconds), c.joinable, p.bytes);
    }
    EXPECT_EQ(timeline.spanUs(), us(c.spanSeconds)) << c.what;
  }
}

// An unparsed packet's length is an estimate; its parser's end, read again at the file's end,
// stands where the lengths the packets state and the estimate allow.
TEST(Timeline, TheParsersEndOfTheLastPacketStandsWithinWhatThePacketsAllow) {
  const struct {
    double settledSeconds;
    double spanSeconds;
  } rows[] = {
      {1.5, 1.5},  // between the stated 1.1 and the estimated 2
      {5, 2},      // past the estimate
      {0.5, 1.1},  // before the end of what the packets state
  };
  for (const auto& row : rows) {
    Timeline timeline(true);
    timeline.add(0, 0, 0, us(1), true);
    timeline.add(0, us(1), us(1), us(1.1), true);  // states 0.1 s, estimated as the step: 1 s
    timeline.settleLastEnd(us(row.settledSeconds));
    EXPECT_EQ(timeline.spanUs(), us(row.spanSeconds)) << row.settledSeconds;
  }
  // A last packet of a few bytes, frames of silence: its bytes tell a hundredth of a second, and
  // the parser's end, nine tenths later, still stands within the step.
  Timeline silence(true);
  silence.add(0, 0, 0, us(0.1), true, 1000);
  silence.add(0, us(1), us(1), us(1.1), true, 10);
  silence.settleLastEnd(us(1.9));
  EXPECT_EQ(silence.spanUs(), us(1.9));
}

// A chained Ogg file's parts after the first, each timed in its own rate from its own header.
TEST(ChainedParts, TimesEachPartAfterTheFirstInItsOwnRate) {
  // FLAC's mapping header: STREAMINFO, its rate in 20 bits 27 bytes in (44.1 kHz here).
  std::vector<std::uint8_t> flacHeader(51, 0);
  const std::string mapping = std::string(
      "\x7f"
      "FLAC\x01\x00\x00\x01"
      "fLaC\x00\x00\x00\x22",
      17);
  std::copy(mapping.begin(), mapping.end(), flacHeader.begin());
  flacHeader[27] = 44100 >> 12;
  flacHeader[28] = (44100 >> 4) & 0xFF;
  flacHeader[29] = (44100 & 0x0F) << 4;
  const std::vector<std::uint8_t> comment = {0x84, 0, 0, 8, 1, 2, 3, 4};
  const std::vector<std::uint8_t> frame = {0xFF, 0xF8, 0x5A, 0x0C, 0x00, 0xD5};

  ChainedParts parts;
  EXPECT_FALSE(parts.timeOf(frame, 4608)) << "the first part is libavformat's to time";
  EXPECT_FALSE(parts.takeHeader(AV_CODEC_ID_FLAC, frame)) << "a frame is no header";
  EXPECT_TRUE(parts.takeHeader(AV_CODEC_ID_FLAC, flacHeader));
  EXPECT_TRUE(parts.takeHeader(AV_CODEC_ID_FLAC, comment)) << "a metadata block is a header";
  const auto first = parts.timeOf(frame, 4608);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->rate, 44100);
  EXPECT_EQ(first->startSamples, 0);
  EXPECT_EQ(first->lengthSamples, 4608);
  EXPECT_EQ(parts.timeOf(frame, 4608)->startSamples, 4608);
  // A length libavformat worked out below 0, read as 32 bits: as long as the packet before.
  const auto wrapped = parts.timeOf(frame, (std::int64_t{1} << 32) - 21082);
  EXPECT_EQ(wrapped->startSamples, 9216);
  EXPECT_EQ(wrapped->lengthSamples, 4608);

  // The next part starts from 0 again, at Opus's 48 kHz whatever it was made from.
  ChainedParts opus;
  const std::string head = "OpusHead\x01\x02\x38\x01\x44\xac\x00\x00";
  EXPECT_TRUE(opus.takeHeader(AV_CODEC_ID_OPUS,
                              {reinterpret_cast<const std::uint8_t*>(head.data()), head.size()}));
  const std::string tags = "OpusTags\x00\x00";
  EXPECT_TRUE(opus.takeHeader(AV_CODEC_ID_OPUS,
                              {reinterpret_cast<const std::uint8_t*>(tags.data()), tags.size()}));
  const auto packet = opus.timeOf(frame, 960);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->rate, 48000);
  EXPECT_EQ(packet->lengthSamples, 960);
}

// An audio packet that libavformat gives no length lasts as long as its frames say.
TEST(FrameLengths, APacketWithoutALengthLastsAsItsFramesSay) {
  AVFormatContext* format = avformat_alloc_context();
  ASSERT_NE(format, nullptr);
  AVStream* stream = avformat_new_stream(format, nullptr);
  ASSERT_NE(stream, nullptr);
  stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
  stream->time_base = {1, 90000};
  const auto lengthOf = [&](AVCodecID codec, int rate, std::vector<std::uint8_t> data) {
    stream->codecpar->codec_id = codec;
    stream->codecpar->sample_rate = rate;
    AVPacket packet{};
    packet.data = data.data();
    packet.size = static_cast<int>(data.size());
    return lengthWithoutDuration(*stream, packet);
  };
  // Two ADTS frames of 48 kHz, 9 bytes each; the stream itself states no rate.
  const std::vector<std::uint8_t> adts = {0xFF, 0xF1, 0x4C, 0x80, 0x01, 0x3F, 0xFC, 0, 0,
                                          0xFF, 0xF1, 0x4C, 0x80, 0x01, 0x3F, 0xFC, 0, 0};
  EXPECT_EQ(lengthOf(AV_CODEC_ID_AAC, 0, adts), 2 * 1920) << "two AAC frames of 1024 samples";
  // FLAC frames that the parser left in one packet, each told by its header's checksum.
  const std::vector<std::uint8_t> flac = {0xFF, 0xF8, 0x5A, 0x0C, 0x00, 0xD5, 1, 2, 3,
                                          0xFF, 0xF8, 0x5A, 0x0C, 0x01, 0xD2, 4, 5, 6,
                                          0xFF, 0xF8, 0x5A, 0x0C, 0x02, 0x00, 7, 8};
  EXPECT_EQ(lengthOf(AV_CODEC_ID_FLAC, 48000, flac), 2 * 4608 * 90000 / 48000)
      << "two frames of 4608 samples; the third header's checksum is wrong";
  // PCM: its bytes at the stream's rate.
  stream->codecpar->ch_layout.nb_channels = 2;
  EXPECT_EQ(lengthOf(AV_CODEC_ID_PCM_S16LE, 48000, std::vector<std::uint8_t>(19200)), 9000);
  avformat_free_context(format);
}

}  // namespace
}  // namespace orvelane::media::plugin
