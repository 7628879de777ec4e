// SPDX-License-Identifier: MIT
#include "orvelane/media/film_reader.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "media_plugin.h"

namespace orvelane::media {

namespace {

constexpr std::int64_t kMostFigure = ORVELANE_MEDIA_MOST_FIGURE;

FigureSource sourceOf(std::int32_t source) {
  switch (source) {
    case ORVELANE_MEDIA_STATISTICS_TAGS:
      return FigureSource::StatisticsTags;
    case ORVELANE_MEDIA_INDEX:
      return FigureSource::Index;
    case ORVELANE_MEDIA_CODEC_HEADER:
      return FigureSource::CodecHeader;
    case ORVELANE_MEDIA_MEASURED:
      return FigureSource::Measured;
    default:
      return FigureSource::Container;
  }
}

// A text field of the facts, whatever the plugin left in it.
template <std::size_t N>
std::string text(const char (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length] != '\0')
    ++length;
  return {field, length};
}

// Counted packets are the file's own; a codec's fixed frame is what an encoder of it writes.
std::optional<Fraction> packetsPerSecond(const orvelane_media_audio& stream,
                                         std::int64_t durationUs) {
  constexpr std::int64_t kMicroseconds = 1'000'000;
  if (stream.packets >= 0 && stream.packets <= kMostFigure / kMicroseconds && durationUs > 0)
    return Fraction{stream.packets * kMicroseconds, durationUs};
  if (stream.sample_rate > 0 && stream.frame_size > 0)
    return Fraction{stream.sample_rate, stream.frame_size};
  return std::nullopt;
}

AudioStream streamOf(const orvelane_media_audio& stream, std::int64_t durationUs) {
  return {stream.stream_index,
          stream.bits_per_second,
          sourceOf(stream.source),
          packetsPerSecond(stream, durationUs),
          stream.bytes >= 0 ? std::optional<std::int64_t>(stream.bytes) : std::nullopt,
          text(stream.codec),
          stream.channels};
}

std::string openFailure(const std::string& path, const orvelane_media_facts& facts) {
  switch (facts.outcome) {
    case ORVELANE_MEDIA_SYSTEM_ERROR:
      return path + ": " + text(facts.detail);
    case ORVELANE_MEDIA_NOT_A_FILE:
      return path + ": not a regular file";
    case ORVELANE_MEDIA_NOT_A_FILM:
      return path + ": not a film or its audio (" + text(facts.detail) + ")";
    case ORVELANE_MEDIA_CANCELLED:
      return path + ": the reading was cancelled";
    case ORVELANE_MEDIA_NO_PACKETS:
      return path + ": the file holds no packets: it ends before its first one";
    case ORVELANE_MEDIA_BAD_REQUEST:
      return "cannot read films: the media plugin does not fit this program";
    default:
      return path + ": not a media file that can be read (" + text(facts.detail) + ")";
  }
}

std::string readFailure(const orvelane_media_facts& facts) {
  return text(facts.read_failure);
}

std::string durationProblem(const std::string& path, const orvelane_media_facts& facts) {
  if (facts.duration_problem == ORVELANE_MEDIA_READ_FAILED) {
    return path + ": the running time cannot be measured: " + readFailure(facts);
  }
  return path + ": the file states no running time";
}

std::string audioTooLarge(const std::string& path) {
  return path + ": the audio bitrate runs past 18 digits";
}

std::string subtitleProblem(const std::string& path, const orvelane_media_facts& facts) {
  switch (facts.subtitle_problem) {
    case ORVELANE_MEDIA_READ_FAILED:
      return path + ": the subtitles cannot be measured: " + readFailure(facts);
    case ORVELANE_MEDIA_TOO_LARGE:
      return path + ": the subtitles' bitrate runs past 18 digits";
    case ORVELANE_MEDIA_TOO_MANY:
      return path + ": more than " + std::to_string(ORVELANE_MEDIA_MOST_AUDIO_STREAMS) +
             " subtitle streams";
    default:
      return path + ": the subtitles cannot be measured without a running time";
  }
}

// Every subtitle stream's figure, or why there is none.
void putSubtitles(const std::string& path, const orvelane_media_facts& raw, FilmFacts& facts) {
  if (raw.subtitle_problem != ORVELANE_MEDIA_NO_PROBLEM) {
    facts.subtitleProblem = subtitleProblem(path, raw);
    return;
  }
  const std::uint32_t count =
      std::min<std::uint32_t>(raw.subtitle_count, ORVELANE_MEDIA_MOST_AUDIO_STREAMS);
  for (std::uint32_t i = 0; i < count; ++i) {
    const orvelane_media_audio& stream = raw.subtitles[i];
    if (stream.bits_per_second < 0 || stream.bits_per_second > kMostFigure) {
      facts.subtitleProblem = path + ": the subtitles' bitrate runs past 18 digits";
      facts.subtitles.clear();
      return;
    }
    facts.subtitles.push_back(streamOf(stream, raw.duration_us));
  }
}

std::string audioProblem(const std::string& path, const orvelane_media_facts& facts) {
  switch (facts.audio_problem) {
    case ORVELANE_MEDIA_READ_FAILED:
      return path + ": the audio cannot be measured: " + readFailure(facts);
    case ORVELANE_MEDIA_TOO_LARGE:
      return audioTooLarge(path);
    case ORVELANE_MEDIA_TOO_MANY:
      return path + ": more than " + std::to_string(ORVELANE_MEDIA_MOST_AUDIO_STREAMS) +
             " audio streams";
    default:
      return path + ": the audio cannot be measured without a running time";
  }
}

// Rounded up: a film read a fraction of a second short would not fit.
std::int64_t wholeSeconds(std::int64_t us) {
  return us / 1'000'000 + (us % 1'000'000 != 0);
}

// A film without a running time of its own may still have its audio counted in bytes: spread over
// the caller's running time, they are the bits the plan must hold. Nothing changes where a stream
// has no such count.
void spreadOver(orvelane_media_facts& raw, std::int64_t seconds) {
  for (std::uint32_t i = 0; i < raw.audio_count && i < ORVELANE_MEDIA_MOST_AUDIO_STREAMS; ++i) {
    orvelane_media_audio& stream = raw.audio[i];
    if (stream.bits_per_second > 0) continue;
    if (stream.bytes < 0 || stream.bytes > kMostFigure / 8) return;
    stream.bits_per_second = (stream.bytes * 8 + seconds - 1) / seconds;  // rounded up
  }
  raw.audio_problem = ORVELANE_MEDIA_NO_PROBLEM;
}

Picture pictureOf(const orvelane_media_facts& raw) {
  Picture picture{raw.video_width, raw.video_height, std::nullopt, Picture::Fields::Unknown};
  if (raw.video_sample_aspect_num > 0 && raw.video_sample_aspect_den > 0)
    picture.sampleAspect = Fraction{raw.video_sample_aspect_num, raw.video_sample_aspect_den};
  switch (raw.video_field_order) {
    case ORVELANE_MEDIA_PROGRESSIVE:
      picture.fields = Picture::Fields::Progressive;
      break;
    case ORVELANE_MEDIA_TOP_FIRST:
      picture.fields = Picture::Fields::TopFirst;
      break;
    case ORVELANE_MEDIA_BOTTOM_FIRST:
      picture.fields = Picture::Fields::BottomFirst;
      break;
    default:
      break;
  }
  return picture;
}

FilmFacts factsOf(const std::string& path, orvelane_media_facts raw, Wanted wanted) {
  FilmFacts facts;
  facts.container = text(raw.container);
  const std::uint32_t unidentified =
      std::min<std::uint32_t>(raw.unidentified_count, ORVELANE_MEDIA_MOST_AUDIO_STREAMS);
  facts.unidentifiedStreams.assign(raw.unidentified, raw.unidentified + unidentified);
  if (raw.video_frame_rate_num > 0 && raw.video_frame_rate_den > 0)
    facts.videoFrameRate = Fraction{raw.video_frame_rate_num, raw.video_frame_rate_den};
  if (raw.video_width > 0 && raw.video_height > 0) facts.picture = pictureOf(raw);
  if (raw.duration_us > 0) {
    facts.runningSeconds = wholeSeconds(raw.duration_us);
    facts.spanMicroseconds = raw.duration_us;
    facts.durationSource = sourceOf(raw.duration_source);
    if (raw.stated_duration_us > raw.duration_us)
      facts.statedSeconds = wholeSeconds(raw.stated_duration_us);
  } else if (wanted.runningTime) {
    facts.durationProblem = durationProblem(path, raw);
  }
  if (wanted.weigh && raw.file_bytes > 0 && raw.video_bytes >= 0 && raw.video_packets >= 0)
    facts.weight =
        Weight{raw.video_bytes, raw.video_packets, raw.file_bytes, raw.video_bytes_after_split};
  if (wanted.subtitles) putSubtitles(path, raw, facts);
  if (!wanted.audio) return facts;
  if (raw.audio_problem == ORVELANE_MEDIA_NOT_STATED && raw.duration_us <= 0 &&
      wanted.givenRunningSeconds > 0) {
    spreadOver(raw, wanted.givenRunningSeconds);
  }
  if (raw.audio_problem != ORVELANE_MEDIA_NO_PROBLEM) {
    facts.audioProblem = audioProblem(path, raw);
    return facts;
  }
  std::int64_t bitsPerSecond = 0;
  for (std::uint32_t i = 0; i < raw.audio_count && i < ORVELANE_MEDIA_MOST_AUDIO_STREAMS; ++i) {
    const orvelane_media_audio& stream = raw.audio[i];
    if (stream.bits_per_second < 0 || stream.bits_per_second > kMostFigure - bitsPerSecond) {
      facts.audioProblem = audioTooLarge(path);
      facts.audio.clear();
      return facts;
    }
    bitsPerSecond += stream.bits_per_second;
    facts.audio.push_back(streamOf(stream, raw.duration_us));
  }
  facts.audioKbps = bitsPerSecond / 1000 + (bitsPerSecond % 1000 != 0);
  return facts;
}

// Hands the progress callback across the C boundary; nothing may be thrown through it.
int reportProgress(void* context, double done) {
  const Progress& progress = *static_cast<const Progress*>(context);
  try {
    return progress(done) ? 0 : 1;
  } catch (const std::exception&) {
    return 1;
  }
}

}  // namespace

