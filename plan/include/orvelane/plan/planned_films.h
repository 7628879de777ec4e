// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/audio_encoding.h"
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
    AudioChoice,  // --audio-codec or --audio-bitrate that the film's kept tracks cannot take
  } kind = Kind::Unreadable;
  std::string film;
  std::string readerText;
  std::optional<media::FilmFacts> facts;  // for a map that matches none of its streams
  std::optional<MatchesNoStream> unmatched;
  std::optional<AudioChoiceProblem> audioChoice;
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
  AudioChoices audioChoices;  // what the kept audio tracks are encoded as, with a container
};

// The streams of a film that the map keeps, where the film was read for them; with a container,
// its audio as the container will hold it, each track copied or encoded as the choices say.
std::optional<FilmProblem> keepStreams(FilmRead& film, const StreamMap& map,
                                       const media::Wanted& wanted,
                                       std::optional<Container> container = std::nullopt,
                                       const AudioChoices& audioChoices = {});

// A read film's streams as the container packs them.
std::variant<MuxedFilm, FilmProblem> muxedFilmOf(const FilmRead& film, const FilmsGiven& given,
                                                 std::int64_t runningSeconds);

// Every film read and taken as the plan needs it, in order; or the first that cannot be.
std::variant<std::vector<PlanFilm>, FilmProblem> planFilms(const FilmsGiven& given,
                                                           const PlanValues& values,
                                                           const media::Progress& progress);

}  // namespace orvelane::plan
