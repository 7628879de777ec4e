// SPDX-License-Identifier: MIT
#include "stream_map.h"

#include <algorithm>
#include <optional>

namespace orvelane::calc {

namespace {

struct Specifier {
  char kind;                         // 'a' or 's'
  std::optional<std::size_t> index;  // none: every stream of the kind
};

std::optional<Specifier> specifier(const std::string& spec) {
  if (spec.empty() || (spec[0] != 'a' && spec[0] != 's')) return std::nullopt;
  if (spec.size() == 1) return Specifier{spec[0], std::nullopt};
  if (spec[1] != ':' || spec.size() == 2 || spec.size() > 5) return std::nullopt;
  const std::string digits = spec.substr(2);
  if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return Specifier{spec[0], std::stoul(digits)};
}

std::int64_t kbpsOf(const std::vector<media::AudioStream>& streams) {
  std::int64_t bits = 0;
  for (const media::AudioStream& stream : streams)
    bits += stream.bitsPerSecond;
  return bits / 1000 + (bits % 1000 != 0);
}

std::string streamList(const media::FilmFacts& facts) {
  std::string list;
  const auto add = [&list](char kind, const std::vector<media::AudioStream>& streams) {
    for (std::size_t i = 0; i < streams.size(); ++i) {
      list += (list.empty() ? "" : ", ") + std::string(1, kind) + ":" + std::to_string(i) +
              " (stream " + std::to_string(streams[i].streamIndex) + ")";
    }
  };
  add('a', facts.audio);
  add('s', facts.subtitles);
  return list.empty() ? "no audio or subtitle stream" : list;
}

}  // namespace

bool StreamMap::choosesAudio() const {
  return std::ranges::any_of(specs, [](const std::string& spec) { return spec[0] == 'a'; });
}

bool StreamMap::choosesSubtitles() const {
  return std::ranges::any_of(specs, [](const std::string& spec) { return spec[0] == 's'; });
}

std::variant<StreamMap, std::string> streamMap(const std::vector<std::string>& specs) {
  for (const std::string& spec : specs) {
    if (!specifier(spec)) return "--map: '" + spec + "' is not a, a:N, s or s:N";
  }
  return StreamMap{specs};
}

std::variant<KeptStreams, std::string> keptStreams(const std::string& film,
                                                   const media::FilmFacts& facts,
                                                   const StreamMap& map) {
  KeptStreams kept;
  if (map.specs.empty()) {
    kept.audio = facts.audio;
  } else {
    std::vector<bool> audio(facts.audio.size()), subtitles(facts.subtitles.size());
    for (const std::string& spec : map.specs) {
      const Specifier chosen = *specifier(spec);
      std::vector<bool>& of = chosen.kind == 'a' ? audio : subtitles;
      if (of.empty() || (chosen.index && *chosen.index >= of.size())) {
        return film + ": --map " + spec + " matches no stream; the film has " + streamList(facts);
      }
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

}  // namespace orvelane::calc
