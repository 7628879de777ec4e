// SPDX-License-Identifier: MIT
#include "stream_fit.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace orvelane::encode {

namespace {

using Codecs = std::span<const std::string_view>;

// What ffmpeg's muxer for each container takes by copy. Matroska takes nearly every audio codec
// (those it does not, such as Blu-ray's and DVD's PCM, ffmpeg's muxer names before a pass).
constexpr std::array<std::string_view, 9> kMatroskaSubtitles{"subrip",
                                                             "ass",
                                                             "ssa",
                                                             "text",
                                                             "webvtt",
                                                             "dvd_subtitle",
                                                             "dvb_subtitle",
                                                             "hdmv_pgs_subtitle",
                                                             "hdmv_text_subtitle"};
constexpr std::array<std::string_view, 9> kMp4Audio{"aac",  "ac3",  "eac3", "mp3", "mp2",
                                                    "opus", "flac", "alac", "dts"};
constexpr std::array<std::string_view, 1> kMp4Subtitles{"mov_text"};
constexpr std::array<std::string_view, 7> kTsAudio{"aac", "ac3", "eac3", "mp2",
                                                   "mp3", "dts", "opus"};
constexpr std::array<std::string_view, 2> kTsSubtitles{"dvb_subtitle", "dvb_teletext"};
constexpr std::array<std::string_view, 8> kM2tsAudio{"aac", "ac3", "eac3",   "mp2",
                                                     "mp3", "dts", "truehd", "pcm_bluray"};
constexpr std::array<std::string_view, 4> kVobAudio{"ac3", "mp2", "pcm_dvd", "dts"};
constexpr std::array<std::string_view, 1> kVobSubtitles{"dvd_subtitle"};

struct Holds {
  std::optional<Codecs> audio;  // every codec, where none are listed
  Codecs subtitles;
};

Holds holds(plan::Container container) {
  switch (container) {
    case plan::Container::Matroska:
      return Holds{std::nullopt, kMatroskaSubtitles};
    case plan::Container::Mp4:
      return Holds{kMp4Audio, kMp4Subtitles};
    case plan::Container::Ts:
      return Holds{kTsAudio, kTsSubtitles};
    case plan::Container::M2ts:
      return Holds{kM2tsAudio, {}};
    case plan::Container::Vob:
      break;
  }
  return Holds{kVobAudio, kVobSubtitles};
}

}  // namespace

std::optional<std::string> streamThatDoesNotFit(const plan::FilmRead& film,
                                                plan::Container container) {
  const Holds held = holds(container);
  if (!film.kept) return std::nullopt;
  const auto first = [&](const std::vector<media::AudioStream>& streams, Codecs codecs,
                         const char* kind) -> std::optional<std::string> {
    for (const media::AudioStream& stream : streams) {
      if (std::ranges::find(codecs, std::string_view(stream.codec)) == codecs.end()) {
        return film.path + ": " + kind + " stream " + std::to_string(stream.streamIndex) + " (" +
               stream.codec + ") cannot be copied into " + std::string(plan::nameOf(container)) +
               "; leave it out with --map, or convert it first";
      }
    }
    return std::nullopt;
  };
  if (held.audio) {
    if (auto audio = first(film.kept->audio, *held.audio, "audio")) return audio;
  }
  return first(film.kept->subtitles, held.subtitles, "subtitle");
}

}  // namespace orvelane::encode
