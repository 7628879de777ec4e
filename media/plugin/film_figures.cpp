// SPDX-License-Identifier: MIT
#include "film_figures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "matroska_info.h"
#include "mp4_fragments.h"
#include "timeline.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avstring.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

namespace orvelane::media::plugin {

namespace {

constexpr std::int64_t kMostFigure = 999'999'999'999'999'999;  // 18 digits
constexpr std::int64_t kMicroseconds = 1'000'000;
constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min();
// AV_TIME_BASE_Q, which is a C compound literal.
constexpr AVRational kMicrosecond{1, AV_TIME_BASE};

// 1 to 18 digits and nothing else; a tag that says anything more is not taken.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A tag by its exact name, or with the language the muxer appended ("NUMBER_OF_BYTES-eng").
const char* tagValue(const AVDictionary* tags, std::string_view name) {
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
    const std::string_view key = entry->key;
    if (key == name || (key.starts_with(name) && key[name.size()] == '-')) return entry->value;
  }
  return nullptr;
}

bool listsWord(std::string_view list, std::string_view word) {
  while (!list.empty()) {
    const auto end = std::min(list.find(' '), list.size());
    if (list.substr(0, end) == word) return true;
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return false;
}

// Matroska statistics, as mkvmerge writes them: the stream's exact byte count. A BPS tag alone is
// rounded, and a tag set by hand says nothing; both are passed over. So are statistics that
// another application copied as they were (ffmpeg remuxing, cutting or looping a file keeps them,
// and they then describe some other stream): they must be the file's writer's own.
std::optional<std::int64_t> statisticsBytes(const AVStream& stream,
                                            const std::optional<std::string>& writingApp) {
  const char* listed = tagValue(stream.metadata, "_STATISTICS_TAGS");
  if (listed == nullptr || !listsWord(listed, "NUMBER_OF_BYTES")) return std::nullopt;
  const char* writtenBy = tagValue(stream.metadata, "_STATISTICS_WRITING_APP");
  if (!writingApp || writtenBy == nullptr || *writingApp != writtenBy) return std::nullopt;
  const char* bytes = tagValue(stream.metadata, "NUMBER_OF_BYTES");
  return bytes != nullptr ? wholeNumber(bytes) : std::nullopt;
}

// An MP4 sample table or an AVI index lists every packet of the stream with its size, once it is
// whole: it must reach the stream's end.
std::optional<std::int64_t> indexBytes(const AVFormatContext& format, AVStream& stream,
                                       bool wholeMp4) {
  const bool mp4 = av_match_list(format.iformat->name, "mov", ',') > 0;
  const bool avi = std::strcmp(format.iformat->name, "avi") == 0;
  if (!(mp4 && wholeMp4) && !avi) return std::nullopt;
  const int count = avformat_index_get_entries_count(&stream);
  if (count <= 0 || stream.duration <= 0) return std::nullopt;
  std::int64_t bytes = 0;
  for (int i = 0; i < count; ++i)
    bytes += avformat_index_get_entry(&stream, i)->size;
  const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
  const std::int64_t oneSecond = av_rescale_q(1, AVRational{1, 1}, stream.time_base);
  const std::int64_t lastPacket = avformat_index_get_entry(&stream, count - 1)->timestamp;
  if (lastPacket < start + stream.duration - oneSecond) return std::nullopt;
  return bytes;
}

// Plain PCM runs at the rate its format gives; every other codec may vary.
std::optional<std::int64_t> pcmBitsPerSecond(const AVCodecParameters& codec) {
  if (codec.codec_id < AV_CODEC_ID_PCM_S16LE || codec.codec_id >= AV_CODEC_ID_ADPCM_IMA_QT) {
    return std::nullopt;
  }
  const int bits = av_get_bits_per_sample(codec.codec_id);
  if (bits <= 0 || codec.sample_rate <= 0 || codec.ch_layout.nb_channels <= 0) return std::nullopt;
  return std::int64_t{bits} * codec.sample_rate * codec.ch_layout.nb_channels;
}

struct AudioFigure {
  int streamIndex;
  orvelane_media_source source = ORVELANE_MEDIA_UNKNOWN;
  std::optional<std::int64_t> bytes = std::nullopt;          // to divide by the running time
  std::optional<std::int64_t> bitsPerSecond = std::nullopt;  // a rate of its own
  bool measure = false;
};

struct Measured {
  int failure = 0;  // libavformat's error, when the file could not be read to its end
  std::vector<std::int64_t> bytes;  // by stream index
  std::vector<int> newAudio;        // audio streams that first showed themselves on the way
  std::vector<int> unidentified;    // streams with packets that libavformat could not identify
  std::int64_t spanUs = 0;          // of the packets of the streams that are encoded
  std::int64_t endUs = kEarliest;   // the end of the last packet, subtitles too
};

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

// Reads every packet once: the audio streams' bytes, and the time the packets of the streams
// that are encoded span. Audio that shows itself on the way, in a stream that first appears or
// one that probing identifies, is counted when newAudio is asked for.
Measured measure(FilmFile& film, const std::vector<AudioFigure>& audio, bool newAudio,
                 Cancellation& cancellation) {
  AVFormatContext& format = film.format();
  Measured out;
  std::vector<bool> counted;
  std::vector<bool> hadPackets;
  const auto takeNewStreams = [&] {
    for (std::size_t i = counted.size(); i < format.nb_streams; ++i) {
      const bool isAudio = format.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
      counted.push_back(newAudio && isAudio);
      hadPackets.push_back(false);
      out.bytes.push_back(0);
      if (counted.back()) out.newAudio.push_back(static_cast<int>(i));
    }
  };
  counted.assign(format.nb_streams, false);
  hadPackets.assign(format.nb_streams, false);
  out.bytes.assign(format.nb_streams, 0);
  for (const AudioFigure& figure : audio)
    counted[static_cast<std::size_t>(figure.streamIndex)] = figure.measure;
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
  Timeline timeline(film.isJoinable());
  const std::int64_t size = avio_size(&film.io());
  AVPacket* packet = av_packet_alloc();
  int code = packet != nullptr ? 0 : AVERROR(ENOMEM);
  for (unsigned count = 0; code == 0; ++count) {
    if (count % 256 == 0) {
      const double done = size > 0 ? static_cast<double>(avio_tell(&film.io())) / size : 0;
      if (!cancellation.goOn(std::clamp(done, 0.0, 1.0))) break;
    }
    code = av_read_frame(&format, packet);
    if (code < 0) break;
    const auto index = static_cast<std::size_t>(packet->stream_index);
    if (index >= counted.size()) takeNewStreams();
    const AVStream& stream = *format.streams[index];
    if (!counted[index] && !hadPackets[index] && newAudio &&
        stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      // Probing found audio in a stream that was not known to be audio.
      if (std::ranges::none_of(audio, [&](const AudioFigure& f) {
            return f.streamIndex == static_cast<int>(index);
          })) {
        counted[index] = true;
        out.newAudio.push_back(static_cast<int>(index));
      }
    }
    hadPackets[index] = true;
    if (counted[index]) out.bytes[index] += packet->size;
    const std::int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    // Packets that an edit list leaves out are not played.
    if (at != AV_NOPTS_VALUE && (packet->flags & AV_PKT_FLAG_DISCARD) == 0) {
      const AVRational base = stream.time_base;
      const std::int64_t endUs = endOf(*packet, at, base);
      out.endUs = std::max(out.endUs, endUs);
      const std::int64_t order = packet->dts != AV_NOPTS_VALUE ? packet->dts : at;
      if (isEncoded(stream)) {
        timeline.add(index, av_rescale_q(order, base, kMicrosecond),
                     av_rescale_q_rnd(at, base, kMicrosecond, AV_ROUND_DOWN), endUs, unparsed,
                     packet->size);
      }
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  for (std::size_t i = 0; i < hadPackets.size(); ++i) {
    if (hadPackets[i] && isUnidentified(film, *format.streams[i]))
      out.unidentified.push_back(static_cast<int>(i));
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

void freePacket(AVPacket* packet) {
  av_packet_free(&packet);
}

// The first and the last of the packets of the streams that are encoded, read where a header
// states the duration and nothing else has to be read: the packets at the start, then those from
// a little before where the header says the film ends. A header that says too little (a file
// written to a pipe, a duration set by hand) sends the read further back; one that says too much
// (a cut download) finds the end sooner.
struct Ends {
  std::int64_t firstUs = kLatest;      // of the streams that are encoded
  std::int64_t lastUs = kEarliest;     // of the streams that are encoded
  std::int64_t fileEndUs = kEarliest;  // the end of the last packet, subtitles too
};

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
  const std::unique_ptr<AVPacket, void (*)(AVPacket*)> owned(av_packet_alloc(), freePacket);
  AVPacket* packet = owned.get();
  if (packet == nullptr) return std::nullopt;
  const auto take = [&](Ends& into) {
    const AVStream& stream = *format.streams[packet->stream_index];
    const std::int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (at == AV_NOPTS_VALUE || (packet->flags & AV_PKT_FLAG_DISCARD) != 0) return;
    const std::int64_t endUs = endOf(*packet, at, stream.time_base);
    into.fileEndUs = std::max(into.fileEndUs, endUs);
    if (!isEncoded(stream)) return;
    into.firstUs = std::min(into.firstUs, av_rescale_q(at, stream.time_base, kMicrosecond));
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

void setDetail(char (&buffer)[ORVELANE_MEDIA_TEXT_SIZE], const std::string& text) {
  std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
}

// bits / seconds, rounded up; nothing beyond 18 digits.
std::optional<std::int64_t> perSecond(std::int64_t bytes, std::int64_t durationUs) {
  // In 128 bits inside: no product overflows.
  const std::int64_t rate = av_rescale_rnd(bytes, 8 * kMicroseconds, durationUs, AV_ROUND_UP);
  if (rate < 0 || rate > kMostFigure) return std::nullopt;
  return rate;
}

}  // namespace

void readFigures(FilmFile& film, std::uint32_t wanted, Cancellation& cancellation,
                 orvelane_media_facts& facts) {
  AVFormatContext& format = film.format();
  const bool wantDuration = (wanted & ORVELANE_MEDIA_WANT_DURATION) != 0;
  bool wantAudio = (wanted & ORVELANE_MEDIA_WANT_AUDIO) != 0;

  // Where audio may start anywhere in the file, only reading all of it finds every stream.
  const bool lookForNewAudio = wantAudio && (film.streamsMayAppear() || film.isJoinable());
  const bool hasAudio = std::ranges::any_of(
      std::span(format.streams, format.nb_streams),
      [](const AVStream* stream) { return stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO; });
  const bool needDuration = wantDuration || (wantAudio && (hasAudio || lookForNewAudio));
  if ((needDuration && (format.duration <= 0 || format.duration == AV_NOPTS_VALUE)) ||
      lookForNewAudio) {
    // The headers leave the duration or the streams out (MPEG-TS, raw audio): libavformat looks
    // into the first packets, and probes those of streams that nothing names.
    if (const int code = film.readStreamInfo(); code < 0) {
      facts.outcome = cancellation.stopped() ? ORVELANE_MEDIA_CANCELLED : ORVELANE_MEDIA_NOT_MEDIA;
      setDetail(facts.detail, errorText(code));
      return;
    }
  }
  std::vector<AudioFigure> audio;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    if (format.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      audio.push_back({.streamIndex = static_cast<int>(i)});
    }
  }
  // More audio streams than the facts hold: none is given.
  const auto refuseTooManyAudio = [&] {
    if (audio.size() <= ORVELANE_MEDIA_MOST_AUDIO_STREAMS) return;
    facts.audio_problem = ORVELANE_MEDIA_TOO_MANY;
    wantAudio = false;
  };
  refuseTooManyAudio();
  // A duration worked out from a bitrate is a guess (an MP3 without a Xing header).
  // One taken from the first and last timestamps misses the cuts of a program or transport stream.
  const bool durationStated = format.duration > 0 && format.duration != AV_NOPTS_VALUE &&
                              format.duration_estimation_method != AVFMT_DURATION_FROM_BITRATE &&
                              !film.isJoinable();

  if (wantAudio) {
    const bool wholeMp4 =
        av_match_list(format.iformat->name, "mov", ',') > 0 && !hasMovieFragments(film.io());
    const std::optional<std::string> writingApp =
        av_match_list(format.iformat->name, "matroska", ',') > 0 ? matroskaWritingApp(film.io())
                                                                 : std::nullopt;
    for (AudioFigure& figure : audio) {
      AVStream& stream = *format.streams[figure.streamIndex];
      if ((figure.bitsPerSecond = pcmBitsPerSecond(*stream.codecpar))) {
        figure.source = ORVELANE_MEDIA_CODEC_HEADER;
      } else if ((figure.bytes = statisticsBytes(stream, writingApp))) {
        figure.source = ORVELANE_MEDIA_STATISTICS_TAGS;
      } else if ((figure.bytes = indexBytes(format, stream, wholeMp4))) {
        figure.source = ORVELANE_MEDIA_INDEX;
      } else {
        figure.measure = true;
        figure.source = ORVELANE_MEDIA_MEASURED;
      }
    }
  }

  const std::int64_t statedUs = durationStated ? format.duration : 0;
  // The span of the packets of the streams that are encoded, and the end of the file's last
  // packet, once they are read.
  std::int64_t spanUs = 0;
  std::int64_t fileEndUs = kEarliest;
  const bool measureAudio = std::ranges::any_of(audio, &AudioFigure::measure) || lookForNewAudio;
  int failure = 0;
  if ((needDuration && !durationStated) || measureAudio) {
    const Measured measured = measure(film, audio, lookForNewAudio, cancellation);
    if (measured.failure == AVERROR_EXIT) {
      facts.outcome = ORVELANE_MEDIA_CANCELLED;
      return;
    }
    failure = measured.failure;
    for (const int index : measured.newAudio)
      audio.push_back({.streamIndex = index, .source = ORVELANE_MEDIA_MEASURED, .measure = true});
    refuseTooManyAudio();
    facts.unidentified_count = static_cast<std::uint32_t>(
        std::min<std::size_t>(measured.unidentified.size(), ORVELANE_MEDIA_MOST_AUDIO_STREAMS));
    std::copy_n(measured.unidentified.begin(), facts.unidentified_count, facts.unidentified);
    if (failure == 0) {
      for (AudioFigure& figure : audio)
        if (figure.measure)
          figure.bytes = measured.bytes[static_cast<std::size_t>(figure.streamIndex)];
      spanUs = measured.spanUs;
      fileEndUs = measured.endUs;
    }
  } else if (needDuration) {
    const std::optional<Ends> ends = packetsAtTheEnds(film, statedUs, cancellation);
    if (cancellation.stopped()) {
      facts.outcome = ORVELANE_MEDIA_CANCELLED;
      return;
    }
    if (ends && ends->lastUs > ends->firstUs) {
      spanUs = static_cast<std::int64_t>(std::min<std::uint64_t>(
          static_cast<std::uint64_t>(ends->lastUs) - static_cast<std::uint64_t>(ends->firstUs),
          kLatest));
      fileEndUs = ends->fileEndUs;
    }
  }

  // The header's duration stands where the packets bear it out, to within a second (the last
  // frame's length is not always written). The packets' span stands where the header says less
  // (it was never fixed, or was set by hand), or more (it counts from a clock that started before
  // the first packet, or the file was cut short).
  std::int64_t durationUs = statedUs;
  facts.duration_source = durationStated ? ORVELANE_MEDIA_CONTAINER : ORVELANE_MEDIA_UNKNOWN;
  if (spanUs > 0 && (spanUs > statedUs || statedUs - spanUs > kMicroseconds)) {
    // The same whole second either way is still the header's figure.
    const auto second = [](std::int64_t us) { return (us + kMicroseconds - 1) / kMicroseconds; };
    if (second(spanUs) != second(statedUs)) facts.duration_source = ORVELANE_MEDIA_MEASURED;
    durationUs = spanUs;
    if (durationStated && fileEndUs < statedUs - kMicroseconds) facts.stated_duration_us = statedUs;
  }

  if (wantDuration || durationUs > 0) facts.duration_us = durationUs;
  if (failure != 0) setDetail(facts.read_failure, errorText(failure));
  if (wantDuration && durationUs <= 0) {
    facts.duration_problem = failure != 0 ? ORVELANE_MEDIA_READ_FAILED : ORVELANE_MEDIA_NOT_STATED;
  }
  if (!wantAudio) return;
  // A stream without a single packet (the core that a TrueHD stream carries, listed again) is
  // nothing the disc holds.
  std::erase_if(audio, [](const AudioFigure& figure) { return figure.bytes == 0; });
  facts.audio_count = static_cast<std::uint32_t>(audio.size());
  for (std::size_t i = 0; i < audio.size(); ++i) {
    AudioFigure& figure = audio[i];
    orvelane_media_audio& out = facts.audio[i];
    out.stream_index = figure.streamIndex;
    out.source = figure.source;
    out.bytes = figure.bytes.value_or(-1);
    if (figure.bytes && !figure.bitsPerSecond && durationUs > 0) {
      figure.bitsPerSecond = perSecond(*figure.bytes, durationUs);
      if (!figure.bitsPerSecond) facts.audio_problem = ORVELANE_MEDIA_TOO_LARGE;
    }
    if (figure.bitsPerSecond) {
      out.bits_per_second = *figure.bitsPerSecond;
    } else if (facts.audio_problem == ORVELANE_MEDIA_NO_PROBLEM) {
      facts.audio_problem = failure != 0 ? ORVELANE_MEDIA_READ_FAILED : ORVELANE_MEDIA_NOT_STATED;
    }
  }
}

}  // namespace orvelane::media::plugin
