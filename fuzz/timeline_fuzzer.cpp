// SPDX-License-Identifier: MIT
// A made-up recording from the fuzzer's bytes: pieces joined as they are, each with its streams'
// packets sent as a multiplexer sends them (the video ahead of the audio by up to 3 s), their
// clocks jumping at each join, forward or back, on a 33-bit clock that may wrap and that
// libavformat's wrap guess may move; lone glitches, packets read as stored that hold several
// frames, last packets of silence. The packets go through the film reader's clock unwrapping
// into its timeline, and the running time it gives is checked against what the generator knows:
// never below the pieces' spans summed, and above them by no more than the README allows (a
// glitch's own length and up to 10 s where its stream comes back; up to a second a piece where
// a packet read as stored is taken to last longer than it does).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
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
    std::int64_t ticks = (packet.startTicks % kWrap + kWrap) % kWrap;
    if (beforeTheWrap && ticks >= reference) ticks -= kWrap;
    if (!beforeTheWrap && ticks < reference) ticks += kWrap;
    const std::int64_t shift = unwrap.shiftFor(33, kTick, ticks);
    const std::int64_t at = ticks + shift;
    const std::int64_t orderUs = av_rescale_q(at, kTick, kMicrosecond);
    unwrap.saw(orderUs);
    if (show) {
      std::fprintf(stderr, "%6zu stream %zu piece %zu at %.6f s for %.6f s%s\n", i, packet.stream,
                   packet.piece, static_cast<double>(orderUs) / 1e6,
                   static_cast<double>(packet.trueTicks) / kTicksPerSecond,
                   packet.glitch ? " glitch" : "");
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
