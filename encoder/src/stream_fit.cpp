// SPDX-License-Identifier: MIT
#include "orvelane/encoder/stream_fit.h"

#include <algorithm>
#include <string_view>

#include "orvelane/plan/container_row.h"

namespace orvelane::encoder {

// Looks for the first kept stream whose codec the container's row does not list, and returns a
// message naming the film, the stream and its codec, with advice on what to do. Audio is checked
// before subtitles, so a film with both problems reports only the audio one. No value means that
// every checked stream fits, or that film.kept is unset and nothing was checked.
std::optional<std::string> streamThatDoesNotFit(const plan::FilmRead& film,
                                                plan::Container container) {
  if (!film.kept) return std::nullopt;
  const plan::ContainerRow& row = plan::rowOf(container);
  const auto first = [&](const std::vector<media::AudioStream>& streams,
                         std::span<const std::string_view> codecs,
                         const char* kind) -> std::optional<std::string> {
    for (const media::AudioStream& stream : streams) {
      // The codec must match an entry exactly, case included.
      if (std::ranges::find(codecs, std::string_view(stream.codec)) == codecs.end()) {
        const std::string said = film.path + ": " + kind + " stream " +
                                 std::to_string(stream.streamIndex) + " (" + stream.codec +
                                 ") cannot be copied into " + std::string(row.name);
        // Only --audio-codec copy keeps such a track from the encoding the row gives it.
        if (std::string_view(kind) == "audio" && !row.audioEncodedAs.empty()) {
          return said + ", whose players do not take it: give it --audio-codec " +
                 std::string(row.audioEncodedAs) + " (the default), or leave it out with --map";
        }
        // A disc's players read no other subtitles: the track is named, never dropped unsaid.
        if (std::string_view(kind) == "subtitle" && row.ceiling && codecs.size() == 1) {
          // The list has a single entry here, so front() names all that the players take.
          return said + ", whose " + std::string(row.ceiling->format) + " players take only " +
                 std::string(codecs.front()) +
                 " subtitles: leave it out with --map (keep a, or the s:N that are " +
                 std::string(codecs.front()) + "), or convert it first";
        }
        return said + "; leave it out with --map, or convert it first";
      }
    }
    return std::nullopt;
  };
  // An unset list skips the audio check, while a set but empty one would refuse any audio stream.
  if (row.audioCodecs) {
    if (auto audio = first(film.kept->audio, *row.audioCodecs, "audio")) return audio;
  }
  return first(film.kept->subtitles, row.subtitleCodecs, "subtitle");
}

}  // namespace orvelane::encoder
