// SPDX-License-Identifier: MIT
// A made-up recording from the fuzzer's bytes: pieces joined as they are, each with its streams'
// packets sent as a multiplexer sends them (the video ahead of the audio by up to 3 s), their
// clocks jumping at each join, forward or back, on a 33-bit clock that may wrap and that
// libavformat's wrap guess may move; lone glitches, packets read as stored that hold several
// frames, last packets of silence. The packets go through the film reader's clock unwrapping
// into its timeline, and the running time it gives is checked against what the generator knows:
// never below the pieces' spans summed, and above them by no more than the README allows (a
// glitch's own length and up to 10 s where its stream comes back; up to a second a piece where
// a packet read as stored is taken to last longer than it does). A glitch an hour ahead may
// leave its stream's clock frozen, every later packet of it stamped a tick after the one before,
// as a remux by ffmpeg does. Or: a chained Ogg file, parts at their own sample rates each
// counting from 0, timed through the reader's chained parts; each part counts once, within a
// second.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "chained_parts.h"
#include "clock_unwrap.h"
#include "fuzz_input.h"
#include "timeline.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

using namespace orvelane::media::plugin;
using orvelane::fuzz::FuzzInput;

constexpr std::int64_t kTicksPerSecond = 90'000;
constexpr std::int64_t kWrap = std::int64_t{1} << 33;
constexpr AVRational kTick{1, kTicksPerSecond};
constexpr AVRational kMicrosecond{1, 1'000'000};
constexpr std::uint8_t kGlitch = 0xA7;
// Packets between two glitches, at the least: in the file, and of the glitching stream.
constexpr std::size_t kLoneGlitch = 16;

struct Packet {
  std::size_t stream;
  std::int64_t startTicks;   // on the recording's clock, before it is written modulo 2^33
  std::int64_t statedTicks;  // the length it states: one frame
  std::int64_t trueTicks;    // the frames it holds
  std::int64_t bytes;
  double sentAt;  // its place in the file
  std::size_t piece;
  bool glitch = false;
  std::int64_t glitchTicks = 0;  // how far off a glitch stamps it
  bool freezes = false;          // a glitch after which its stream's clock stands still
};

// A stream's frame: video at 25 frames a second, audio at AAC's, MP2's or AC-3's.
constexpr std::int64_t kFrameTicks[] = {3600, 1920, 2160, 2880};

void check(bool condition, const char* what, double seconds, double bound) {
  if (condition) return;
  std::fprintf(stderr, "timeline fuzzer: %s (%.6f s, bound %.6f s)\n", what, seconds, bound);
  std::abort();
}

std::int64_t seconds(FuzzInput& in, int most) {
  return (1 + in.below(most)) * kTicksPerSecond;
}

