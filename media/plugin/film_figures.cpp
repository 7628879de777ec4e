// SPDX-License-Identifier: MIT
#include "film_figures.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "matroska_info.h"
#include "mp4_fragments.h"
#include "packet_reading.h"
#include "read_failure.h"
#include "stated_figures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avstring.h>
#include <libavutil/mathematics.h>
}

namespace orvelane::media::plugin {

namespace {

constexpr std::int64_t kMostFigure = ORVELANE_MEDIA_MOST_FIGURE;

struct StreamFigure {
  int streamIndex;
  orvelane_media_source source = ORVELANE_MEDIA_UNKNOWN;
  std::optional<std::int64_t> bytes = std::nullopt;          // to divide by the running time
  std::optional<std::int64_t> bitsPerSecond = std::nullopt;  // a rate of its own
  bool measure = false;
  std::optional<std::int64_t> packets = std::nullopt;  // counted, or listed by the file
  int sampleRate = 0;
  int frameSize = 0;  // samples a packet carries, where the codec fixes it
};

template <std::size_t N>
void setDetail(char (&buffer)[N], const std::string& text) {
  std::snprintf(buffer, N, "%s", text.c_str());
}

// bits / seconds, rounded up; nothing beyond 18 digits.
std::optional<std::int64_t> perSecond(std::int64_t bytes, std::int64_t durationUs) {
  // In 128 bits inside: no product overflows.
  const std::int64_t rate = av_rescale_rnd(bytes, 8 * kMicroseconds, durationUs, AV_ROUND_UP);
  if (rate < 0 || rate > kMostFigure) return std::nullopt;
  return rate;
}

// What the packets told, once they were read: through the whole file, or at its two ends.
struct PacketSpan {
  int failure = 0;                     // libavformat's error, when the file could not be read
  std::int64_t spanUs = 0;             // of the streams that are encoded; 0 when not read
  std::int64_t fileEndUs = kEarliest;  // where the file's last packet ends, subtitles too
  std::int64_t videoBytes = 0;         // where the video was weighed
  std::int64_t videoPackets = 0;
  std::int64_t videoBytesAfterSplit = 0;
};

// The headers leave the duration or the streams out (MPEG-TS, raw audio): libavformat looks
// into the first packets, and probes those of streams that nothing names.
bool lookIntoTheFirstPackets(FilmFile& film, Cancellation& cancellation,
                             orvelane_media_facts& facts) {
  const int code = film.readStreamInfo();
  if (code >= 0) return true;
  facts.outcome = cancellation.stopped() ? ORVELANE_MEDIA_CANCELLED : ORVELANE_MEDIA_NOT_MEDIA;
  setDetail(facts.detail, errorText(code));
  return false;
}

// Each audio (or subtitle) stream, with where its figure comes from: only an exact statement is
// taken, and anything else is measured.
std::vector<StreamFigure> streamFigures(FilmFile& film, AVMediaType type) {
  AVFormatContext& format = film.format();
  const bool wholeMp4 =
      av_match_list(format.iformat->name, "mov", ',') > 0 && !hasMovieFragments(film.io());
  const std::optional<std::string> writingApp =
      av_match_list(format.iformat->name, "matroska", ',') > 0 ? matroskaWritingApp(film.io())
                                                               : std::nullopt;
  std::vector<StreamFigure> figures;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    AVStream& stream = *format.streams[i];
    if (stream.codecpar->codec_type != type) continue;
    StreamFigure& figure = figures.emplace_back(StreamFigure{.streamIndex = static_cast<int>(i)});
    if (type == AVMEDIA_TYPE_AUDIO) {
      figure.sampleRate = std::max(stream.codecpar->sample_rate, 0);
      figure.frameSize = std::max(stream.codecpar->frame_size, 0);
    }
    if ((figure.bitsPerSecond = pcmBitsPerSecond(*stream.codecpar))) {
      figure.source = ORVELANE_MEDIA_CODEC_HEADER;
    } else if ((figure.bytes = statistic(stream, writingApp, "NUMBER_OF_BYTES"))) {
      figure.source = ORVELANE_MEDIA_STATISTICS_TAGS;
      figure.packets = statistic(stream, writingApp, "NUMBER_OF_FRAMES");
    } else if ((figure.bytes = indexBytes(format, stream, wholeMp4))) {
      figure.source = ORVELANE_MEDIA_INDEX;
      figure.packets = avformat_index_get_entries_count(&stream);
    } else {
      figure.measure = true;
      figure.source = ORVELANE_MEDIA_MEASURED;
    }
  }
  return figures;
}

// Reads the whole file: the audio that is measured, audio that shows itself on the way, the
// streams nothing identifies, the packets' span, and the video where it is weighed.
PacketSpan readAllPackets(FilmFile& film, std::vector<StreamFigure>& audio,
                          std::vector<StreamFigure>& subtitles, bool lookForNewAudio,
                          std::optional<int> weighedVideo, Cancellation& cancellation,
                          orvelane_media_facts& facts) {
  const Split split{weighedVideo.value_or(-1), std::max<std::int64_t>(facts.video_split_us, 0)};
  std::vector<int> knownAudio;
  std::vector<int> toMeasure;
  if (weighedVideo) toMeasure.push_back(*weighedVideo);
  for (const StreamFigure& figure : audio) {
    knownAudio.push_back(figure.streamIndex);
    if (figure.measure) toMeasure.push_back(figure.streamIndex);
  }
  for (const StreamFigure& figure : subtitles)
    if (figure.measure) toMeasure.push_back(figure.streamIndex);
  const Measured measured =
      measure(film, knownAudio, toMeasure, lookForNewAudio, cancellation, split);
  for (const int index : measured.newAudio) {
    const AVCodecParameters& codec = *film.format().streams[index]->codecpar;
    audio.push_back({.streamIndex = index,
                     .source = ORVELANE_MEDIA_MEASURED,
                     .measure = true,
                     .sampleRate = std::max(codec.sample_rate, 0),
                     .frameSize = std::max(codec.frame_size, 0)});
  }
  facts.unidentified_count = static_cast<std::uint32_t>(
      std::min<std::size_t>(measured.unidentified.size(), ORVELANE_MEDIA_MOST_AUDIO_STREAMS));
  std::copy_n(measured.unidentified.begin(), facts.unidentified_count, facts.unidentified);
  if (measured.failure != 0) return {.failure = measured.failure, .fileEndUs = measured.endUs};
  for (auto* figures : {&audio, &subtitles}) {
    for (StreamFigure& figure : *figures)
      if (figure.measure) {
        const auto index = static_cast<std::size_t>(figure.streamIndex);
        figure.bytes = measured.bytes[index];
        figure.packets = measured.packets[index];
      }
  }
  PacketSpan span{.spanUs = measured.spanUs, .fileEndUs = measured.endUs};
  if (weighedVideo) {
    span.videoBytes = measured.bytes[static_cast<std::size_t>(*weighedVideo)];
    span.videoPackets = measured.packets[static_cast<std::size_t>(*weighedVideo)];
    span.videoBytesAfterSplit = measured.bytesAfterSplit;
  }
  return span;
}

PacketSpan readTheEnds(FilmFile& film, std::int64_t statedUs, Cancellation& cancellation) {
  const std::optional<Ends> ends = packetsAtTheEnds(film, statedUs, cancellation);
  if (cancellation.stopped()) return {.failure = AVERROR_EXIT};
  if (ends && ends->failure != 0) return {.failure = ends->failure, .fileEndUs = ends->fileEndUs};
  if (!ends || ends->lastUs <= ends->firstUs) return {};
  const std::uint64_t span =
      static_cast<std::uint64_t>(ends->lastUs) - static_cast<std::uint64_t>(ends->firstUs);
  return {.spanUs = static_cast<std::int64_t>(std::min<std::uint64_t>(span, kLatest)),
          .fileEndUs = ends->fileEndUs};
}

// The header's duration stands where the packets bear it out, to within a second (the last
// frame's length is not always written). The packets' span stands where the header says less
// (it was never fixed, or was set by hand), or more (it counts from a clock that started before
// the first packet, or the file was cut short). Returns the running time, 0 when unknown.
// A fragmented MP4's duration is its fragments' lengths summed as listed, the last frame's
// included: where its packets hold less, the file was cut inside a fragment.
std::int64_t settleRunningTime(std::int64_t statedUs, const PacketSpan& packets, bool fragmented,
                               orvelane_media_facts& facts) {
  facts.duration_source = statedUs > 0 ? ORVELANE_MEDIA_CONTAINER : ORVELANE_MEDIA_UNKNOWN;
  const std::int64_t spanUs = packets.spanUs;
  const std::int64_t unwrittenUs = fragmented ? 0 : kMicroseconds;
  if (spanUs <= 0 || (spanUs <= statedUs && statedUs - spanUs <= unwrittenUs)) return statedUs;
  // The same whole second either way is still the header's figure.
  // Rounded up without passing the largest 64-bit number, which a span may be held at.
  const auto second = [](std::int64_t us) { return us / kMicroseconds + (us % kMicroseconds > 0); };
  if (second(spanUs) != second(statedUs)) facts.duration_source = ORVELANE_MEDIA_MEASURED;
  // Cut short: the packets end well before the header says, and hold less than it.
  if (statedUs > 0 && packets.fileEndUs < statedUs - kMicroseconds && spanUs < statedUs)
    facts.stated_duration_us = statedUs;
  return spanUs;
}

// Where the facts hold one kind of stream's figures.
struct StreamsOut {
  orvelane_media_audio* streams;
  std::uint32_t& count;
  std::int32_t& problem;
};

// Each stream's bitrate: its own, or its bytes over the running time.
void settleStreams(const AVFormatContext& format, std::vector<StreamFigure>& streams,
                   std::int64_t durationUs, int failure, StreamsOut facts) {
  // A stream without a single packet (the core that a TrueHD stream carries, listed again) is
  // nothing the disc holds.
  std::erase_if(streams, [](const StreamFigure& figure) { return figure.bytes == 0; });
  // In the file's order, as a:N and s:N count them, streams found on the way included.
  std::ranges::sort(streams, {}, &StreamFigure::streamIndex);
  facts.count = static_cast<std::uint32_t>(
      std::min<std::size_t>(streams.size(), ORVELANE_MEDIA_MOST_AUDIO_STREAMS));
  for (std::size_t i = 0; i < facts.count; ++i) {
    StreamFigure& figure = streams[i];
    orvelane_media_audio& out = facts.streams[i];
    out.stream_index = figure.streamIndex;
    out.source = figure.source;
    out.bytes = figure.bytes.value_or(-1);
    out.packets = figure.packets.value_or(-1);
    out.sample_rate = figure.sampleRate;
    out.frame_size = figure.frameSize;
    out.channels = std::max(format.streams[figure.streamIndex]->codecpar->ch_layout.nb_channels, 0);
    setDetail(out.codec, avcodec_get_name(format.streams[figure.streamIndex]->codecpar->codec_id));
    if (figure.bytes && !figure.bitsPerSecond && durationUs > 0) {
      figure.bitsPerSecond = perSecond(*figure.bytes, durationUs);
      if (!figure.bitsPerSecond) facts.problem = ORVELANE_MEDIA_TOO_LARGE;
    }
    if (figure.bitsPerSecond) {
      out.bits_per_second = *figure.bitsPerSecond;
    } else if (facts.problem == ORVELANE_MEDIA_NO_PROBLEM) {
      facts.problem = failure != 0 ? ORVELANE_MEDIA_READ_FAILED : ORVELANE_MEDIA_NOT_STATED;
    }
  }
}

// Weighed, each stream is counted packet by packet, whatever its header states: the check of an
// encode compares what the file holds.
void weighAll(std::vector<StreamFigure>& streams) {
  for (StreamFigure& figure : streams) {
    figure = {.streamIndex = figure.streamIndex,
              .source = ORVELANE_MEDIA_MEASURED,
              .measure = true,
              .sampleRate = figure.sampleRate,
              .frameSize = figure.frameSize};
  }
}

// More streams than the facts hold: none is given.
bool tooMany(const std::vector<StreamFigure>& streams, std::int32_t& problem) {
  if (streams.size() <= ORVELANE_MEDIA_MOST_AUDIO_STREAMS) return false;
  problem = ORVELANE_MEDIA_TOO_MANY;
  return true;
}

// The film's first video stream: a picture attached to the file (cover art) is none.
const AVStream* firstVideo(const AVFormatContext& format) {
  for (const AVStream* stream : std::span(format.streams, format.nb_streams)) {
    const bool picture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !picture) return stream;
  }
  return nullptr;
}