FilmReading readFilm(const std::string& path, Wanted wanted, const Progress& progress) {
  const MediaPlugin& plugin = mediaPlugin();
  if (plugin.read == nullptr) {
    return {std::nullopt,
            "cannot read films: the media plugin did not load (" + plugin.failure + ")"};
  }
  if (wanted.weigh) wanted.runningTime = wanted.audio = wanted.subtitles = true;
  const auto raw = std::make_unique<orvelane_media_facts>();
  raw->size = sizeof *raw;
  raw->video_split_us = wanted.weigh ? std::max<std::int64_t>(wanted.videoSplitMicroseconds, 0) : 0;
  const std::uint32_t flags = (wanted.runningTime ? ORVELANE_MEDIA_WANT_DURATION : 0u) |
                              (wanted.audio ? ORVELANE_MEDIA_WANT_AUDIO : 0u) |
                              (wanted.subtitles ? ORVELANE_MEDIA_WANT_SUBTITLES : 0u) |
                              (wanted.weigh ? ORVELANE_MEDIA_WANT_WEIGHT : 0u);
  plugin.read(path.c_str(), flags, raw.get(), progress ? reportProgress : nullptr,
              const_cast<Progress*>(&progress));
  if (raw->outcome != ORVELANE_MEDIA_READ) {
    return {std::nullopt, openFailure(path, *raw), raw->outcome == ORVELANE_MEDIA_CANCELLED};
  }
  return {factsOf(path, *raw, wanted), {}, false};
}

}  // namespace orvelane::media
