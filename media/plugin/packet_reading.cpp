// SPDX-License-Identifier: MIT
#include "packet_reading.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "clock_unwrap.h"
#include "timeline.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace orvelane::media::plugin {

namespace {

// AV_TIME_BASE_Q, which is a C compound literal.
constexpr AVRational kMicrosecond{1, AV_TIME_BASE};

// Where a packet ends, in microseconds, rounded up.
std::int64_t endOf(const AVPacket& packet, std::int64_t at, AVRational base) {
  const std::int64_t length = std::max<std::int64_t>(packet.duration, 0);
  const std::int64_t end = at > kLatest - length ? kLatest : at + length;
  return av_rescale_q_rnd(end, base, kMicrosecond,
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

// At each join of a chained Ogg stream, libavformat passes the next part's header packets on as
// packets of the stream: Vorbis's and Theora's three, Opus's OpusHead and OpusTags, each of
// these stamped to last most of a second. They hold no sound or picture, and a remux keeps them
// as the stream's setup, not among its packets.
bool isChainedOggHeader(const AVStream& stream, const AVPacket& packet) {
  if (packet.size < 8) return false;
  const std::string_view data(reinterpret_cast<const char*>(packet.data),
                              static_cast<std::size_t>(packet.size));
  switch (stream.codecpar->codec_id) {
    case AV_CODEC_ID_OPUS:
      return data.starts_with("OpusHead") || data.starts_with("OpusTags");
    case AV_CODEC_ID_VORBIS:
      return (data[0] == 1 || data[0] == 3 || data[0] == 5) && data.substr(1, 6) == "vorbis";
    case AV_CODEC_ID_THEORA:
      return (data[0] == '\x80' || data[0] == '\x81' || data[0] == '\x82') &&
             data.substr(1, 6) == "theora";
    default:
      return false;
  }
}

// The order packets are decoded in: their decoding time, else when they are played.
std::int64_t orderOf(const AVPacket& packet, std::int64_t at) {
  return packet.dts != AV_NOPTS_VALUE ? packet.dts : at;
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
      end = std::max(end.value_or(kEarliest), endOf(*packet, *at + shift, stream.time_base));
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
    if (film.clockMayRestart() && isChainedOggHeader(stream, *packet)) {
      av_packet_unref(packet);
      continue;
    }
    if (counted[index]) {
      out.bytes[index] += packet->size;
      ++out.packets[index];
    }
    if (const auto played = playedAt(*packet)) {
      const AVRational base = stream.time_base;
      const std::int64_t shift =
          unwrap.shiftFor(stream.pts_wrap_bits, stream.time_base, orderOf(*packet, *played));
      const std::int64_t at = *played + shift;
      const std::int64_t endUs = endOf(*packet, at, base);
      out.endUs = std::max(out.endUs, endUs);
      const std::int64_t orderUs =
          av_rescale_q(orderOf(*packet, *played) + shift, base, kMicrosecond);
      unwrap.saw(orderUs);
      if (static_cast<int>(index) == split.stream && split.afterUs > 0) {
        const std::int64_t playedUs = av_rescale_q(at, base, kMicrosecond);
        if (!splitFirstUs) splitFirstUs = playedUs;
        if (playedUs - *splitFirstUs >= split.afterUs) out.bytesAfterSplit += packet->size;
      }
      if (isEncoded(stream)) {
        timeline.add(index, orderUs, av_rescale_q_rnd(at, base, kMicrosecond, AV_ROUND_DOWN), endUs,
                     unparsed, packet->size);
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
    const std::int64_t endUs = endOf(*packet, *at, stream.time_base);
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
  // A seek that leaves nothing to read has not found the end.
  if (code != AVERROR_EOF || cancellation.stopped()) return std::nullopt;
  if (last.lastUs == kEarliest && ends.lastUs == kEarliest) return std::nullopt;
  ends.lastUs = std::max(ends.lastUs, last.lastUs);
  ends.fileEndUs = std::max(ends.fileEndUs, last.fileEndUs);
  return ends;
}

}  // namespace orvelane::media::plugin
