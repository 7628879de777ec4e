// SPDX-License-Identifier: MIT
#include "orvelane/encoder/disc_loop.h"

#include "orvelane/plan/correction.h"
#include "orvelane/report/output_text.h"
#include "orvelane/report/plan_messages.h"
#include "orvelane/report/report_parts.h"

namespace orvelane::encoder {

namespace {

// The disc's hidden files go unless they were kept.
class Unkept {
 public:
  Unkept(EncodeSteps& steps, const Disc& disc) : steps_(steps), disc_(disc) {}
  ~Unkept() {
    if (!kept_) steps_.discard(disc_);
  }
  Unkept(const Unkept&) = delete;
  Unkept& operator=(const Unkept&) = delete;
  void kept() { kept_ = true; }

 private:
  EncodeSteps& steps_;
  const Disc& disc_;
  bool kept_ = false;
};

std::string shortOfBandText(const plan::EncodeCheck& check, plan::Correction::Short why,
                            const std::string& label) {
  return label + "the files fill only " + fillText(check) + " % of the disc: " +
         (why == plan::Correction::Short::Saturated
              ? "asked for a higher bitrate, x264 made the video no larger, as it needs no more "
                "bits"
              : "still after " + std::to_string(plan::kMostCorrections) + " more second passes");
}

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
    starts.push_back(start ? static_cast<std::int64_t>(*start * 1'000'000) : 0);
  }
  return starts;
}

// The seconds of film the round's passes encode after film i's: both passes in the first round,
// the second alone after it.
double secondsAfter(const std::vector<plan::FilmRate>& rates, std::size_t i, int round) {
  double seconds = 0;
  for (std::size_t j = i + 1; j < rates.size(); ++j)
    seconds += static_cast<double>(rates[j].spanSeconds) * (round == 1 ? 2 : 1);
  return seconds;
}

}  // namespace

std::string fillText(const plan::EncodeCheck& check) {
  return report::fixed(plan::percentOf(check.bytes, check.discBytes), 2);
}

std::variant<DiscEncoded, Stop> encodeDisc(Disc& disc, const plan::PlanValues& values,
                                           EncodeSteps& steps, const std::string& label,
                                           double laterSeconds) {
  if (auto stop = steps.begin(disc)) return *stop;
  Unkept unkept(steps, disc);
  // What each film is asked for: the plan's rate at first, then what the correction gives.
  std::vector<plan::FilmRate> rates;
  for (const plan::PlanFilm& film : disc.films)
    rates.push_back(plan::filmRate(film, values, plan::rationalOf(disc.plan.result.kbps)));
  std::vector<plan::EncodeRound> rounds;
  for (;;) {
    const int round = static_cast<int>(rounds.size()) + 1;
    for (std::size_t i = 0; i < disc.films.size(); ++i) {
      const EncodeTurn turn{
          label + "film " + std::to_string(i + 1) + " of " + std::to_string(disc.films.size()),
          round, secondsAfter(rates, i, round) + laterSeconds};
      if (auto stop = steps.encodeFilm(disc, i, rates[i], turn)) return *stop;
    }
    auto weighed = steps.weigh(disc, creditsStarts(rates));
    if (steps.interrupted()) return interruptedStop();
    if (const auto* stop = std::get_if<Stop>(&weighed)) return *stop;
    Weighed& files = std::get<Weighed>(weighed);
    // The players' limit is the correction's to hold the rate to, once.
    auto checked = plan::checkEncode(std::move(files.files), disc.films, values, std::nullopt);
    if (const auto* none = std::get_if<plan::NoVideoToCorrect>(&checked))
      return Stop{report::noVideoToCorrectText(*none)};
    rounds.push_back({rates, std::get<plan::EncodeCheck>(std::move(checked)),
                      std::move(files.creditsVideoBytes)});
    const plan::EncodeCheck& check = rounds.back().check;
    const plan::Correction next = plan::nextRound(disc.films, values, disc.plan, rounds);
    switch (next.next) {
      case plan::Correction::Next::Done: {
        DiscEncoded encoded;
        encoded.rounds = static_cast<int>(rounds.size()) - 1;
        if (next.shortOfBand != plan::Correction::Short::No)
          encoded.warnings.push_back(shortOfBandText(check, next.shortOfBand, label));
        unkept.kept();
        if (auto stop = steps.keep(disc)) return *stop;
        encoded.summary = summaryOf(disc, check);
        return encoded;
      }
      case plan::Correction::Next::GiveUp:
        return Stop{"the files run over the disc by " + next.overBytes.str() +
                    " bytes, and another encode would not help"};
      case plan::Correction::Next::Again:
        steps.say(againText(check, next, static_cast<int>(rounds.size()) + 1));
        rates = next.rates;
        break;
    }
  }
}

}  // namespace orvelane::encoder
