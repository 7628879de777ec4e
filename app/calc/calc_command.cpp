// SPDX-License-Identifier: MIT
#include "orvelane/calc/calc_command.h"

#include <variant>

#include "calc_options.h"
#include "check_report.h"
#include "film_reading.h"
#include "film_report.h"
#include "one_film.h"
#include "option_checks.h"
#include "orvelane/error_display.h"
#include "orvelane/exception.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/split.h"
#include "outcome.h"
#include "plan_messages.h"
#include "plan_report.h"
#include "typed_form.h"
#include "warnings.h"

namespace orvelane::calc {

namespace {

// What one run prints: a plan's result, its steps or its JSON.
struct Printed {
  std::string result, explained, json;
};

Outcome printed(const Options& options, Printed text, std::string warnings) {
  switch (options.output) {
    case Options::Output::Result:
      return {std::move(text.result), std::move(warnings), 0};
    case Options::Output::Json:
      return {std::move(text.json), std::move(warnings), 0};
    case Options::Output::Explain:
      break;
  }
  return {std::move(text.explained), std::move(warnings), 0};
}

// One film's calculation, printed as asked.
Outcome filmPrinted(const Options& options, const FilmCalculation& report, std::string warnings) {
  return printed(
      options,
      {report.result.text + "\n", explainText(report, options.decimalSeparator), jsonText(report)},
      std::move(warnings));
}

Outcome splitOutcome(const Options& options, std::span<const plan::PlanFilm> films,
                     const plan::PlanValues& values, bool json) {
  const auto starts = plan::splitOntoDiscs(films, values);
  if (!starts) return said(json, filmTooBigText(*plan::firstFilmTooBig(films, values), values), 1);
  const std::vector<std::span<const plan::PlanFilm>> spans = plan::discsOf(films, *starts);
  std::vector<plan::DiscPlan> plans;
  for (const auto& disc : spans)
    plans.push_back(plan::planDisc(disc, values));
  std::vector<DiscReport> discs;
  std::string warnings = filmWarnings(films);
  for (std::size_t i = 0; i < plans.size(); ++i) {
    discs.push_back({spans[i], plans[i]});
    if (plans[i].container) warnings += cappedWarning(*plans[i].container);
  }
  if (options.output == Options::Output::Result) return {discLines(discs), warnings, 0};
  return printed(options, {{}, explainDiscs(discs, values), jsonDiscs(discs)}, warnings);
}

// Several films, or a split: one plan over the films, beyond what the window's fields hold.
Outcome runPlan(const Options& options, const media::Progress& progress, bool json) {
  if (options.films.empty()) return said(json, "--split plans films: give them", 2);
  const auto checked = planValues(options);
  if (const auto* problem = std::get_if<std::string>(&checked)) return said(json, *problem, 2);
  const plan::PlanValues& values = std::get<plan::PlanValues>(checked);
  auto read = readPlanFilms(options, values, progress);
  if (const auto* failed = std::get_if<Failure>(&read)) return said(json, *failed);
  const std::vector<plan::PlanFilm>& films = std::get<std::vector<plan::PlanFilm>>(read);
  if (options.split) return splitOutcome(options, films, values, json);

  const plan::DiscPlan plan = plan::planDisc(films, values);
  if (!plan.fits()) {
    if (const plan::PlanFilm* film = plan::firstFilmTooBig(films, values))
      return said(json, filmTooBigText(*film, values), 1);
    const std::size_t discs = plan::splitOntoDiscs(films, values)->size();
    return said(json,
                doesNotFit(Subject::TheFilms, plan, values) + "; they need " +
                    std::to_string(discs) + " discs of this kind (--split plans them)",
                1);
  }
  const DiscReport disc{films, plan};
  std::string warnings = filmWarnings(films);
  if (plan.container) warnings += cappedWarning(*plan.container);
  return printed(options, {plan.result.text + "\n", explainDisc(disc, values), jsonDisc(disc)},
                 warnings);
}

// One film given by its figures, or read, as the plan takes it; with a container, its streams
// as that packs them.
std::variant<OneFilm, Failure> oneFilmOf(const Options& options, const plan::FilmRead* film) {
  auto checked = oneFilm(options, film);
  if (const auto* problem = std::get_if<std::string>(&checked)) return Failure{*problem, 2};
  OneFilm& one = std::get<OneFilm>(checked);
  if (one.values.container) {
    auto muxed = muxedFilmOf(*film, options, one.film.runningSeconds);
    if (const auto* failed = std::get_if<Failure>(&muxed)) return *failed;
    one.film.muxed = std::get<plan::MuxedFilm>(muxed);
  }
  return std::move(one);
}

// The encoded files against the disc, and against the plan where it is given.
Outcome runCheck(const Options& options, const media::Progress& progress, bool json) {
  if (options.split || options.asTyped)
    return said(json, "--check takes neither --split nor --as-typed", 2);
  plan::PlanValues values;
  std::vector<plan::PlanFilm> films;
  if (options.runningTime && options.films.empty()) {
    const auto container = containerOf(options);
    if (const auto* problem = std::get_if<std::string>(&container)) return said(json, *problem, 2);
    const auto least = minVideoKbps(options);
    if (const auto* problem = std::get_if<std::string>(&least)) return said(json, *problem, 2);
    auto one = oneFilmOf(options, nullptr);
    if (const auto* failed = std::get_if<Failure>(&one)) return said(json, *failed);
    values = std::get<OneFilm>(one).values;
    films.push_back(std::move(std::get<OneFilm>(one).film));
  } else {
    const auto checked = planValues(options);
    if (const auto* problem = std::get_if<std::string>(&checked)) return said(json, *problem, 2);
    values = std::get<plan::PlanValues>(checked);
    if (!options.films.empty()) {
      auto read = readPlanFilms(options, values, progress);
      if (const auto* failed = std::get_if<Failure>(&read)) return said(json, *failed);
      films = std::move(std::get<std::vector<plan::PlanFilm>>(read));
    }
  }
  auto files = plan::encodedFiles(options.check);
  if (const auto* unreadable = std::get_if<plan::UnreadableFile>(&files))
    return said(json, unreadableFileText(*unreadable), 1);
  std::optional<plan::DiscPlan> plan;
  if (!films.empty()) plan = plan::planDisc(films, values);
  const plan::EncodeCheck check =
      plan::checkEncode(std::move(std::get<std::vector<plan::EncodedFile>>(files)),
                        values.discMegabytes, plan ? &*plan : nullptr, values);
  const std::string out = json ? checkJson(check) : checkText(check, values.separator);
  std::string err = filmWarnings(films);
  if (check.over()) return {out, err + "orvelane-calc: " + overTheDisc(check) + "\n", 1};
  return {out, err, 0};
}

// The fields as typed, cleaned and calculated as the window does it: what the window would show.
Outcome runAsTyped(const Options& options, const std::optional<plan::FilmRead>& film, bool json) {
  auto typed = calculateAsTyped(options, film ? film->figures : plan::FilmFigures{});
  if (const auto* failed = std::get_if<Failure>(&typed)) return said(json, *failed);
  const TypedCalculation& calculation = std::get<TypedCalculation>(typed);
  const plan::PlannedSize size =
      plan::plannedSize(calculation.in, calculation.breakdown, calculation.result.kbps);
  const FilmCalculation report{calculation.inputs, calculation.in, calculation.breakdown,
                               calculation.result, size,           film ? &*film : nullptr};
  return filmPrinted(options, report, film ? filmWarnings(*film) : std::string());
}

// One film, planned as strictly as a script needs: a film that cannot fit is a failure, never 0.
Outcome runOneFilm(const Options& options, const std::optional<plan::FilmRead>& film, bool json) {
  auto made = oneFilmOf(options, film ? &*film : nullptr);
  if (const auto* failed = std::get_if<Failure>(&made)) return said(json, *failed);
  OneFilm& one = std::get<OneFilm>(made);
  std::optional<plan::DiscPlan> planned;
  try {
    planned = plan::planDisc(std::span(&one.film, 1), one.values);
  } catch (const Exception& error) {
    return said(json, errorBoxText(error.message()), 1);
  }
  const plan::DiscPlan& plan = *planned;
  if (!plan.fits()) return said(json, doesNotFit(Subject::TheFilm, plan, one.values), 1);
  // The overhead typed into the window is the one the container settled.
  if (plan.container) one.inputs.overhead = std::to_string(plan.in.overheadKbps);
  const plan::ContainerReport* container = plan.container ? &*plan.container : nullptr;
  const FilmCalculation report{one.inputs,  plan.in,   plan.breakdown,
                               plan.result, plan.size, film ? &*film : nullptr,
                               container};
  std::string warnings = film ? filmWarnings(*film) : std::string();
  if (container) warnings += cappedWarning(*container);
  return filmPrinted(options, report, warnings);
}

// Without a film there are no streams to choose, and nothing would say the map went unused.
// The fields (--as-typed) take no map even with a film, and say so themselves.
std::optional<std::string> unusedMap(const Options& options) {
  if (options.map.empty() || !options.films.empty() || options.asTyped) return std::nullopt;
  const auto map = mapOf(options);
  if (const auto* problem = std::get_if<std::string>(&map)) return *problem;
  return "--map chooses among a film's streams: give the film";
}

// One film, or its figures alone: the window's calculation.
Outcome runCalculation(const Options& options, const media::Progress& progress, bool json) {
  const auto least = minVideoKbps(options);
  if (const auto* problem = std::get_if<std::string>(&least)) return said(json, *problem, 2);
  const auto map = mapOf(options);
  if (const auto* problem = std::get_if<std::string>(&map)) return said(json, *problem, 2);
  const auto container = containerOf(options);
  if (const auto* problem = std::get_if<std::string>(&container)) return said(json, *problem, 2);
  const auto read = readOneFilm(options, std::get<plan::StreamMap>(map), progress);
  if (const auto* failed = std::get_if<Failure>(&read)) return said(json, *failed);
  const std::optional<plan::FilmRead>& film = std::get<std::optional<plan::FilmRead>>(read);
  return options.asTyped ? runAsTyped(options, film, json) : runOneFilm(options, film, json);
}

}  // namespace

Outcome run(const std::vector<std::string>& arguments, const media::Progress& progress) {
  const Parsed parsed = parseOptions(arguments);
  if (!parsed.options) return said(parsed.json, parsed.error, 2);
  const Options& options = *parsed.options;
  if (options.help) return {helpText(), "", 0};
  if (options.version) return {"orvelane-calc " ORVELANE_VERSION "\n", "", 0};
  const bool json = options.output == Options::Output::Json;
  if (const auto problem = unusedMap(options)) return said(json, *problem, 2);
  if (!options.check.empty()) return runCheck(options, progress, json);
  if (options.films.size() > 1 || options.split) return runPlan(options, progress, json);
  return runCalculation(options, progress, json);
}

}  // namespace orvelane::calc
