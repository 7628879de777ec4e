// SPDX-License-Identifier: MIT
#include "orvelane/plan/stream_map.h"

#include <algorithm>
#include <optional>

namespace orvelane::plan {

namespace {

std::optional<StreamChoice> choiceOf(const std::string& word) {
  if (word.empty() || (word[0] != 'a' && word[0] != 's')) return std::nullopt;
  if (word.size() == 1) return StreamChoice{word[0], std::nullopt, word};
  if (word[1] != ':' || word.size() == 2 || word.size() > 5) return std::nullopt;
  const std::string digits = word.substr(2);
  if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return StreamChoice{word[0], std::stoul(digits), word};
}

std::int64_t kbpsOf(const std::vector<media::AudioStream>& streams) {
  std::int64_t bits = 0;
  for (const media::AudioStream& stream : streams)
    bits += stream.bitsPerSecond;
  return bits / 1000 + (bits % 1000 != 0);
}

}  // namespace

bool StreamMap::chooses(char kind) const {
  return std::ranges::any_of(choices,
                             [kind](const StreamChoice& choice) { return choice.kind == kind; });
}

std::variant<StreamMap, NotAStreamChoice> streamMap(const std::vector<std::string>& words) {
  StreamMap map;
  for (const std::string& word : words) {
    const auto choice = choiceOf(word);
    if (!choice) return NotAStreamChoice{word};
    map.choices.push_back(*choice);
  }
  return map;
}

std::variant<KeptStreams, MatchesNoStream> keptStreams(const media::FilmFacts& facts,
                                                       const StreamMap& map) {
  KeptStreams kept;
  if (map.choices.empty()) {
    kept.audio = facts.audio;
  } else {
    std::vector<bool> audio(facts.audio.size()), subtitles(facts.subtitles.size());
    for (const StreamChoice& chosen : map.choices) {
      std::vector<bool>& of = chosen.kind == 'a' ? audio : subtitles;
      if (of.empty() || (chosen.index && *chosen.index >= of.size()))
        return MatchesNoStream{chosen};
      if (chosen.index) {
        of[*chosen.index] = true;
      } else {
        std::fill(of.begin(), of.end(), true);
      }
    }
    for (std::size_t i = 0; i < audio.size(); ++i)
      if (audio[i]) kept.audio.push_back(facts.audio[i]);
    for (std::size_t i = 0; i < subtitles.size(); ++i)
      if (subtitles[i]) kept.subtitles.push_back(facts.subtitles[i]);
  }
  kept.audioKbps = kbpsOf(kept.audio);
  kept.subtitleKbps = kbpsOf(kept.subtitles);
  return kept;
}

}  // namespace orvelane::plan
