// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/stream_map.h"

// The films named, read and turned into films of a plan: what the reader found, the streams kept,
// and each film's part as the plan takes it.
namespace orvelane::plan {

// Why a film cannot be planned.
struct FilmProblem {
  enum class Kind {
    Unreadable,       // the reader's text says why
    NoRunningTime,    // the reader's text says why
    NoAudio,          // the reader's text says why
    Subtitles,        // the subtitles asked for cannot be measured: the reader's text says why
    MatchesNoStream,  // a --map word
    NoFrameRate,      // nothing to count a container's packets by
    CreditsTooLong,
    TooLongTogether,
  } kind = Kind::Unreadable;
  std::string film;
  std::string readerText;
  std::optional<media::FilmFacts> facts;  // for a map that matches none of its streams
  std::optional<MatchesNoStream> unmatched;
  std::int64_t runningSeconds = 0;
  std::int64_t creditsSeconds = 0;
};

// What the command line gives beside the films: the streams to keep, and where the film's own
// figures are not taken, its frame rate and audio tracks.
struct FilmsGiven {
  std::vector<std::string> paths;
  StreamMap map;
  std::optional<Rational> frameRate;
  std::vector<std::int64_t> audioTracks;
};

// The streams of a film that the map keeps, where the film was read for them.
std::optional<FilmProblem> keepStreams(FilmRead& film, const StreamMap& map,
                                       const media::Wanted& wanted);

// A read film's streams as the container packs them.
std::variant<MuxedFilm, FilmProblem> muxedFilmOf(const FilmRead& film, const FilmsGiven& given,
                                                 std::int64_t runningSeconds);

// Every film read and taken as the plan needs it, in order; or the first that cannot be.
std::variant<std::vector<PlanFilm>, FilmProblem> planFilms(const FilmsGiven& given,
                                                           const PlanValues& values,
                                                           const media::Progress& progress);

}  // namespace orvelane::plan
