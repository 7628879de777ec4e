// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/media/film_reader.h"

namespace orvelane::calc {

// One --map word: "a" every audio stream, "a:N" the Nth (from 0, in the file's order), "s" and
// "s:N" the same for subtitles, as ffmpeg's -map words choose them.
struct StreamChoice {
  char kind = 'a';                   // 'a' or 's'
  std::optional<std::size_t> index;  // none: every stream of the kind
  std::string word;                  // as given
};

// Which of a film's streams go onto the disc. Without any choice, every audio stream and no
// subtitle stream.
struct StreamMap {
  std::vector<StreamChoice> choices;
  bool chooses(char kind) const;
};

// The map, or which word is not one.
std::variant<StreamMap, std::string> streamMap(const std::vector<std::string>& words);

// What of a film goes onto the disc, each kind's bitrate summed and rounded up.
struct KeptStreams {
  std::vector<media::AudioStream> audio;
  std::vector<media::AudioStream> subtitles;
  std::int64_t audioKbps = 0;
  std::int64_t subtitleKbps = 0;
};

// The film's streams that the map chooses; a choice that matches none is an error that lists the
// film's streams.
std::variant<KeptStreams, std::string> keptStreams(const std::string& film,
                                                   const media::FilmFacts& facts,
                                                   const StreamMap& map);

}  // namespace orvelane::calc
