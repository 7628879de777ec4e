// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "orvelane/plan/container_overhead.h"
#include "orvelane/plan/film.h"

namespace orvelane::plan {

// The film gives no video frame rate to count a container's packets by: it has no video stream,
// or states no rate for it.
struct NoFrameRate {
  std::string film;
};

// A read film's kept streams as a container packs them: its video's frame rate (or the one
// given), each audio stream (or each audio track given instead, whose packets are not known) and
// each subtitle stream kept.
std::variant<MuxedFilm, NoFrameRate> muxedFilm(const FilmRead& film,
                                               const std::optional<Rational>& givenFrameRate,
                                               std::span<const std::int64_t> givenAudioKbps,
                                               std::int64_t runningSeconds);
// A film given by its figures alone: its frame rate and each audio track's bitrate.
MuxedFilm muxedFilm(const Rational& framesPerSecond, std::span<const std::int64_t> audioKbps,
                    std::int64_t runningSeconds);

}  // namespace orvelane::plan
