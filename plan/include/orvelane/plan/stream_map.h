// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/audio_encoding.h"

namespace orvelane::plan {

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

// A word that is none of a, a:N, s and s:N.
struct NotAStreamChoice {
  std::string word;
};
std::variant<StreamMap, NotAStreamChoice> streamMap(const std::vector<std::string>& words);

// What of a film goes onto the disc, each kind's bitrate summed and rounded up.
struct KeptStreams {
  std::vector<media::AudioStream> audio;
  std::vector<media::AudioStream> subtitles;
  std::int64_t audioKbps = 0;
  std::int64_t subtitleKbps = 0;
  // What each audio stream is encoded as, in the same order; none where it is copied, or where
  // the streams were not yet taken for a container.
  std::vector<std::optional<AudioEncoding>> audioEncodings;
};

// A choice that matches none of the film's streams.
struct MatchesNoStream {
  StreamChoice choice;
};
// The film's streams that the map chooses.
std::variant<KeptStreams, MatchesNoStream> keptStreams(const media::FilmFacts& facts,
                                                       const StreamMap& map);

}  // namespace orvelane::plan
