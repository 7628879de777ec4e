// SPDX-License-Identifier: MIT
#include "orvelane/encoder/disc_loop.h"

#include <atomic>
#include <cstdio>

#include "orvelane/encoder/film_jobs.h"
#include "orvelane/plan/correction.h"
#include "orvelane/report/output_text.h"
#include "orvelane/report/plan_messages.h"
#include "orvelane/report/report_parts.h"

namespace orvelane::encoder {

namespace {

// The disc's hidden files go unless they were kept.
class Unkept {
 public:
  // Holds references, so the steps and the disc must outlive it. encodeDisc creates it once begin
  // has succeeded, and from then on every return before kept() discards the files.
  Unkept(EncodeSteps& steps, const Disc& disc) : steps_(steps), disc_(disc) {}
  ~Unkept() {
    if (!kept_) steps_.discard(disc_);
  }
  // A copy would discard the same files a second time.
  Unkept(const Unkept&) = delete;
  Unkept& operator=(const Unkept&) = delete;
  void kept() { kept_ = true; }

 private:
  EncodeSteps& steps_;
  const Disc& disc_;
  bool kept_ = false;
};

using Models = std::vector<std::optional<plan::FirstPassModel>>;

// Words the warning for a disc accepted below its band. For OutOfReach the films are gone through
// by number and those the model found out of reach are joined with "; ", since several may hold
// the disc back at once.
std::string shortOfBandText(const plan::EncodeCheck& check, plan::Correction::Short why,
                            const std::string& label, const Models& models) {
  std::string reason;
  switch (why) {
    case plan::Correction::Short::Saturated:
      reason =
          "asked for a higher bitrate, x264 made the video no larger, as it needs no more bits";
      break;
    case plan::Correction::Short::OutOfReach:
      for (std::size_t i = 0; i < models.size(); ++i) {
        if (!models[i] || !models[i]->outOfReach) continue;
        reason += std::string(reason.empty() ? "" : "; ") + "for film " + std::to_string(i + 1) +
                  ", " + outOfReachText(*models[i]);
      }
      reason += "; no second pass was run again";
      break;
    default:
      reason = "still after " + std::to_string(plan::kMostCorrections) + " more second passes";
      break;
  }
  return label + "the files fill only " + fillText(check) + " % of the disc: " + reason;
}

// Cut to whole Kbps, not rounded: 4999.9 reads "4999".
std::string kbpsText(double kbps) {
  return std::to_string(static_cast<std::int64_t>(kbps));
}

std::string filmLabel(const std::string& label, std::size_t i, std::size_t films) {
  return label + "film " + std::to_string(i + 1) + " of " + std::to_string(films);
}

// The buffer the second pass is held to, where the plan has one.
plan::SecondPassRate limitsOf(const Disc& disc) {
  // Where the plan sets no limit the rate stays as constructed, and outOfReachText takes a
  // maxrateKbps of 0 as no buffer to blame.
  plan::SecondPassRate limits;
  if (disc.plan.bytes && disc.plan.bytes->limit) {
    limits.maxrateKbps = disc.plan.bytes->limit->maxrateKbps;
    limits.bufsizeKbit = disc.plan.bytes->limit->ceiling.bufferKbit;
  }
  return limits;
}

// After film i's first pass: the model of its statistics where they read, and what the user is
// told of it (empty where all is well).
std::optional<plan::FirstPassModel> modelOf(const PassLog& log, const plan::SecondPassRate& limits,
                                            double targetKbps, std::string& told) {
  // A missing log without a problem is passed over in silence; with one, the user is told. Either
  // way there is no model, and encodeDisc leaves the film at the plan's rate.
  if (!log.text) {
    if (!log.problem.empty()) {
      told = "x264's first-pass statistics cannot be read (" + log.problem +
             "): the second pass is asked the plan's bitrate";
    }
    return std::nullopt;
  }
  auto parsed = plan::parseFirstPass(*log.text);
  if (const auto* error = std::get_if<plan::FirstPassError>(&parsed)) {
    told = "x264's first-pass statistics cannot be read (line " + std::to_string(error->line) +
           ": " + error->what + "): the second pass is asked the plan's bitrate";
    return std::nullopt;
  }
  // Works out what to ask x264 for, from its own statistics, so that the second pass lands on
  // targetKbps within the limits.
  plan::FirstPassModel model =
      plan::firstAsk(std::get<plan::FirstPass>(std::move(parsed)), limits, targetKbps);
  // The model is still returned: its ask is used for the one second pass, and nextRound and
  // shortOfBandText read outOfReach from it later.
  if (model.outOfReach) {
    told = outOfReachText(model) + "; the second pass is run once, at " +
           kbpsText(plan::askOf(model)) + " Kbps";
  }
  return model;
}

// round is the number of the pass about to run, so the first repeat says "round 2".
std::string againText(const plan::EncodeCheck& check, const plan::Correction& next, int round) {
  std::string why;
  switch (next.why) {
    case plan::Correction::Why::Over:
      why = "the files run over the disc";
      break;
    case plan::Correction::Why::Low:
      why = "the files fill only " + fillText(check) + " % of the disc";
      break;
    case plan::Correction::Why::CreditsOff:
      why = "the credits are off their bitrate";
      break;
  }
  // The whole Kbps the encoder is given, film by film: the share of the plan each one missed by
  // moves its own.
  std::string asked;
  for (std::size_t i = 0; i < next.rates.size(); ++i) {
    const std::string kbps = plan::askedKbps(next.rates[i]).str() + " Kbps";
    // A film alone on its disc needs no number: "for 5200 Kbps" against "for film 1 at 5200 Kbps,
    // film 2 at 4800 Kbps".
    if (next.rates.size() == 1) {
      asked = kbps;
    } else {
      asked += std::string(i == 0 ? "" : ", ") + "film " + std::to_string(i + 1) + " at " + kbps;
    }
  }
  return why + ": the second pass again (round " + std::to_string(round) + "), for " + asked;
}

std::string summaryOf(const Disc& disc, const plan::EncodeCheck& check) {
  std::string summary;
  // check.files follows the order of disc.files, so one index serves both.
  for (std::size_t i = 0; i < disc.files.size(); ++i) {
    summary += report::oneLine(pathText(disc.files[i].final)) + ": " + check.files[i].bytes.str() +
               " bytes\n";
  }
  return summary + "The disc: " + fillText(check) + " % filled, " +
         (check.discBytes - check.bytes).str() + " bytes spare\n";
}

// Where each film's credits start, to weigh their video apart.
std::vector<std::int64_t> creditsStarts(const std::vector<plan::FilmRate>& rates) {
  std::vector<std::int64_t> starts;
  for (const plan::FilmRate& rate : rates) {
    const auto& start = rate.creditsStartSeconds;
    // In microseconds, so 5400 seconds gives 5400000000. A film with no credits start gets 0,
    // which keeps its place in the list.
    starts.push_back(start ? static_cast<std::int64_t>(*start * 1'000'000) : 0);
  }
  return starts;
}

// The seconds of film the round's passes encode after film i's: both passes in the first round,
// the second alone after it.
double secondsAfter(const std::vector<plan::FilmRate>& rates, std::size_t i, int round) {
  // With spans of 6000, 5000 and 4000 seconds and i = 0, the first round gives (5000 + 4000) * 2 =
  // 18000 and a later one 9000. The last film gives 0.
  double seconds = 0;
  for (std::size_t j = i + 1; j < rates.size(); ++j)
    seconds += static_cast<double>(rates[j].spanSeconds) * (round == 1 ? 2 : 1);
  return seconds;
}

}  // namespace

std::string fillText(const plan::EncodeCheck& check) {
  return report::fixed(plan::percentOf(check.bytes, check.discBytes), 2);
}

std::string outOfReachText(const plan::FirstPassModel& model) {
  char share[32];
  // The share the plan reaches: 6000 Kbps planned of 8000 asked reads "75.0".
  std::snprintf(share, sizeof share, "%.1f", 100 * model.plannedKbps / model.targetKbps);
  std::string why;
  // The floor is tested before the buffer: a film can have a buffer limit and still fall short
  // because its pictures need few bits, and then the buffer is not the cause.
  if (model.meanQp < plan::kLeastPlannedQp) {
    char qp[32];
    std::snprintf(qp, sizeof qp, "%.1f", model.meanQp);
    why = "its quantisers at their floor, mean QP " + std::string(qp) +
          ", where x264 makes far less than it plans: the pictures need fewer bits";
  } else if (model.limits.maxrateKbps > 0) {
    why = "the players' buffer, -maxrate " + std::to_string(model.limits.maxrateKbps) +
          "k -bufsize " + std::to_string(model.limits.bufsizeKbit) + "k, holds it back";
  } else {
    why = "its quantisers at their limit";
  }
  return "x264's plan from the first pass makes only " + std::string(share) + " % of the " +
         kbpsText(model.targetKbps) + " Kbps asked (" + why + ")";
}

// Encodes the films, weighs the files, and lets plan::nextRound decide whether to accept, give up
// or run the second pass again at new rates. The first pass runs in round 1 alone; later rounds
// reuse what it left. The loop ends by a return, and rates and models carry its state from round
// to round.
std::variant<DiscEncoded, Stop> encodeDisc(Disc& disc, const plan::PlanValues& values,
                                           EncodeSteps& steps, const std::string& label,
                                           double laterSeconds, int jobs) {
  if (auto stop = steps.begin(disc)) return *stop;
  Unkept unkept(steps, disc);
  const std::size_t films = disc.films.size();
  // What each film is asked for: the plan's rate at first, then what the model and the
  // correction give.
  std::vector<plan::FilmRate> rates;
  for (const plan::PlanFilm& film : disc.films)
    rates.push_back(plan::filmRate(film, values, plan::rationalOf(disc.plan.result.kbps)));
  const plan::SecondPassRate limits = limitsOf(disc);
  Models models(films);
  std::vector<plan::EncodeRound> rounds;
  for (;;) {
    // A round is pushed onto rounds once it has been weighed, so the one now starting is the size
    // plus one.
    const int round = static_cast<int>(rounds.size()) + 1;
    // The films whose encodes have begun: the time left counts the others' after each.
    std::atomic<std::size_t> begun = 0;
    auto encodeOne = [&](std::size_t i) -> std::optional<Stop> {
      // Raises begun to i + 1 unless it is higher already, as jobs may start out of order: once
      // film 3 has set it to 3, film 2 arriving late leaves it there. A failed exchange loads the
      // current value into seen and the test is made again.
      for (std::size_t seen = begun; seen < i + 1 && !begun.compare_exchange_weak(seen, i + 1);) {
      }
      // begun - 1 is the index of the furthest film begun, and the step above has made begun at
      // least 1. Counting from it, and not from i, keeps films already running out of the time
      // left.
      EncodeTurn turn{filmLabel(label, i, films), round, round == 1 ? 1 : 2,
                      secondsAfter(rates, begun - 1, round) + laterSeconds};
      if (round == 1) {
        // In round 1 this is the first pass; its log gives the model, the model gives the rate,
        // and the call at the end runs the second pass at that rate.
        if (auto stop = steps.encodeFilm(disc, i, rates[i], turn)) return stop;
        std::string told;
        models[i] = modelOf(steps.firstPassLog(disc, i), limits,
                            static_cast<double>(rates[i].averageKbps), told);
        if (!told.empty()) steps.say(turn.label + ": " + told);
        // A job writes the model and average rate of its own film and no other, and secondsAfter
        // reads the spans, which no job changes; so the jobs share these vectors without a lock.
        if (models[i])
          rates[i].averageKbps = plan::Rational(static_cast<std::int64_t>(askOf(*models[i])));
        turn.pass = 2;
        // Counted afresh, as other films may have begun while this one's first pass ran.
        turn.secondsAfter = secondsAfter(rates, begun - 1, round) + laterSeconds;
      }
      return steps.encodeFilm(disc, i, rates[i], turn);
    };
    if (auto stop = runJobs(films, jobs, encodeOne, [&steps] { steps.abandon(); })) return *stop;
    auto weighed = steps.weigh(disc, creditsStarts(rates));
    // Asked before weigh's own result, so that an interruption is reported as one even where it
    // made the weighing fail.
    if (steps.interrupted()) return interruptedStop();
    if (const auto* stop = std::get_if<Stop>(&weighed)) return *stop;
    Weighed& files = std::get<Weighed>(weighed);
    // The players' limit is the correction's to hold the rate to, once.
    auto checked = plan::checkEncode(std::move(files.files), disc.films, values, std::nullopt);
    if (const auto* none = std::get_if<plan::NoVideoToCorrect>(&checked))
      return Stop{report::noVideoToCorrectText(*none)};
    // The rates are copied in, as rates is overwritten for the next round and nextRound needs what
    // each past round asked beside what it gave.
    rounds.push_back({rates, std::get<plan::EncodeCheck>(std::move(checked)),
                      std::move(files.creditsVideoBytes)});
    // Refers into rounds, so it holds until the next push_back; its uses all come before that.
    const plan::EncodeCheck& check = rounds.back().check;
    const plan::Correction next = plan::nextRound(disc.films, values, disc.plan, rounds, models);
    switch (next.next) {
      case plan::Correction::Next::Done: {
        DiscEncoded encoded;
        // Counts the repeats alone: a disc that fits at once reports 0.
        encoded.rounds = static_cast<int>(rounds.size()) - 1;
        if (next.shortOfBand != plan::Correction::Short::No)
          encoded.warnings.push_back(shortOfBandText(check, next.shortOfBand, label, models));
        // Before keep, so that a keep failing midway does not have the destructor discard the
        // files.
        unkept.kept();
        if (auto stop = steps.keep(disc)) return *stop;
        encoded.summary = summaryOf(disc, check);
        return encoded;
      }
      case plan::Correction::Next::GiveUp:
        // unkept is still armed here, so the disc's hidden files go with this return.
        return Stop{"the files run over the disc by " + next.overBytes.str() +
                    " bytes, and another encode would not help"};
      case plan::Correction::Next::Again:
        // This round is in rounds by now, so size plus one is the round to come.
        steps.say(againText(check, next, static_cast<int>(rounds.size()) + 1));
        rates = next.rates;
        break;
    }
  }
}

}  // namespace orvelane::encoder
