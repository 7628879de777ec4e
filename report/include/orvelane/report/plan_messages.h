// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/disc_fit.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/muxed_film.h"
#include "orvelane/plan/planned_films.h"
#include "orvelane/plan/stream_map.h"
#include "orvelane/plan/weighing.h"

// What the plan finds wrong, said in the command line's words.
namespace orvelane::report {

std::string notAStreamChoiceText(const plan::NotAStreamChoice& problem);
std::string matchesNoStreamText(const std::string& film, const media::FilmFacts& facts,
                                const plan::MatchesNoStream& problem);
std::string noFrameRateText(const plan::NoFrameRate& problem);
std::string unreadableFileText(const plan::UnreadableFile& problem);
std::string notWeighedText(const plan::FileNotWeighed& problem);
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
// Why the films do not fit, as the plan found it.
std::string discFitText(const plan::FilmTooBig& problem, const plan::PlanValues& values);
std::string discFitText(const plan::NeedsDiscs& problem, const plan::PlanValues& values);

// Why a film cannot be planned, in the command line's words, and the exit status that goes with
// it: 2 where the command line asked for what the film does not have.
std::string filmProblemText(const plan::FilmProblem& problem);
int filmProblemStatus(const plan::FilmProblem& problem);

}  // namespace orvelane::report