// The first video stream's frames per second, as the stream states them on average, else as its
// timestamps run. Where the headers state neither, the first packets are looked into.
void putVideoFrameRate(FilmFile& film, orvelane_media_facts& facts) {
  const AVStream* video = firstVideo(film.format());
  if (video == nullptr) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const AVRational rate : {video->avg_frame_rate, video->r_frame_rate}) {
      if (rate.num > 0 && rate.den > 0) {
        facts.video_frame_rate_num = rate.num;
        facts.video_frame_rate_den = rate.den;
        return;
      }
    }
    if (film.readStreamInfo() < 0) return;
  }
}

// The first video stream's picture: its size, its pixels' shape and its field order. Where the
// header leaves the size out (an MPEG-4 Part 2 stream in MP4, FLV, DV), the first packets give it.
void putVideoPicture(FilmFile& film, orvelane_media_facts& facts) {
  const AVStream* video = firstVideo(film.format());
  if (video == nullptr) return;
  const AVCodecParameters& codec = *video->codecpar;
  if ((codec.width <= 0 || codec.height <= 0) && film.readStreamInfo() < 0) return;
  facts.video_width = codec.width > 0 ? codec.width : 0;
  facts.video_height = codec.height > 0 ? codec.height : 0;
  const AVRational shape =
      video->sample_aspect_ratio.num > 0 ? video->sample_aspect_ratio : codec.sample_aspect_ratio;
  if (shape.num > 0 && shape.den > 0) {
    facts.video_sample_aspect_num = shape.num;
    facts.video_sample_aspect_den = shape.den;
  }
  switch (codec.field_order) {
    case AV_FIELD_PROGRESSIVE:
      facts.video_field_order = ORVELANE_MEDIA_PROGRESSIVE;
      break;
    case AV_FIELD_TT:
    case AV_FIELD_TB:
      facts.video_field_order = ORVELANE_MEDIA_TOP_FIRST;
      break;
    case AV_FIELD_BB:
    case AV_FIELD_BT:
      facts.video_field_order = ORVELANE_MEDIA_BOTTOM_FIRST;
      break;
    default:
      facts.video_field_order = ORVELANE_MEDIA_FIELDS_UNKNOWN;
      break;
  }
}

}  // namespace

