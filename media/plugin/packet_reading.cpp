// SPDX-License-Identifier: MIT
#include "packet_reading.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

#include "chained_parts.h"
#include "clock_unwrap.h"
#include "frame_lengths.h"
#include "timeline.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace orvelane::media::plugin {

namespace {

// AV_TIME_BASE_Q, which is a C compound literal.
constexpr AVRational kMicrosecond{1, AV_TIME_BASE};

// How long a packet lasts, in its stream's time base: as libavformat gives it, else as its
// frames or bytes tell.
std::int64_t lengthOf(const AVStream& stream, const AVPacket& packet) {
  if (packet.duration > 0) return packet.duration;
  return lengthWithoutDuration(stream, packet);
}

// Where a packet that lasts `length` ends, in microseconds, rounded up.
std::int64_t endOf(const AVStream& stream, std::int64_t at, std::int64_t length) {
  const std::int64_t end = at > kLatest - length ? kLatest : at + length;
  return av_rescale_q_rnd(end, stream.time_base, kMicrosecond,
                          static_cast<AVRounding>(AV_ROUND_UP | AV_ROUND_PASS_MINMAX));
}

bool isSubtitle(const AVStream& stream) {
  return stream.codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
}

bool isEncoded(const AVStream& stream) {
  const AVMediaType type = stream.codecpar->codec_type;
  if ((stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) return false;  // cover art
  return type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
}

// A stream of a program or transport stream that libavformat has yet to identify by probing its
// packets (AC-3 sent as private data without its descriptor): it may turn out to be audio.
bool isUnidentified(const FilmFile& film, const AVStream& stream) {
  const AVCodecParameters& codec = *stream.codecpar;
  return film.isJoinable() &&
         (codec.codec_type == AVMEDIA_TYPE_UNKNOWN || codec.codec_id == AV_CODEC_ID_NONE ||
          (codec.codec_type == AVMEDIA_TYPE_DATA && codec.codec_id == AV_CODEC_ID_BIN_DATA));
}

void freePacket(AVPacket* packet) {
  av_packet_free(&packet);
}

using OwnedPacket = std::unique_ptr<AVPacket, void (*)(AVPacket*)>;

OwnedPacket newPacket() {
  return {av_packet_alloc(), freePacket};
}

// When a packet is played, in its stream's time base: nothing for one without a time, or one
// that an edit list leaves out.
std::optional<std::int64_t> playedAt(const AVPacket& packet) {
  const std::int64_t at = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
  if (at == AV_NOPTS_VALUE || (packet.flags & AV_PKT_FLAG_DISCARD) != 0) return std::nullopt;
  return at;
}

// When a packet starts, ends and is decoded, and when it is played, in microseconds.
struct Times {
  std::int64_t startUs, endUs, orderUs, playedUs;
};

Times timesOf(const PartTime& part) {
  const AVRational base{1, part.rate};
  const std::int64_t startUs = av_rescale_q(part.startSamples, base, kMicrosecond);
  const std::int64_t endUs =
      av_rescale_q_rnd(part.startSamples + part.lengthSamples, base, kMicrosecond, AV_ROUND_UP);
  return {startUs, endUs, startUs, startUs};
}

// The order packets are decoded in: their decoding time, else when they are played.
std::int64_t orderOf(const AVPacket& packet, std::int64_t at) {
  return packet.dts != AV_NOPTS_VALUE ? packet.dts : at;
}

// How an audio stream's packets have gone so far: the time and bytes of those with a length, and
// where the last one ended, in the stream's time base.
struct Flow {
  double us = 0;
  double bytes = 0;
  std::optional<std::int64_t> lastEnd;
};

// A packet's times as libavformat gives them, on the clock as unwrapped. An audio packet without
// a time (frames that another file's header was joined onto, in raw FLAC) follows the one before
// it, for as long as its bytes last at its stream's rate. Nothing for a packet that has no time.
std::optional<Times> timesOfStored(const AVStream& stream, const AVPacket& packet,
                                   std::vector<Flow>& flows, ClockUnwrap& unwrap) {
  const AVRational base = stream.time_base;
  const bool audio = stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
  if (static_cast<std::size_t>(packet.stream_index) >= flows.size())
    flows.resize(static_cast<std::size_t>(packet.stream_index) + 1);
  Flow& flow = flows[static_cast<std::size_t>(packet.stream_index)];
  std::optional<std::int64_t> played = playedAt(packet);
  std::int64_t length = lengthOf(stream, packet);
  if (!played && audio && flow.lastEnd && flow.bytes > 0 &&
      (packet.flags & AV_PKT_FLAG_DISCARD) == 0) {
    played = flow.lastEnd;
    length = lengthWithoutDuration(stream, packet);
    if (length <= 0) {
      const double us = static_cast<double>(packet.size) * flow.us / flow.bytes;
      length = av_rescale_q(static_cast<std::int64_t>(us), kMicrosecond, base);
    }
  } else if (played && audio && length > 0) {
    flow.us += static_cast<double>(av_rescale_q(length, base, kMicrosecond));
    flow.bytes += packet.size;
  }
  if (!played) return std::nullopt;
  const std::int64_t order = packet.dts != AV_NOPTS_VALUE ? packet.dts : *played;
  const std::int64_t shift = unwrap.shiftFor(stream.pts_wrap_bits, base, order);
  const std::int64_t at = *played + shift;
  flow.lastEnd = audio && length > 0 && *played < kLatest - length
                     ? std::optional<std::int64_t>(*played + length)
                     : std::nullopt;
  return Times{av_rescale_q_rnd(at, base, kMicrosecond, AV_ROUND_DOWN), endOf(stream, at, length),
               av_rescale_q(order + shift, base, kMicrosecond),
               av_rescale_q(at, base, kMicrosecond)};
}

// Where the last packet of the file's last stretch ends, as the streams' parsers give it: the
// packets read unparsed state the length of one frame where they hold several.
std::optional<std::int64_t> parsedEnd(FilmFile& film, ClockUnwrap unwrap) {
  // Well past how far a multiplexer sends one stream ahead of another.
  constexpr std::int64_t kTailBytes = 16 * 1024 * 1024;
  AVFormatContext& format = film.format();
  const std::int64_t size = avio_size(&film.io());
  if (size <= 0) return std::nullopt;
  format.flags &= ~AVFMT_FLAG_NOPARSE;
  const std::int64_t from = std::max<std::int64_t>(0, size - kTailBytes);
  if (av_seek_frame(&format, -1, from, AVSEEK_FLAG_BYTE) < 0) return std::nullopt;
  const OwnedPacket owned = newPacket();
  AVPacket* packet = owned.get();
  if (packet == nullptr) return std::nullopt;
  std::optional<std::int64_t> end;
  int code = 0;
  while ((code = av_read_frame(&format, packet)) >= 0) {
    const AVStream& stream = *format.streams[packet->stream_index];
    if (const auto at = playedAt(*packet); at && isEncoded(stream)) {
      const std::int64_t order = orderOf(*packet, *at);
      const std::int64_t shift = unwrap.shiftFor(stream.pts_wrap_bits, stream.time_base, order);
      end =
          std::max(end.value_or(kEarliest), endOf(stream, *at + shift, lengthOf(stream, *packet)));
      unwrap.saw(av_rescale_q(order + shift, stream.time_base, kMicrosecond));
    }
    av_packet_unref(packet);
  }
  return code == AVERROR_EOF ? end : std::nullopt;
}

}  // namespace

// Reads every packet once: the audio streams' bytes, and the time the packets of the streams
// that are encoded span. Audio that shows itself on the way, in a stream that first appears or
// one that probing identifies, is counted when newAudio is asked for.
Measured measure(FilmFile& film, const std::vector<int>& knownAudio,
                 const std::vector<int>& toMeasure, bool newAudio, Cancellation& cancellation,
                 Split split) {
  AVFormatContext& format = film.format();
  Measured out;
  std::vector<bool> counted;
  std::vector<bool> hadPackets;
  // Streams that show themselves on the way get their room when their first packet comes.
  const auto makeRoom = [&] {
    counted.resize(format.nb_streams, false);
    hadPackets.resize(format.nb_streams, false);
    out.bytes.resize(format.nb_streams, 0);
    out.packets.resize(format.nb_streams, 0);
  };
  makeRoom();
  for (const int index : toMeasure)
    counted[static_cast<std::size_t>(index)] = true;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    // Streams that matter to neither figure are skipped by the demuxer.
    const AVStream& stream = *format.streams[i];
    const bool matters = isEncoded(stream) || isUnidentified(film, stream) || isSubtitle(stream);
    format.streams[i]->discard = matters ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  // Their packets as they are stored, unparsed: four times as fast, with the same bytes and the
  // same timestamps; the Timeline makes up for the lengths left out.
  const bool unparsed = film.isJoinable();
  if (unparsed) format.flags |= AVFMT_FLAG_NOPARSE;
  Timeline timeline(film.clockMayRestart());
  ClockUnwrap unwrap;
  // A chained Ogg stream's parts, each timed in its own rate.
  const bool chained = film.isChained();
  std::vector<ChainedParts> parts(chained ? format.nb_streams : 0);
  std::vector<Flow> flows(format.nb_streams);
  std::optional<std::int64_t> splitFirstUs;  // the split stream's first packet
  const std::int64_t size = avio_size(&film.io());
  const OwnedPacket owned = newPacket();
  AVPacket* packet = owned.get();
  int code = packet != nullptr ? 0 : AVERROR(ENOMEM);
  for (unsigned count = 0; code == 0; ++count) {
    if (count % 256 == 0) {
      const double done = size > 0 ? static_cast<double>(avio_tell(&film.io())) / size : 0;
      if (!cancellation.goOn(std::clamp(done, 0.0, 1.0))) break;
    }
    code = av_read_frame(&format, packet);
    if (code < 0) break;
    const auto index = static_cast<std::size_t>(packet->stream_index);
    if (index >= counted.size()) makeRoom();
    const AVStream& stream = *format.streams[index];
    // Audio the caller did not know of: a stream that first appears here, or one that probing
    // has just identified.
    if (!hadPackets[index] && newAudio && stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
        std::ranges::find(knownAudio, static_cast<int>(index)) == knownAudio.end()) {
      counted[index] = true;
      out.newAudio.push_back(static_cast<int>(index));
    }
    hadPackets[index] = true;
    const std::span<const std::uint8_t> data(packet->data, static_cast<std::size_t>(packet->size));
    if (chained && index >= parts.size()) parts.resize(format.nb_streams);
    if (chained && parts[index].takeHeader(stream.codecpar->codec_id, data)) {
      av_packet_unref(packet);
      continue;
    }
    if (counted[index]) {
      out.bytes[index] += packet->size;
      ++out.packets[index];
    }
    std::optional<Times> times;
    if (chained) {
      if (const auto part = parts[index].timeOf(data, lengthOf(stream, *packet)))
        times = timesOf(*part);
    }
    if (!times) times = timesOfStored(stream, *packet, flows, unwrap);
    if (times) {
      out.endUs = std::max(out.endUs, times->endUs);
      unwrap.saw(times->orderUs);
      if (static_cast<int>(index) == split.stream && split.afterUs > 0) {
        if (!splitFirstUs) splitFirstUs = times->playedUs;
        if (times->playedUs - *splitFirstUs >= split.afterUs) out.bytesAfterSplit += packet->size;
      }
      if (isEncoded(stream)) {
        timeline.add(index, times->orderUs, times->startUs, times->endUs, unparsed, packet->size);
      }
    }
    av_packet_unref(packet);
  }
  for (std::size_t i = 0; i < hadPackets.size(); ++i) {
    if (hadPackets[i] && isUnidentified(film, *format.streams[i]))
      out.unidentified.push_back(static_cast<int>(i));
  }
  if (unparsed && code == AVERROR_EOF && !cancellation.stopped()) {
    if (const std::optional<std::int64_t> end = parsedEnd(film, unwrap))
      timeline.settleLastEnd(*end);
  }
  out.spanUs = timeline.spanUs();
  if (cancellation.stopped()) {
    out.failure = AVERROR_EXIT;
  } else if (code != AVERROR_EOF) {
    out.failure = code;
  } else {
    cancellation.goOn(1.0);
  }
  return out;
}

std::optional<Ends> packetsAtTheEnds(FilmFile& film, std::int64_t statedUs,
                                     Cancellation& cancellation) {
  constexpr std::int64_t kBeforeTheEndUs = 10 * kMicroseconds;
  constexpr int kFirstPackets = 64;
  AVFormatContext& format = film.format();
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVStream& stream = *format.streams[i];
    const bool matters = isEncoded(stream) || isSubtitle(stream);
    format.streams[i]->discard = matters ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  Ends ends;
  const OwnedPacket owned = newPacket();
  AVPacket* packet = owned.get();
  if (packet == nullptr) return std::nullopt;
  const auto take = [&](Ends& into) {
    const AVStream& stream = *format.streams[packet->stream_index];
    const std::optional<std::int64_t> at = playedAt(*packet);
    if (!at) return;
    const std::int64_t endUs = endOf(stream, *at, lengthOf(stream, *packet));
    into.fileEndUs = std::max(into.fileEndUs, endUs);
    if (!isEncoded(stream)) return;
    into.firstUs = std::min(into.firstUs, av_rescale_q(*at, stream.time_base, kMicrosecond));
    into.lastUs = std::max(into.lastUs, endUs);
  };
  int code = 0;
  for (int count = 0; count < kFirstPackets && (code = av_read_frame(&format, packet)) >= 0;
       ++count) {
    take(ends);
    av_packet_unref(packet);
  }
  Ends last;
  if (code >= 0 && ends.firstUs != kLatest && cancellation.goOn(0.5)) {
    const std::int64_t target =
        ends.firstUs > kLatest - statedUs ? kLatest : ends.firstUs + statedUs - kBeforeTheEndUs;
    if (target > ends.lastUs && av_seek_frame(&format, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
      return std::nullopt;
    while ((code = av_read_frame(&format, packet)) >= 0) {
      take(last);
      av_packet_unref(packet);
    }
  }
  if (cancellation.stopped()) return std::nullopt;
  // Where the packets read before the end could not be read on, the rest is not the header's to
  // tell.
  if (code < 0 && code != AVERROR_EOF && std::max(ends.lastUs, last.lastUs) != kEarliest) {
    ends.failure = code;
    ends.fileEndUs = std::max(ends.fileEndUs, last.fileEndUs);
    return ends;
  }
  // A seek that leaves nothing to read has not found the end.
  if (code != AVERROR_EOF) return std::nullopt;
  if (last.lastUs == kEarliest && ends.lastUs == kEarliest) return std::nullopt;
  ends.lastUs = std::max(ends.lastUs, last.lastUs);
  ends.fileEndUs = std::max(ends.fileEndUs, last.fileEndUs);
  return ends;
}

}  // namespace orvelane::media::plugin
