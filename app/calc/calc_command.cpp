// SPDX-License-Identifier: MIT
#include "orvelane/calc/calc_command.h"

#include <variant>

#include "check_report.h"
#include "failure.h"
#include "film_reading.h"
#include "film_report.h"
#include "help_text.h"
#include "one_film.h"
#include "orvelane/error_display.h"
#include "orvelane/exception.h"
#include "orvelane/plan/asked_bitrate.h"
#include "orvelane/plan/disc_fit.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/muxed_film.h"
#include "orvelane/plan/planned_films.h"
#include "orvelane/plan/weighing.h"
#include "orvelane/program/plan_values.h"
#include "orvelane/report/output_text.h"
#include "orvelane/report/picture_report.h"
#include "orvelane/report/plan_messages.h"
#include "orvelane/report/warnings.h"
#include "plan_report.h"
#include "typed_form.h"

namespace orvelane::calc {

namespace {

using program::Options;
using namespace report;

// Carries out one orvelane-calc command line and returns its output, messages and exit status
// without printing them. run parses the arguments and then picks one path: a check of encoded
// files, a plan over several films or a split, or one film's calculation. On each path the steps
// return either a value or a problem, and the first problem ends the run through said. A plan's
// texts are gathered in a Printed, from which printed or notFitting takes the form asked for. Film
// problems bring their own status; otherwise 2 marks bad usage and 1 a failed or overfull
// calculation.
Failure filmFailure(const plan::FilmProblem& problem) {
  return {filmProblemText(problem), filmProblemStatus(problem)};
}

// What one run prints: a plan's result, its steps or its JSON.
struct Printed {
  // Callers fill these by position, so changing their order would swap the outputs without a
  // compile error.
  std::string result, explained, json;
};

Outcome printed(const Options& options, Printed text, std::string warnings) {
  // Explain breaks out to the return below the switch, so the function ends in a return for
  // whatever value output holds.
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

// A plan that does not fit: the error, and with --explain or --json the plan's steps too, which
// show the shortfall.
Outcome notFitting(const Options& options, Printed text, const std::string& message) {
  const bool json = options.output == Options::Output::Json;
  // The plain result has no room for steps, so a script reading stdout gets the error in place of
  // a bitrate that would not fit.
  if (options.output == Options::Output::Result) return said(json, message, 1);
  // The plain form is asked for even with --json, because the plan's own object replaces
  // outcome.out below and carries the error itself.
  Outcome outcome = said(false, message, 1);
  if (!json) {
    outcome.out = std::move(text.explained);
  } else {
    // The plan's object, with the error among its members.
    std::string& object = text.json;
    // The last brace closes the outermost object, so {"a":1} becomes {"a":1,"error":"..."}. The
    // object needs at least one member for the leading comma to be valid, and without a brace the
    // insert would throw std::out_of_range.
    const auto end = object.rfind('}');
    object.insert(end, ",\"error\":" + jsonString(message));
    outcome.out = std::move(object);
  }
  return outcome;
}

// One film's calculation, printed as asked.
Printed filmTexts(const Options& options, const FilmCalculation& report) {
  // The steps follow the user's decimal separator; the JSON is not given one.
  return {report.result.text + "\n", explainText(report, options.decimalSeparator),
          jsonText(report)};
}
Outcome filmPrinted(const Options& options, const FilmCalculation& report, std::string warnings) {
  return printed(options, filmTexts(options, report), std::move(warnings));
}

// Where a film's bits a pixel are too few for a clean picture: a line on stderr, the plan kept.
std::string pixelsWarning(std::span<const plan::PlanFilm> films, const plan::DiscPlan& plan,
                          const plan::PlanValues& values) {
  // The qualification is needed: this function has the same name and would hide the one in report.
  return report::pixelsWarning("orvelane-calc", films,
                               plan::filmPixels(films, plan, values.container));
}

// Prints a split: fitted.films[i] holds the films that go on disc i, and fitted.plans[i] is the
// plan for that disc. Film warnings are gathered once over all films, and those about the bitrate
// and the picture once for each disc.
Outcome splitOutcome(const Options& options, const plan::FittedDiscs& fitted,
                     std::span<const plan::PlanFilm> films, const plan::PlanValues& values) {
  std::vector<DiscReport> discs;
  std::string warnings = filmWarnings(films);
  for (std::size_t i = 0; i < fitted.plans.size(); ++i) {
    discs.push_back({fitted.films[i], fitted.plans[i]});
    warnings += cappedWarning(fitted.plans[i]);
    warnings += pixelsWarning(fitted.films[i], fitted.plans[i], values);
  }
  // The result form is a set of disc lines and returns here, which is why the Printed below can
  // leave its first field empty.
  if (options.output == Options::Output::Result) return {discLines(discs), warnings, 0};
  return printed(options, {{}, explainDiscs(discs, values), jsonDiscs(discs, values.container)},
                 warnings);
}

// Several films, or a split: one plan over the films, beyond what the window's fields hold.
Outcome runPlan(const Options& options, const media::Progress& progress, bool json) {
  // run comes here for several films or for --split, so an empty list means --split was given
  // alone.
  if (options.films.empty()) return said(json, "--split plans films: give them", 2);
  // The options are checked before the films are read: reading can take long, and a mistyped value
  // should be reported at once.
  const auto checked = program::planValues(options);
  if (const auto* problem = std::get_if<std::string>(&checked)) return said(json, *problem, 2);
  const plan::PlanValues& values = std::get<plan::PlanValues>(checked);
  auto read = plan::planFilms(program::filmsGiven(options), values, progress);
  if (const auto* problem = std::get_if<plan::FilmProblem>(&read))
    return said(json, filmFailure(*problem));
  const std::vector<plan::PlanFilm>& films = std::get<std::vector<plan::PlanFilm>>(read);
  // The fit has three outcomes: discs that hold the films, a film too big for a disc, or films
  // that need more discs than allowed. The last two end with status 1.
  const plan::DiscFit fit = plan::fitOntoDiscs(films, values, options.split);
  if (const auto* fitted = std::get_if<plan::FittedDiscs>(&fit)) {
    // Without --split all films share one disc, so the first plan covers them all.
    if (options.split) return splitOutcome(options, *fitted, films, values);
    const plan::DiscPlan& plan = fitted->plans.front();
    const DiscReport disc{films, plan};
    return printed(
        options,
        {plan.result.text + "\n", explainDisc(disc, values), jsonDisc(disc, values.container)},
        filmWarnings(films) + cappedWarning(plan) + pixelsWarning(films, plan, values));
  }
  // Not fitting one disc, the plan is shown with why; split, a film too big is said alone.
  const plan::DiscPlan* plan = nullptr;
  std::string problem;
  if (const auto* tooBig = std::get_if<plan::FilmTooBig>(&fit)) {
    // With no plan attached there are no steps to show, and the message goes out alone.
    if (!tooBig->plan) return said(json, discFitText(*tooBig, values), 1);
    // This points into fit, which must stay alive and unchanged until the texts below are made.
    plan = &*tooBig->plan;
    problem = discFitText(*tooBig, values);
  } else {
    // NeedsDiscs is the one outcome left here. If another were added to the variant, std::get
    // would throw std::bad_variant_access.
    const auto& needs = std::get<plan::NeedsDiscs>(fit);
    plan = &needs.plan;
    problem = discFitText(needs, values);
  }
  const DiscReport disc{films, *plan};
  return notFitting(
      options,
      {plan->result.text + "\n", explainDisc(disc, values), jsonDisc(disc, values.container)},
      problem);
}

// One film given by its figures, or read, as the plan takes it; with a container, its streams
// as that packs them.
std::variant<OneFilm, Failure> oneFilmOf(const Options& options, const plan::FilmRead* film) {
  // A null film means the figures came from the command line. A problem found here is about the
  // options, hence status 2.
  auto checked = oneFilm(options, film);
  if (const auto* problem = std::get_if<std::string>(&checked)) return Failure{*problem, 2};
  OneFilm& one = std::get<OneFilm>(checked);
  // Without a film, the container's bytes are worked out from the frame rate, the audio tracks and
  // the running time. The frame rate is dereferenced without a test, so it must be set by now.
  // With a film, its own streams are used, and that can fail.
  if (one.values.container && film == nullptr) {
    one.film.muxed =
        plan::muxedFilm(*options.frameRate, options.audioTracks, one.film.runningSeconds);
  } else if (one.values.container) {
    auto muxed = plan::muxedFilmOf(*film, program::filmsGiven(options), one.film.runningSeconds);
    if (const auto* problem = std::get_if<plan::FilmProblem>(&muxed)) return filmFailure(*problem);
    one.film.muxed = std::get<plan::MuxedFilm>(muxed);
  }
  // one is a reference into checked, not a local object, so without the move the film and its
  // values would be copied.
  return std::move(one);
}

// The encoded files against the disc, and against the plan where it is given.
Outcome runCheck(const Options& options, const media::Progress& progress, bool json) {
  if (options.split || options.asTyped)
    return said(json, "--check takes neither --split nor --as-typed", 2);
  // Filled from the figures alone, or from the options and any films. If films stays empty, the
  // files are weighed against the disc only, and the steps below that need a film are skipped.
  plan::PlanValues values;
  std::vector<plan::PlanFilm> films;
  if (options.runningSeconds && options.films.empty()) {
    auto one = oneFilmOf(options, nullptr);
    if (const auto* failed = std::get_if<Failure>(&one)) return said(json, *failed);
    values = std::get<OneFilm>(one).values;
    films.push_back(std::move(std::get<OneFilm>(one).film));
  } else {
    const auto checked = program::planValues(options);
    if (const auto* problem = std::get_if<std::string>(&checked)) return said(json, *problem, 2);
    values = std::get<plan::PlanValues>(checked);
    if (!options.films.empty()) {
      auto read = plan::planFilms(program::filmsGiven(options), values, progress);
      if (const auto* problem = std::get_if<plan::FilmProblem>(&read))
        return said(json, filmFailure(*problem));
      films = std::move(std::get<std::vector<plan::PlanFilm>>(read));
    }
  }
  // Files and films are matched by position, so the counts must agree. One file for two films
  // gives "1 encoded file for 2 films". This is tested before any encoded file is opened.
  if (!films.empty() && films.size() != options.check.size()) {
    return said(json,
                "--check: " + std::to_string(options.check.size()) + " encoded file" +
                    (options.check.size() == 1 ? "" : "s") + " for " +
                    std::to_string(films.size()) + " film" + (films.size() == 1 ? "" : "s") +
                    ": give one for each film, in the films' order",
                2);
  }
  auto sized = plan::encodedFiles(options.check);
  if (const auto* unreadable = std::get_if<plan::UnreadableFile>(&sized))
    return said(json, unreadableFileText(*unreadable), 1);
  std::vector<plan::EncodedFile>& files = std::get<std::vector<plan::EncodedFile>>(sized);
  // The video's share of a file matters only when there is a plan to correct, so without films the
  // files are not weighed or searched for a bitrate.
  if (!films.empty()) {
    if (auto problem = plan::weighEncodedFiles(files, progress))
      return said(json, notWeighedText(*problem), 1);
    for (plan::EncodedFile& file : files) {
      // A bitrate found for the file itself comes first; --asked fills in for files where none is
      // found, so one option can serve a mixed set.
      file.askedKbps = plan::askedKbpsOfFile(file.path);
      if (!file.askedKbps) file.askedKbps = options.askedKbps;
    }
  }
  // The files are moved into the check, so from here on they must be read from check and not from
  // files. The players' limit is worked out from the films, hence none without them.
  auto checked = plan::checkEncode(std::move(files), films, values,
                                   films.empty() ? std::nullopt : plan::playerLimit(films, values));
  if (const auto* none = std::get_if<plan::NoVideoToCorrect>(&checked))
    return said(json, noVideoToCorrectText(*none), 1);
  const plan::EncodeCheck& check = std::get<plan::EncodeCheck>(checked);
  const std::string out = json ? checkJson(check) : checkText(check, values.separator);
  std::string err = filmWarnings(films);
  // Files that run over still get the full report on stdout; the error line and status 1 are added
  // so that a script notices.
  if (check.over()) return {out, err + "orvelane-calc: " + overTheDisc(check) + "\n", 1};
  return {out, err, 0};
}

// The fields as typed, cleaned and calculated as the window does it: what the window would show.
Outcome runAsTyped(const Options& options, const std::optional<plan::FilmRead>& film, bool json) {
  // Without a film the calculation starts from empty figures. Unlike runOneFilm, this path has no
  // test for fitting: once the fields are calculated, the outcome has status 0.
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
  // Optional so that the plan can be made inside the try block and still be used after it.
  std::optional<plan::DiscPlan> planned;
  try {
    planned = plan::planDisc(std::span(&one.film, 1), one.values);
  } catch (const Exception& error) {
    // A calculation that throws becomes an ordinary failure with status 1, in JSON where that was
    // asked for.
    return said(json, errorBoxText(error.message()), 1);
  }
  const plan::DiscPlan& plan = *planned;
  // The container's bytes as an overhead, as the window would take it.
  if (plan.container) one.inputs.overhead = std::to_string(plan.in.overheadKbps);
  // The report points to the film and to the plan's container, so both must outlive it; its texts
  // are made before this function returns.
  FilmCalculation report{one.inputs,
                         plan.in,
                         plan.breakdown,
                         plan.result,
                         plan.size,
                         film ? &*film : nullptr,
                         plan.container ? &*plan.container : nullptr};
  // Set only where the plan was counted in bytes, because the byte report dereferences plan.bytes.
  // The span and pointers refer to locals of this function.
  if (plan.bytes) report.inBytes = {&plan, std::span(&one.film, 1), &one.values};
  // Bits a pixel are worked out only for a film that was read, not for bare figures; the warning
  // below follows the same rule.
  if (film) report.pixels = plan::filmPixels(std::span(&one.film, 1), plan, one.values.container);
  // An overfull plan leaves here with status 1, before the warnings are gathered.
  if (!plan.fits()) {
    return notFitting(options, filmTexts(options, report),
                      doesNotFit(Subject::TheFilm, plan, one.values));
  }
  std::string warnings = film ? filmWarnings(*film) : std::string();
  warnings += cappedWarning(plan);
  if (film) warnings += pixelsWarning(std::span(&one.film, 1), plan, one.values);
  return filmPrinted(options, report, warnings);
}

// Without a film there are no streams to choose, and nothing would say the map went unused.
// The fields (--as-typed) take no map even with a film, and say so themselves.
std::optional<std::string> unusedMap(const Options& options) {
  if (options.mapWords.empty() || !options.films.empty() || options.asTyped) return std::nullopt;
  return "--map chooses among a film's streams: give the film";
}

// One film, or its figures alone: the window's calculation.
Outcome runCalculation(const Options& options, const media::Progress& progress, bool json) {
  const auto read = readOneFilm(options, progress);
  if (const auto* failed = std::get_if<Failure>(&read)) return said(json, *failed);
  // Empty when the figures were given without a film. The reference points into read, which has to
  // live through the call below.
  const std::optional<plan::FilmRead>& film = std::get<std::optional<plan::FilmRead>>(read);
  return options.asTyped ? runAsTyped(options, film, json) : runOneFilm(options, film, json);
}

}  // namespace

// Settles the cases that need no film first, so that help, version and usage errors answer without
// reading anything.
Outcome run(const std::vector<std::string>& arguments, const media::Progress& progress) {
  const program::Parsed parsed = program::parseOptions(arguments);
  // Without options there is no output setting to look at, so parsed.json tells whether the error
  // must be said as JSON.
  if (!parsed.options) return said(parsed.json, parsed.error, 2);
  const Options& options = *parsed.options;
  if (options.help) return {helpText(), "", 0};
  if (options.version) return {"orvelane-calc " ORVELANE_VERSION "\n", "", 0};
  const bool json = options.output == Options::Output::Json;
  if (const auto problem = unusedMap(options)) return said(json, *problem, 2);
  // This has to come before the test for several films, since a check may be given several too;
  // the other way round they would be planned and the encoded files ignored. runCheck refuses
  // --split itself.
  if (!options.check.empty()) return runCheck(options, progress, json);
  if (options.films.size() > 1 || options.split) return runPlan(options, progress, json);
  return runCalculation(options, progress, json);
}

}  // namespace orvelane::calc