void readFigures(FilmFile& film, std::uint32_t wanted, Cancellation& cancellation,
                 orvelane_media_facts& facts) {
  const AVFormatContext& format = film.format();
  const bool weigh = (wanted & ORVELANE_MEDIA_WANT_WEIGHT) != 0;
  const bool wantDuration = weigh || (wanted & ORVELANE_MEDIA_WANT_DURATION) != 0;
  bool wantAudio = weigh || (wanted & ORVELANE_MEDIA_WANT_AUDIO) != 0;
  bool wantSubtitles = weigh || (wanted & ORVELANE_MEDIA_WANT_SUBTITLES) != 0;

  // Where audio may start anywhere in the file, only reading all of it finds every stream.
  const bool lookForNewAudio = wantAudio && (film.streamsMayAppear() || film.clockMayRestart());
  const auto has = [&format](AVMediaType type) {
    return std::ranges::any_of(
        std::span(format.streams, format.nb_streams),
        [type](const AVStream* stream) { return stream->codecpar->codec_type == type; });
  };
  const bool hasAudio = has(AVMEDIA_TYPE_AUDIO);
  const bool hasSubtitles = has(AVMEDIA_TYPE_SUBTITLE);
  const bool needDuration = wantDuration || (wantAudio && (hasAudio || lookForNewAudio)) ||
                            (wantSubtitles && hasSubtitles);
  // Asked again after the first packets are looked into, which may give one.
  const auto hasDuration = [&] { return format.duration > 0 && format.duration != AV_NOPTS_VALUE; };
  if (((needDuration && !hasDuration()) || lookForNewAudio) &&
      !lookIntoTheFirstPackets(film, cancellation, facts)) {
    return;
  }
  putVideoFrameRate(film, facts);
  putVideoPicture(film, facts);
  std::vector<StreamFigure> audio =
      wantAudio ? streamFigures(film, AVMEDIA_TYPE_AUDIO) : std::vector<StreamFigure>();
  if (tooMany(audio, facts.audio_problem)) wantAudio = false;
  std::vector<StreamFigure> subtitles =
      wantSubtitles ? streamFigures(film, AVMEDIA_TYPE_SUBTITLE) : std::vector<StreamFigure>();
  if (tooMany(subtitles, facts.subtitle_problem)) wantSubtitles = false;
  std::optional<int> weighedVideo;
  if (weigh) {
    weighAll(audio);
    weighAll(subtitles);
    if (const AVStream* video = firstVideo(format)) weighedVideo = video->index;
  }
  // A duration worked out from a bitrate is a guess (an MP3 without a Xing header).
  // One taken from the first and last timestamps misses the cuts of a program or transport stream
  // and the parts of a chained Ogg stream.
  const bool durationStated = hasDuration() &&
                              format.duration_estimation_method != AVFMT_DURATION_FROM_BITRATE &&
                              !film.clockMayRestart();
  std::int64_t statedUs = durationStated ? format.duration : 0;

  const bool measureAudio = std::ranges::any_of(audio, &StreamFigure::measure) || lookForNewAudio;
  const bool measureSubtitles = std::ranges::any_of(subtitles, &StreamFigure::measure);
  PacketSpan packets;
  if ((needDuration && !durationStated) || (wantAudio && measureAudio) ||
      (wantSubtitles && measureSubtitles) || weigh) {
    packets = readAllPackets(film, audio, subtitles, wantAudio && lookForNewAudio, weighedVideo,
                             cancellation, facts);
    if (tooMany(audio, facts.audio_problem)) wantAudio = false;
  } else if (needDuration) {
    packets = readTheEnds(film, statedUs, cancellation);
    // The packets before the end cannot be read: the header's duration is not borne out.
    if (packets.failure != 0 && packets.failure != AVERROR_EXIT) statedUs = 0;
  }
  if (packets.failure == AVERROR_EXIT) {
    facts.outcome = ORVELANE_MEDIA_CANCELLED;
    return;
  }
  const bool fragmented =
      av_match_list(format.iformat->name, "mov", ',') > 0 && hasMovieFragments(film.io());
  const std::int64_t durationUs = settleRunningTime(statedUs, packets, fragmented, facts);

  if (wantDuration || durationUs > 0) facts.duration_us = durationUs;
  if (weigh && packets.failure == 0) {
    facts.video_bytes = packets.videoBytes;
    facts.video_packets = packets.videoPackets;
    facts.video_bytes_after_split = packets.videoBytesAfterSplit;
    facts.file_bytes = std::max<std::int64_t>(avio_size(&film.io()), 0);
  }
  if (packets.failure != 0)
    setDetail(facts.read_failure, readFailureText(film, packets.failure, packets.fileEndUs));
  if (wantDuration && durationUs <= 0) {
    facts.duration_problem =
        packets.failure != 0 ? ORVELANE_MEDIA_READ_FAILED : ORVELANE_MEDIA_NOT_STATED;
  }
  if (wantAudio) {
    settleStreams(format, audio, durationUs, packets.failure,
                  {facts.audio, facts.audio_count, facts.audio_problem});
  }
  if (wantSubtitles) {
    settleStreams(format, subtitles, durationUs, packets.failure,
                  {facts.subtitles, facts.subtitle_count, facts.subtitle_problem});
  }
}

void readFilmFacts(FilmFile& film, std::uint32_t wanted, Cancellation& cancellation,
                   orvelane_media_facts& facts) {
  facts.outcome = film.outcome();
  setDetail(facts.detail, film.detail());
  if (film.outcome() != ORVELANE_MEDIA_READ) return;
  const AVInputFormat& container = *film.format().iformat;
  setDetail(facts.container, container.long_name != nullptr ? container.long_name : container.name);
  readFigures(film, wanted, cancellation, facts);
}

}  // namespace orvelane::media::plugin
