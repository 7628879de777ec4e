// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "container_overhead.h"
#include "orvelane/extended.h"
#include "report.h"

namespace orvelane::calc {

// A read film's kept streams as a container packs them: its video's frame rate, each audio
// stream (or each --audio track given instead, whose packets are not known) and each subtitle
// stream kept. An error where the film gives no frame rate.
std::variant<MuxedFilm, std::string> muxedFilm(const FilmRead& film,
                                               const std::vector<std::int64_t>& givenAudioKbps,
                                               std::int64_t runningSeconds);

// What --container made of the result: held to the format's ceiling where it passes one.
ContainerReport containerReport(Result& result, Container container, std::int64_t overheadKbps,
                                std::span<const MuxedFilm> films, bool largeFile,
                                char32_t separator);

// The --audio tracks, each a whole number already checked.
std::vector<std::int64_t> audioTracks(const Options& options);

// A bitrate exactly: every Extended is a binary fraction.
Rational rationalOf(const Extended& value);

}  // namespace orvelane::calc
