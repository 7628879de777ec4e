// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/media/film_reader.h"

namespace orvelane::calc {

// Which of a film's streams go onto the disc, chosen as ffmpeg's stream specifiers choose them:
// "a" every audio stream, "a:N" the Nth (from 0, in the file's order), "s" and "s:N" the same for
// subtitles. Without any, every audio stream and no subtitle stream.
struct StreamMap {
  std::vector<std::string> specs;  // as given
  bool choosesAudio() const;
  bool choosesSubtitles() const;
};

// The map, or what is wrong with a specifier.
std::variant<StreamMap, std::string> streamMap(const std::vector<std::string>& specs);

// What of a film goes onto the disc, each kind's bitrate summed and rounded up.
struct KeptStreams {
  std::vector<media::AudioStream> audio;
  std::vector<media::AudioStream> subtitles;
  std::int64_t audioKbps = 0;
  std::int64_t subtitleKbps = 0;
};

// The film's streams that the map chooses; a specifier that matches none is an error that lists
// the film's streams.
std::variant<KeptStreams, std::string> keptStreams(const std::string& film,
                                                   const media::FilmFacts& facts,
                                                   const StreamMap& map);

}  // namespace orvelane::calc
