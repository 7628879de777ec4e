// SPDX-License-Identifier: MIT
#include "orvelane/report/plan_messages.h"

#include "orvelane/report/output_text.h"
#include "orvelane/running_time.h"

namespace orvelane::report {

namespace {

std::string streamList(const media::FilmFacts& facts) {
  std::string list;
  const auto add = [&list](char kind, const std::vector<media::AudioStream>& streams) {
    for (std::size_t i = 0; i < streams.size(); ++i) {
      list += (list.empty() ? "" : ", ") + std::string(1, kind) + ":" + std::to_string(i) +
              " (stream " + std::to_string(streams[i].streamIndex) + ")";
    }
  };
  add('a', facts.audio);
  add('s', facts.subtitles);
  return list.empty() ? "no audio or subtitle stream" : list;
}

}  // namespace

std::string notAStreamChoiceText(const plan::NotAStreamChoice& problem) {
  return "--map: '" + problem.word + "' is not a, a:N, s or s:N";
}

std::string matchesNoStreamText(const std::string& film, const media::FilmFacts& facts,
                                const plan::MatchesNoStream& problem) {
  return film + ": --map " + problem.choice.word + " matches no stream; the film has " +
         streamList(facts);
}

std::string noFrameRateText(const plan::NoFrameRate& problem) {
  return oneLine(problem.film) +
         ": no video frame rate to count the container's packets by (--container): the film "
         "has no video stream, or states no rate for it";
}

std::string unreadableFileText(const plan::UnreadableFile& problem) {
  const std::string name = oneLine(problem.path);
  switch (problem.why) {
    case plan::UnreadableFile::Why::Missing:
      // Said alike on every system, as the film reader says it.
      return name + ": No such file or directory";
    case plan::UnreadableFile::Why::NotARegularFile:
      return name + ": not a file that an encode wrote";
    case plan::UnreadableFile::Why::SystemError:
      break;
  }
  return name + ": " + problem.systemMessage;
}

std::string noVideoToCorrectText(const plan::NoVideoToCorrect& file) {
  return oneLine(file.path) +
         (file.singlePicture
              ? ": its video is a single picture, too little to correct an encode from"
              : ": holds no video: there is no encode to correct");
}

std::string creditsTooLong(const std::string& film, std::int64_t runningSeconds,
                           std::int64_t creditsSeconds) {
  return film + ": the film runs " + clockText(runningSeconds) +
         ", not longer than its credits (--credits-length " + clockText(creditsSeconds) + ")";
}

std::string doesNotFit(Subject subject, const plan::DiscPlan& plan,
                       const plan::PlanValues& values) {
  const bool one = subject == Subject::TheFilm;
  const std::string what = one ? "the film" : "the films";
  const std::string takes = std::string(one ? " it takes " : " they take ") +
                            plan.size.bytes.str() + " bytes, and the disc holds " +
                            plan.size.discBytes.str();
  if (plan.belowTheLeast) {
    return what + (one ? " does" : " do") + " not fit on the disc: " + (one ? "its" : "their") +
           " video would get " + plan.result.text + " Kbps, below " +
           std::to_string(values.minVideoKbps) + "; at that" + takes;
  }
  return what + (one ? " does" : " do") + " not fit on the disc: at " + plan.result.text +
         " Kbps of video" + takes;
}

std::string filmTooBigText(const plan::PlanFilm& film, const plan::PlanValues& values) {
  return oneLine(film.read.path) + ": " +
         doesNotFit(Subject::TheFilm, plan::planDisc(std::span(&film, 1), values), values) +
         ", even alone";
}

std::string notWeighedText(const plan::FileNotWeighed& problem) {
  if (!problem.readerError.empty()) return problem.readerError;
  return problem.path + ": cannot be weighed: " + problem.problem;
}

std::string discFitText(const plan::FilmTooBig& problem, const plan::PlanValues& values) {
  return filmTooBigText(*problem.film, values);
}

std::string discFitText(const plan::NeedsDiscs& problem, const plan::PlanValues& values) {
  return doesNotFit(Subject::TheFilms, problem.plan, values) + "; they need " +
         std::to_string(problem.discs) + " discs of this kind (--split plans them)";
}

std::string audioChoiceText(const std::string& film, const plan::AudioChoiceProblem& problem) {
  if (problem.kind == plan::AudioChoiceProblem::Kind::MoreThanTracks) {
    return film + ": " + problem.option + " is given " + std::to_string(problem.given) +
           " times, and the film keeps " + std::to_string(problem.tracks) +
           " audio tracks: give one for each track, in order";
  }
  return film + ": " + problem.option + " is given for audio track " +
         std::to_string(problem.track) + " (" + problem.codec +
         "), which is copied: give it --audio-codec ac3 or aac to encode it anew";
}

std::string filmProblemText(const plan::FilmProblem& problem) {
  using Kind = plan::FilmProblem::Kind;
  switch (problem.kind) {
    case Kind::Unreadable:
    case Kind::NoRunningTime:
    case Kind::Subtitles:
      return problem.readerText;
    case Kind::NoAudio:
      return problem.readerText + "; give the audio bitrate with --audio";
    case Kind::MatchesNoStream:
      return oneLine(matchesNoStreamText(problem.film, *problem.facts, *problem.unmatched));
    case Kind::NoFrameRate:
      return noFrameRateText({problem.film});
    case Kind::CreditsTooLong:
      return creditsTooLong(problem.film, problem.runningSeconds, problem.creditsSeconds);
    case Kind::AudioChoice:
      return audioChoiceText(problem.film, *problem.audioChoice);
    case Kind::TooLongTogether:
      break;
  }
  return "the films run longer than " + std::to_string(plan::kLongestPlanSeconds) +
         " seconds together, the most whose arithmetic stays exact";
}

int filmProblemStatus(const plan::FilmProblem& problem) {
  using Kind = plan::FilmProblem::Kind;
  return problem.kind == Kind::MatchesNoStream || problem.kind == Kind::CreditsTooLong ||
                 problem.kind == Kind::AudioChoice
             ? 2
             : 1;
}

}  // namespace orvelane::report
