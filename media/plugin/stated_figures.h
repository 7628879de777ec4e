// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
}

namespace orvelane::media::plugin {

// What a file states exactly of an audio stream, where it does; nothing is guessed.

// Matroska statistics, as mkvmerge writes them: the stream's exact byte count (NUMBER_OF_BYTES)
// or packet count (NUMBER_OF_FRAMES). A BPS tag alone is rounded, and a tag set by hand says
// nothing; both are passed over. So are statistics that another application copied as they were
// (ffmpeg remuxing, cutting or looping a file keeps them, and they then describe some other
// stream): they must be the file's writer's own.
std::optional<std::int64_t> statistic(const AVStream& stream,
                                      const std::optional<std::string>& writingApp,
                                      std::string_view name);

// An MP4 sample table or an AVI index lists every packet of the stream with its size, once it is
// whole: it must reach the stream's end.
std::optional<std::int64_t> indexBytes(const AVFormatContext& format, AVStream& stream,
                                       bool wholeMp4);

// Plain PCM runs at the rate its format gives; every other codec may vary.
std::optional<std::int64_t> pcmBitsPerSecond(const AVCodecParameters& codec);

}  // namespace orvelane::media::plugin
