// SPDX-License-Identifier: MIT
#include "film_figures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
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
  Timeline timeline;
};

// Reads every packet once: the audio streams' bytes, and the time the packets span. A stream that
// first shows itself on the way is counted when it is audio and newAudio is asked for.
Measured measure(FilmFile& film, const std::vector<AudioFigure>& audio, bool duration,
                 bool newAudio, Cancellation& cancellation) {
  AVFormatContext& format = film.format();
  Measured out;
  out.bytes.assign(format.nb_streams, 0);
  std::vector<bool> counted(format.nb_streams, false);
  for (const AudioFigure& figure : audio)
    counted[static_cast<std::size_t>(figure.streamIndex)] = figure.measure;
  const auto takeNewStreams = [&] {
    for (std::size_t i = counted.size(); i < format.nb_streams; ++i) {
      counted.push_back(newAudio && format.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO);
      out.bytes.push_back(0);
      if (counted.back()) out.newAudio.push_back(static_cast<int>(i));
    }
  };
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    // Streams that matter to neither figure are skipped by the demuxer.
    format.streams[i]->discard = duration || counted[i] ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  // Their packets as they are stored, unparsed: four times as fast, with the same bytes and the
  // same timestamps; the Timeline makes up for the lengths left out.
  if (film.isJoinable()) format.flags |= AVFMT_FLAG_NOPARSE;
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
    if (counted[index]) out.bytes[index] += packet->size;
    const std::int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (duration && at != AV_NOPTS_VALUE) {
      const AVRational base = format.streams[index]->time_base;
      const auto rounding = static_cast<AVRounding>(AV_ROUND_UP | AV_ROUND_PASS_MINMAX);
      const std::int64_t order = packet->dts != AV_NOPTS_VALUE ? packet->dts : at;
      const std::int64_t length = std::max<std::int64_t>(packet->duration, 0);
      const std::int64_t end = at > kLatest - length ? kLatest : at + length;
      out.timeline.add(index, av_rescale_q(order, base, kMicrosecond),
                       av_rescale_q_rnd(at, base, kMicrosecond, AV_ROUND_DOWN),
                       av_rescale_q_rnd(end, base, kMicrosecond, rounding));
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  if (cancellation.stopped()) {
    out.failure = AVERROR_EXIT;
  } else if (code != AVERROR_EOF) {
    out.failure = code;
  } else {
    cancellation.goOn(1.0);
  }
  return out;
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
  // Where audio may start anywhere in the file, only reading all of it finds every stream.
  const bool lookForNewAudio = wantAudio && (film.streamsMayAppear() || film.isJoinable());
  const bool needDuration = wantDuration || (wantAudio && (!audio.empty() || lookForNewAudio));
  if (needDuration && (format.duration <= 0 || format.duration == AV_NOPTS_VALUE)) {
    // The headers leave the duration out (MPEG-TS, raw audio): libavformat reads what gives it.
    if (const int code = film.readStreamInfo(); code < 0) {
      facts.outcome = cancellation.stopped() ? ORVELANE_MEDIA_CANCELLED : ORVELANE_MEDIA_NOT_MEDIA;
      setDetail(facts.detail, errorText(code));
      return;
    }
  }
  // A duration worked out from a bitrate is a guess (an MP3 without a Xing header).
  // One taken from the first and last timestamps misses the cuts of a program or transport stream.
  const bool durationStated = format.duration > 0 && format.duration != AV_NOPTS_VALUE &&
                              format.duration_estimation_method != AVFMT_DURATION_FROM_BITRATE &&
                              !film.isJoinable();

  if (wantAudio) {
    const bool wholeMp4 =
        av_match_list(format.iformat->name, "mov", ',') > 0 && !hasMovieFragments(film.path());
    const std::optional<std::string> writingApp =
        av_match_list(format.iformat->name, "matroska", ',') > 0 ? matroskaWritingApp(film.path())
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

  std::int64_t durationUs = durationStated ? format.duration : 0;
  facts.duration_source = durationStated ? ORVELANE_MEDIA_CONTAINER : ORVELANE_MEDIA_UNKNOWN;
  const bool measureDuration = needDuration && !durationStated;
  const bool measureAudio = std::ranges::any_of(audio, &AudioFigure::measure) || lookForNewAudio;
  int failure = 0;
  if (measureDuration || measureAudio) {
    const Measured measured = measure(film, audio, measureDuration, lookForNewAudio, cancellation);
    if (measured.failure == AVERROR_EXIT) {
      facts.outcome = ORVELANE_MEDIA_CANCELLED;
      return;
    }
    failure = measured.failure;
    for (const int index : measured.newAudio)
      audio.push_back({.streamIndex = index, .source = ORVELANE_MEDIA_MEASURED, .measure = true});
    refuseTooManyAudio();
    if (failure == 0) {
      for (AudioFigure& figure : audio)
        if (figure.measure)
          figure.bytes = measured.bytes[static_cast<std::size_t>(figure.streamIndex)];
      if (const std::int64_t spanUs = measured.timeline.spanUs(); measureDuration && spanUs > 0) {
        durationUs = spanUs;
        facts.duration_source = ORVELANE_MEDIA_MEASURED;
      }
    }
  }

  if (wantDuration || durationUs > 0) facts.duration_us = durationUs;
  if (failure != 0) setDetail(facts.read_failure, errorText(failure));
  if (wantDuration && durationUs <= 0) {
    facts.duration_problem = failure != 0 ? ORVELANE_MEDIA_READ_FAILED : ORVELANE_MEDIA_NOT_STATED;
  }
  if (!wantAudio) return;
  facts.audio_count = static_cast<std::uint32_t>(audio.size());
  for (std::size_t i = 0; i < audio.size(); ++i) {
    AudioFigure& figure = audio[i];
    orvelane_media_audio& out = facts.audio[i];
    out.stream_index = figure.streamIndex;
    if (figure.bytes && !figure.bitsPerSecond) {
      if (*figure.bytes == 0) {
        figure.bitsPerSecond = 0;
      } else if (durationUs > 0) {
        figure.bitsPerSecond = perSecond(*figure.bytes, durationUs);
        if (!figure.bitsPerSecond) facts.audio_problem = ORVELANE_MEDIA_TOO_LARGE;
      }
    }
    if (figure.bitsPerSecond) {
      out.source = figure.source;
      out.bits_per_second = *figure.bitsPerSecond;
    } else if (facts.audio_problem == ORVELANE_MEDIA_NO_PROBLEM) {
      facts.audio_problem = failure != 0 ? ORVELANE_MEDIA_READ_FAILED : ORVELANE_MEDIA_NOT_STATED;
    }
  }
  if (failure != 0) setDetail(facts.read_failure, errorText(failure));
}

}  // namespace orvelane::media::plugin
