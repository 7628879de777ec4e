// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/muxed_film.h"
#include "orvelane/plan/stream_map.h"

// What the plan finds wrong, said in the command line's words.
namespace orvelane::calc {

std::string notAStreamChoiceText(const plan::NotAStreamChoice& problem);
std::string matchesNoStreamText(const std::string& film, const media::FilmFacts& facts,
                                const plan::MatchesNoStream& problem);
std::string noFrameRateText(const plan::NoFrameRate& problem);
std::string unreadableFileText(const plan::UnreadableFile& problem);
// A file paired with a film that has no video to correct an encode from.
std::string noVideoToCorrectText(const plan::NoVideoToCorrect& file);
// "<film>: the film runs 0:05:00, not longer than its credits (--credits-length 0:06:00)"
std::string creditsTooLong(const std::string& film, std::int64_t runningSeconds,
                           std::int64_t creditsSeconds);

// What does not fit, and how: "the film does not fit on the disc: at 812 Kbps of video it takes
// ...".
enum class Subject { TheFilm, TheFilms };
std::string doesNotFit(Subject subject, const plan::DiscPlan& plan, const plan::PlanValues& values);
// "<film>: the film does not fit on the disc: ..., even alone"
std::string filmTooBigText(const plan::PlanFilm& film, const plan::PlanValues& values);

}  // namespace orvelane::calc
