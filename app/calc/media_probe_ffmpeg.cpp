// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "media_probe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace orvelane::calc {

namespace {

// The system's word for a missing or forbidden file; for the rest, that it is no film.
std::string unreadable(const std::string& path, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  if (code == AVERROR(ENOENT) || code == AVERROR(EACCES) || code == AVERROR(EISDIR)) {
    return path + ": " + text;
  }
  return path + ": not a media file that can be read (" + text + ")";
}

// Matroska muxers such as mkvmerge store each stream's statistics as tags: BPS is its bitrate.
std::int64_t statedBitrate(const AVStream& stream) {
  if (stream.codecpar->bit_rate > 0) return stream.codecpar->bit_rate;
  for (const char* tag : {"BPS", "BPS-eng"}) {
    if (const AVDictionaryEntry* entry = av_dict_get(stream.metadata, tag, nullptr, 0)) {
      char* end = nullptr;
      const long long bps = std::strtoll(entry->value, &end, 10);
      if (end != entry->value && *end == '\0' && bps > 0) return bps;
    }
  }
  return 0;
}

bool everyAudioStreamStatesItsBitrate(const AVFormatContext& format) {
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVStream& stream = *format.streams[i];
    if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO && statedBitrate(stream) <= 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

MediaProbe probeWithLibavformat(const std::string& path) {
  av_log_set_level(AV_LOG_QUIET);
  MediaProbe probe;
  AVFormatContext* format = nullptr;
  if (const int code = avformat_open_input(&format, path.c_str(), nullptr, nullptr); code < 0) {
    probe.error = unreadable(path, code);
    return probe;
  }
  // The headers usually say it all; reading packets is for what they leave out.
  if (format->duration <= 0 || !everyAudioStreamStatesItsBitrate(*format)) {
    if (const int code = avformat_find_stream_info(format, nullptr); code < 0) {
      probe.error = unreadable(path, code);
      avformat_close_input(&format);
      return probe;
    }
  }
  if (format->duration > 0 && format->duration != AV_NOPTS_VALUE) {
    probe.facts.runningSeconds = (format->duration + AV_TIME_BASE - 1) / AV_TIME_BASE;
  } else {
    probe.durationProblem = path + ": the file states no duration; give --running-time";
  }
  std::int64_t bitsPerSecond = 0;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream& stream = *format->streams[i];
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    const std::int64_t rate = statedBitrate(stream);
    if (rate <= 0) {
      probe.audioProblem = path + ": audio stream " + std::to_string(i) +
                           " states no bitrate; give the audio bitrate with --audio";
      break;
    }
    bitsPerSecond += rate;
  }
  if (probe.audioProblem.empty()) probe.facts.audioKbps = (bitsPerSecond + 999) / 1000;
  if (format->nb_streams == 0) probe.error = path + ": no streams: not a media file";
  avformat_close_input(&format);
  return probe;
}

}  // namespace orvelane::calc

// The plugin's one entry, found by name when orvelane-calc loads it.
extern "C" __attribute__((visibility("default"))) void orvelane_probe_media(
    const char* path, orvelane::calc::MediaProbe* probe) {
  *probe = orvelane::calc::probeWithLibavformat(path);
}
