// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The channels and sample rate of an audio stream, read from its first frame's header, for the
// stream table.
namespace orvelane::disc {

struct AudioFacts {
  int channels = 0;  // the full-bandwidth channels and the LFE
  int sampleRate = 0;
};

// From the start of a PES packet's payload of the given Blu-ray coding type; none when the
// payload holds no header of it (or the coding is one not read here).
std::optional<AudioFacts> readAudioFacts(std::uint8_t codingType, const std::uint8_t* data,
                                         std::size_t size);

}  // namespace orvelane::disc
