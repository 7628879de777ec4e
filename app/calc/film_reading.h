// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calc_options.h"
#include "orvelane/media/film_reader.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/stream_map.h"
#include "outcome.h"

// The films named on the command line, read for what no option gives instead.
namespace orvelane::calc {

// The --audio tracks, each a whole number already checked.
std::vector<std::int64_t> audioTracks(const Options& options);

// The streams to keep, checked against the other options.
std::variant<plan::StreamMap, std::string> mapOf(const Options& options);

// The one film, where there is one and something to read of it.
std::variant<std::optional<plan::FilmRead>, Failure> readOneFilm(const Options& options,
                                                                 const plan::StreamMap& map,
                                                                 const media::Progress& progress);

// Every film of a plan, each taken as the plan needs it.
std::variant<std::vector<plan::PlanFilm>, Failure> readPlanFilms(const Options& options,
                                                                 const plan::PlanValues& values,
                                                                 const media::Progress& progress);

// Each encoded file weighed by the film reader: its video, its other streams and its span; where
// split times are given, each file's video from its own on as well.
std::optional<Failure> weighEncodedFiles(std::vector<plan::EncodedFile>& files,
                                         const media::Progress& progress,
                                         std::span<const std::int64_t> splitMicroseconds = {});

// A film's streams as the container packs them, where the plan has one.
std::variant<plan::MuxedFilm, Failure> muxedFilmOf(const plan::FilmRead& film,
                                                   const Options& options,
                                                   std::int64_t runningSeconds);

}  // namespace orvelane::calc