// A chained Ogg file of one audio stream: each part at its own rate, its packets stamped in its
// own samples from 0, as libavformat gives them, the first part's in the stream's time base.
// Each part after the first starts with its header (FLAC's STREAMINFO, or Opus's OpusHead),
// and its last packet may state a length that libavformat worked out below 0.
int chainedOgg(FuzzInput& in) {
  constexpr int kRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000};
  constexpr std::int64_t kFrames[] = {576, 1152, 4096, 4608};
  const bool opus = in.below(2) == 0;
  const std::size_t parts = 1 + static_cast<std::size_t>(in.below(5));
  Timeline timeline(true);
  ChainedParts chained;
  double truth = 0;
  int firstRate = 0;
  const bool show = std::getenv("TIMELINE_FUZZER_SHOW") != nullptr;
  for (std::size_t part = 0; part < parts; ++part) {
    const int rate = opus ? 48'000 : kRates[in.below(9)];
    if (part == 0) firstRate = rate;
    std::vector<std::uint8_t> header;
    if (opus) {
      const char head[] = "OpusHead\x01\x02";
      header.assign(head, head + sizeof head - 1);
    } else {
      header.assign(42, 0);
      const char mapping[] =
          "\x7f"
          "FLAC\x01\x00\x00\x01"
          "fLaC\x00\x00\x00\x22";
      std::copy(mapping, mapping + 17, header.begin());
      header[27] = static_cast<std::uint8_t>(rate >> 12);
      header[28] = static_cast<std::uint8_t>(rate >> 4);
      header[29] = static_cast<std::uint8_t>((rate & 0x0F) << 4);
    }
    if (part > 0) chained.takeHeader(opus ? AV_CODEC_ID_OPUS : AV_CODEC_ID_FLAC, header);
    // Parts last seconds, as recorded radio's and audio books' do.
    const std::int64_t samples = (2 + in.below(60)) * rate + in.below(rate);
    const std::int64_t frame = opus ? 960 : kFrames[in.below(4)];
    const std::uint8_t frameBytes[] = {0xFF, 0xF8, 0, 0};
    for (std::int64_t at = 0; at < samples; at += frame) {
      std::int64_t stated = std::min(frame, samples - at);
      const bool last = at + frame >= samples;
      if (part > 0 && last && in.below(4) == 0) stated = (std::int64_t{1} << 32) - in.below(30000);
      std::int64_t startUs = 0, endUs = 0;
      if (const auto time = chained.timeOf(frameBytes, stated)) {
        startUs = av_rescale(time->startSamples, 1'000'000, time->rate);
        endUs = av_rescale_rnd(time->startSamples + time->lengthSamples, 1'000'000, time->rate,
                               AV_ROUND_UP);
      } else {
        // libavformat's: the part's samples in the first part's time base.
        startUs = av_rescale(at, 1'000'000, firstRate);
        endUs = av_rescale_rnd(at + (stated < (std::int64_t{1} << 31) ? stated : 0), 1'000'000,
                               firstRate, AV_ROUND_UP);
      }
      timeline.add(0, startUs, startUs, endUs, false, 100);
    }
    const double length = static_cast<double>(samples) / rate;
    if (show) std::fprintf(stderr, "part %zu: %d Hz, %.6f s\n", part, rate, length);
    truth += length;
  }
  const double read = static_cast<double>(timeline.spanUs()) / 1e6;
  const double allowance = static_cast<double>(parts);
  check(read >= truth - 1e-5, "a chained part is short", read, truth);
  check(read <= truth + allowance + 1e-5, "the chained parts run too long", read,
        truth + allowance);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  if (in.below(8) == 7) return chainedOgg(in);
  const std::size_t streams = 1 + static_cast<std::size_t>(in.below(3));
  const std::size_t pieces = 1 + static_cast<std::size_t>(in.below(4));
  // Where the first piece's clock starts: anywhere, the wrap's last minute included.
  std::int64_t clock = in.below(2) == 0 ? kWrap - in.below(120) * kTicksPerSecond / 2
                                        : (static_cast<std::int64_t>(in.byte()) << 25);
  std::vector<Packet> packets;
  std::vector<double> spans(pieces, 0);  // each piece's packets, glitches left out
  double allowance = 0;                  // what the rules may add above the spans
  double sentFrom = 0;
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    if (piece > 0) {
      // A join: the clock leaps forward past 10 s, or jumps back as far, so that the streams
      // sent seconds apart are not on both sides of the jump at once.
      const std::int64_t jump = 11 * kTicksPerSecond + in.below(200) * kTicksPerSecond * 60;
      clock += in.below(2) == 0 ? jump : -jump;
    }
    const int videoAhead = in.below(4);  // seconds the first stream is sent ahead
    // A piece runs longer than its video is sent ahead, and then some, as recordings do: a join
    // is told from interleave by the streams going through it within a few seconds.
    const std::int64_t length =
        seconds(in, 40) + 2 * videoAhead * kTicksPerSecond + kTicksPerSecond;
    std::int64_t pieceEnd = clock + length;
    for (std::size_t stream = 0; stream < streams; ++stream) {
      const std::int64_t frame = kFrameTicks[stream == 0 ? 0 : 1 + in.below(3)];
      std::int64_t at = clock + in.below(5) * kTicksPerSecond / 10;
      const int framesAPacket = 1 + in.below(8);
      while (at < clock + length) {
        // A multiplexer fills each packet to the same number of frames; the last of a piece may
        // hold fewer.
        const std::int64_t left = (clock + length - at + frame - 1) / frame;
        const int frames = static_cast<int>(std::min<std::int64_t>(framesAPacket, left));
        // Frames of silence at the end take a few bytes each.
        const bool silent =
            at + frames * frame >= clock + length - kTicksPerSecond / 2 && in.below(2) == 0;
        Packet packet{stream, at, frame, frames * frame, frames * (silent ? 6 : 300), 0, piece};
        packet.sentAt = sentFrom + static_cast<double>(at - clock) / kTicksPerSecond -
                        (stream == 0 ? static_cast<double>(videoAhead) : 0);
        // A reception glitch: one packet stamped an hour or more off, now and then (never once
        // the fuzzer's bytes have run out, which read as zeros).
        if (in.byte() == kGlitch) {
          packet.glitch = true;
          packet.glitchTicks =
              (in.below(2) == 0 ? 1 : -1) * (3600 + in.below(100)) * kTicksPerSecond;
          // A remux by ffmpeg stamps every later packet of an audio stream a tick after the one
          // before it, from a glitch ahead on: in the film's last piece, with video beside it.
          packet.freezes =
              packet.glitchTicks > 0 && stream > 0 && piece + 1 == pieces && in.below(2) == 0;
        }
        pieceEnd = std::max(pieceEnd, at + packet.trueTicks);
        packets.push_back(packet);
        at += frames * frame;
      }
    }
    allowance += 1;
    clock = pieceEnd;
    sentFrom += static_cast<double>(length) / kTicksPerSecond + 10;
  }
  std::stable_sort(packets.begin(), packets.end(),
                   [](const Packet& a, const Packet& b) { return a.sentAt < b.sentAt; });
  if (packets.empty()) return 0;
  // The film's first packet is where its time starts: a glitch there is a piece of its own, which
  // nothing can tell from a join. Glitches are lone ones: packets of several streams stamped
  // alike in a row would be a piece of a recording.
  packets.front().glitch = false;
  std::size_t sinceGlitch = kLoneGlitch;
  std::vector<std::size_t> streamSinceGlitch(streams, kLoneGlitch);
  for (Packet& packet : packets) {
    std::size_t& own = streamSinceGlitch[packet.stream];
    if (packet.glitch && (sinceGlitch < kLoneGlitch || own < kLoneGlitch)) packet.glitch = false;
    sinceGlitch = packet.glitch ? 0 : sinceGlitch + 1;
    own = packet.glitch ? 0 : own + 1;
  }
  // Each piece's span, its glitches left out: they count for their own length, and where their
  // stream comes back up to 10 s after it left, for that gap too. A glitch that lands in or near
  // a piece's time, on the 33-bit clock, is a packet of that piece to anyone: it is left out.
  std::vector<std::int64_t> starts(pieces, INT64_MAX), ends(pieces, INT64_MIN);
  for (const Packet& packet : packets) {
    starts[packet.piece] = std::min(starts[packet.piece], packet.startTicks);
    ends[packet.piece] = std::max(ends[packet.piece], packet.startTicks + packet.trueTicks);
  }
  const auto nearAPiece = [&](std::int64_t ticks) {
    constexpr std::int64_t kMargin = 30 * kTicksPerSecond;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      const std::int64_t into = ((ticks - starts[piece]) % kWrap + kWrap) % kWrap;
      if (into <= ends[piece] - starts[piece] + kMargin || into >= kWrap - kMargin) return true;
    }
    return false;
  };
  for (Packet& packet : packets)
    if (packet.glitch && nearAPiece(packet.startTicks + packet.glitchTicks)) packet.glitch = false;
  // A glitch that freezes its stream's clock is that stream's last.
  // Its stream's packets before it in its piece tell where the stream was and what a packet
  // holds: it follows a few of them. Its stream ends in sound, so that its bytes tell its last
  // packets' lengths too.
  std::optional<std::size_t> frozen;
  std::size_t frozenFrom = 0;  // the glitch's packet
  std::vector<std::size_t> before(streams, 0);
  for (std::size_t i = 0; i < packets.size(); ++i) {
    Packet& packet = packets[i];
    if (frozen && packet.stream == *frozen) {
      packet.glitch = false;
      packet.bytes =
          std::max<std::int64_t>(packet.bytes, packet.trueTicks / packet.statedTicks * 300);
    } else if (packet.glitch && packet.freezes && !frozen && before[packet.stream] >= kLoneGlitch) {
      frozen = packet.stream;
      frozenFrom = i;
    }
    before[packet.stream] = packet.piece + 1 == pieces ? before[packet.stream] + 1 : 0;
  }
  std::fill(starts.begin(), starts.end(), INT64_MAX);
  std::fill(ends.begin(), ends.end(), INT64_MIN);
  for (Packet& packet : packets) {
    if (packet.glitch) {
      packet.startTicks += packet.glitchTicks;
      allowance += static_cast<double>(packet.trueTicks) / kTicksPerSecond + 10;
      continue;
    }
    starts[packet.piece] = std::min(starts[packet.piece], packet.startTicks);
    ends[packet.piece] = std::max(ends[packet.piece], packet.startTicks + packet.trueTicks);
  }
  for (std::size_t piece = 0; piece < pieces; ++piece)
    if (ends[piece] > starts[piece])
      spans[piece] = static_cast<double>(ends[piece] - starts[piece]) / kTicksPerSecond;
  // Stamped as written: after a glitch that freezes its stream's clock, every later packet of
  // that stream a tick or two after the one before (the first may follow by the glitch's length,
  // where the multiplexer put the two in one PES), glitches no more.
  std::vector<std::int64_t> stamps;
  std::optional<std::int64_t> frozenAt;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    const Packet& packet = packets[i];
    if (frozenAt && packet.stream == *frozen) {
      *frozenAt += 1 + in.below(2);
      stamps.push_back(*frozenAt);
      continue;
    }
    stamps.push_back(packet.startTicks);
    if (frozen && i == frozenFrom)
      frozenAt = packet.startTicks + (in.below(2) == 0 ? packet.statedTicks : 0);
  }

  // Written modulo 2^33; then libavformat's guess from the first timestamp read, which moves
  // one side of it by 2^33.
  const std::int64_t first = (packets.front().startTicks % kWrap + kWrap) % kWrap;
  const std::int64_t reference = first - 60 * kTicksPerSecond;
  const bool beforeTheWrap = first >= kWrap - 60 * kTicksPerSecond;
  // TIMELINE_FUZZER_SHOW=1 lists the recording, to see what a finding is made of.
  const bool show = std::getenv("TIMELINE_FUZZER_SHOW") != nullptr;
  if (show) {
    for (std::size_t piece = 0; piece < pieces; ++piece)
      std::fprintf(stderr, "piece %zu: %.6f s\n", piece, spans[piece]);
  }
  Timeline timeline(true);
  ClockUnwrap unwrap;
  std::int64_t lastEndUs = INT64_MIN;
  // The parser reads the file's last packets again, each stream's last one at least, glitches
  // aside: the last 16 MiB of a file hold far more than a multiplexer sends one stream ahead of
  // another.
  std::size_t tail = packets.size() - 1 -
                     static_cast<std::size_t>(
                         in.below(static_cast<int>(std::min<std::size_t>(packets.size(), 200))));
  for (std::size_t stream = 0; stream < streams; ++stream) {
    for (std::size_t i = packets.size(); i-- > 0;) {
      if (packets[i].stream == stream && !packets[i].glitch) {
        tail = std::min(tail, i);
        break;
      }
    }
  }
  for (std::size_t i = 0; i < packets.size(); ++i) {
    const Packet& packet = packets[i];
    std::int64_t ticks = (stamps[i] % kWrap + kWrap) % kWrap;
    if (beforeTheWrap && ticks >= reference) ticks -= kWrap;
    if (!beforeTheWrap && ticks < reference) ticks += kWrap;
    const std::int64_t shift = unwrap.shiftFor(33, kTick, ticks);
    const std::int64_t at = ticks + shift;
    const std::int64_t orderUs = av_rescale_q(at, kTick, kMicrosecond);
    unwrap.saw(orderUs);
    if (show) {
      std::fprintf(stderr, "%6zu stream %zu piece %zu at %.6f s for %.6f s%s%s\n", i, packet.stream,
                   packet.piece, static_cast<double>(orderUs) / 1e6,
                   static_cast<double>(packet.trueTicks) / kTicksPerSecond,
                   packet.glitch ? " glitch" : "",
                   frozen && packet.stream == *frozen && i >= frozenFrom ? " frozen" : "");
    }
    timeline.add(packet.stream, orderUs, orderUs,
                 av_rescale_q_rnd(at + packet.statedTicks, kTick, kMicrosecond, AV_ROUND_UP), true,
                 packet.bytes);
    // The parser's end, read again over the file's last packets.
    if (i >= tail)
      lastEndUs = std::max(
          lastEndUs, av_rescale_q_rnd(at + packet.trueTicks, kTick, kMicrosecond, AV_ROUND_UP));
  }
  if (lastEndUs != INT64_MIN) timeline.settleLastEnd(lastEndUs);

  double truth = 0;
  for (const double span : spans)
    truth += span;
  const double read = static_cast<double>(timeline.spanUs()) / 1e6;
  check(read >= truth - 1e-5, "the running time is below the pieces' spans summed", read, truth);
  check(read <= truth + allowance + 1e-5, "the running time is too far above the pieces' spans",
        read, truth + allowance);
  return 0;
}
