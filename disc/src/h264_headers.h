// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// What the clip information needs of an H.264 stream: the picture's size and scan from its
// sequence parameter set, its display aspect and frame rate where the set states them, and
// whether an access unit is a place to start decoding.
namespace orvelane::disc {

struct SequenceFacts {
  int width = 0, height = 0;
  // Coded as fields or frames that may be (frame_mbs_only_flag 0): Blu-ray's 1080i and 576i.
  bool interlaced = false;
  // The sample aspect, 1:1 when the set has none.
  std::uint32_t sampleAspectWidth = 1, sampleAspectHeight = 1;
  // frames a second, time_scale / (2 * num_units_in_tick); 0 when the set gives no timing
  std::uint32_t rateNumerator = 0, rateDenominator = 0;
};

struct AccessUnitFacts {
  // An IDR picture, or a picture with a recovery point: decoding may start here.
  bool randomAccess = false;
  std::optional<SequenceFacts> sequence;
};

// Reads the NAL units at the start of an access unit (Annex B start codes), up to its first
// slice.
AccessUnitFacts readAccessUnit(const std::uint8_t* data, std::size_t size);

}  // namespace orvelane::disc
