// SPDX-License-Identifier: MIT
#include "stated_figures.h"

#include <algorithm>
#include <cstring>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avstring.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

namespace orvelane::media::plugin {

namespace {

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

}  // namespace

std::optional<std::int64_t> statistic(const AVStream& stream,
                                      const std::optional<std::string>& writingApp,
                                      std::string_view name) {
  const char* listed = tagValue(stream.metadata, "_STATISTICS_TAGS");
  if (listed == nullptr || !listsWord(listed, name)) return std::nullopt;
  const char* writtenBy = tagValue(stream.metadata, "_STATISTICS_WRITING_APP");
  if (!writingApp || writtenBy == nullptr || *writingApp != writtenBy) return std::nullopt;
  const char* value = tagValue(stream.metadata, name);
  return value != nullptr ? wholeNumber(value) : std::nullopt;
}

std::optional<std::int64_t> indexBytes(const AVFormatContext& format, AVStream& stream,
                                       bool wholeMp4) {
  const bool mp4 = av_match_list(format.iformat->name, "mov", ',') > 0;
  const bool avi = std::strcmp(format.iformat->name, "avi") == 0;
  if (!(mp4 && wholeMp4) && !avi) return std::nullopt;
  const int count = avformat_index_get_entries_count(&stream);
  if (count <= 0 || stream.duration <= 0) return std::nullopt;
  // An entry's size is 30 bits wide and signed in libavformat: one of 512 MiB or more, which
  // only a damaged table gives, reads below 0. Such a table, or one that lists more bytes than
  // the file holds, is not whole.
  const std::int64_t fileBytes = format.pb != nullptr ? avio_size(format.pb) : -1;
  std::int64_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    const int size = avformat_index_get_entry(&stream, i)->size;
    if (size < 0) return std::nullopt;
    bytes += size;
  }
  if (fileBytes > 0 && bytes > fileBytes) return std::nullopt;
  const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
  const std::int64_t oneSecond = av_rescale_q(1, AVRational{1, 1}, stream.time_base);
  const std::int64_t lastPacket = avformat_index_get_entry(&stream, count - 1)->timestamp;
  if (lastPacket < start + stream.duration - oneSecond) return std::nullopt;
  return bytes;
}

std::optional<std::int64_t> pcmBitsPerSecond(const AVCodecParameters& codec) {
  if (codec.codec_id < AV_CODEC_ID_PCM_S16LE || codec.codec_id >= AV_CODEC_ID_ADPCM_IMA_QT) {
    return std::nullopt;
  }
  const int bits = av_get_bits_per_sample(codec.codec_id);
  if (bits <= 0 || codec.sample_rate <= 0 || codec.ch_layout.nb_channels <= 0) return std::nullopt;
  return std::int64_t{bits} * codec.sample_rate * codec.ch_layout.nb_channels;
}

}  // namespace orvelane::media::plugin
