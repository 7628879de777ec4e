// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/container_row.h"

// What each kept audio track becomes on the disc: copied as it is, or encoded anew, where the
// disc's players take no other codec or where a large track is traded for video bits.
namespace orvelane::plan {

enum class AudioCodec { Copy, Ac3, Aac };

// --audio-codec names: ac3, aac, copy.
std::optional<AudioCodec> audioCodecNamed(std::string_view name);
std::string audioCodecNames();

// --audio-codec and --audio-bitrate, the Nth value for the Nth kept audio track; a track past
// the last one given takes its container's default.
struct AudioChoices {
  std::vector<AudioCodec> codecs;
  std::vector<std::int64_t> kbps;
};

// A track as it is encoded: ffmpeg's encoder, its bitrate and, where the format asks for one, its
// sample rate.
struct AudioEncoding {
  std::string_view encoder;
  std::int64_t kbps = 0;
  int sampleRate = 0;  // 0: the track's own
};

// What a codec is written at for so many channels, where no bitrate is given; at most what the
// container's players take.
std::int64_t defaultAudioKbps(AudioCodec codec, int channels, Container container);

// Why a bitrate cannot be the codec's in the container; none where it can.
std::optional<std::string> audioKbpsProblem(AudioCodec codec, std::int64_t kbps,
                                            Container container);

// Why a codec cannot be chosen for the container's tracks; none where it can.
std::optional<std::string> audioCodecProblem(AudioCodec codec, Container container);

// What the Nth kept track becomes; none: it is copied.
std::optional<AudioEncoding> audioEncodingOf(const media::AudioStream& stream, std::size_t track,
                                             const AudioChoices& choices, Container container);

// The stream as the container will hold it once encoded: its bitrate, packets and codec.
media::AudioStream encodedStream(const media::AudioStream& stream, const AudioEncoding& encoding);

// Choices that a film's kept tracks cannot take.
struct AudioChoiceProblem {
  enum class Kind {
    MoreThanTracks,  // more values than the film keeps audio tracks
    BitrateOfCopy,   // a bitrate for a track that is copied
  } kind = Kind::MoreThanTracks;
  std::string option;      // --audio-codec or --audio-bitrate
  std::size_t given = 0;   // MoreThanTracks: the values given
  std::size_t tracks = 0;  // MoreThanTracks: the audio tracks kept
  std::size_t track = 0;   // BitrateOfCopy: the kept track, from 0
  std::string codec;       // BitrateOfCopy: the track's
};

// Each kept audio track as the container will hold it, and what each encoded track is encoded
// as (none where copied), in the order kept; or why the choices do not fit the film.
struct EncodedAudio {
  std::vector<media::AudioStream> streams;
  std::vector<std::optional<AudioEncoding>> encodings;
};
std::variant<EncodedAudio, AudioChoiceProblem> encodedAudio(
    const std::vector<media::AudioStream>& kept, const AudioChoices& choices, Container container);

}  // namespace orvelane::plan
