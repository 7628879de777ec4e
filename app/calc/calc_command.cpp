// SPDX-License-Identifier: MIT
#include "calc_command.h"

#include <variant>

#include "calc_options.h"
#include "encode_check.h"
#include "field_texts.h"
#include "muxed_film.h"
#include "orvelane/error_display.h"
#include "orvelane/form1.h"
#include "output_text.h"
#include "plan_report.h"
#include "planned_size.h"
#include "report.h"
#include "season.h"

namespace orvelane::calc {

namespace {

// The window's platform, minus the desktop: no clipboard, no shell, no stored settings.
class NoClipboard : public Clipboard {
 public:
  void setText(const std::string&) override {}
};
// Gives the form the separator from the options. run() passes the same character to the container
// report and to the steps, so a result such as 812,5 is written alike in each.
class FixedSeparator : public DecimalSeparatorSource {
 public:
  explicit FixedSeparator(char32_t separator) : separator_(separator) {}
  char32_t decimalSeparator() const override { return separator_; }

 private:
  char32_t separator_;
};
class NoShell : public Shell {
 public:
  void openUrl(const std::string&) noexcept override {}
};
// Errors are not shown here: before the window is shown they leave through the sets.
class NoErrorDisplay : public ErrorDisplay {
 public:
  void showError(const std::string&) override {}
};
// Every open and create answers with no key and every write with false, so the form finds no
// stored settings and nothing carries over from one run to the next.
class NoRegistry : public RegistryApi {
 public:
  std::optional<RegKey> openKey(RootKey, std::string_view, std::uint32_t) override { return {}; }
  std::optional<RegKey> createKey(RootKey, std::string_view) override { return {}; }
  RegQuery queryValue(RegKey, std::string_view, std::optional<std::span<std::uint8_t>>) override {
    return {};
  }
  bool setValue(RegKey, std::string_view, RegType, std::span<const std::uint8_t>) override {
    return false;
  }
  bool closeKey(RegKey) override { return true; }
};

// Sets each given value as its field's text, the way a user's edit would, then calculates as any
// change handler does. Running time before credits start and the credits bitrate last, so no
// passing state divides by a zero main duration that the final one would not.
void fillIn(TForm1& form, const FieldTexts& fields) {
  // A text that was not given leaves the field with the text it already has: on a new form its
  // initial text, on a second fill whatever the first fill put there.
  auto set = [](TEdit& field, const std::optional<std::string>& text) {
    if (text) field.setText(*text);
  };
  // The three parts of a time are set together or not at all, so a field group never mixes given
  // parts with initial ones.
  auto setTime = [](TEdit& hours, TEdit& minutes, TEdit& seconds,
                    const std::optional<TimeTexts>& time) {
    if (!time) return;
    hours.setText(time->hours);
    minutes.setText(time->minutes);
    seconds.setText(time->seconds);
  };
  set(form.diskSize, fields.disc);
  set(form.audioBitrate, fields.audio);
  set(form.overheadEdit, fields.overhead);
  setTime(form.mHour, form.mMinute, form.mSecond, fields.runningTime);
  setTime(form.tHour, form.tMinute, form.tSecond, fields.creditsStart);
  set(form.titlesBitrate, fields.creditsBitrate);
  // Both calls need every text in place, so they come after the last set. An Exception thrown from
  // here on is turned into an error message by run().
  form.formatControlDigits();
  form.calculateBitrate();
}

constexpr std::string_view kProgram = "orvelane-calc: ";

// One line on stderr; with --json, the same as an error object on stdout.
Outcome said(bool json, const std::string& message, int status) {
  // The JSON object carries the message whole, while the stderr line is flattened by oneLine.
  // Without --json stdout stays empty, so a script reading it can't take an error for a bitrate.
  const std::string out = json ? "{\"error\": " + jsonString(message) + "}\n" : std::string();
  std::string err = std::string(kProgram) + oneLine(message) + "\n";
  // The hint goes with bad usage alone; a film that can't be read or doesn't fit is not helped by
  // the option list.
  if (status == 2) err += "Try 'orvelane-calc --help'.\n";
  return {out, err, status};
}

// What went wrong, and with which status.
struct Failure {
  std::string message;
  // Status 1 unless the cause is what the user asked for: keepStreams sets 2 when the map can't be
  // applied to the film.
  int status = 1;
};

// The streams of a film that the map keeps, where the film was read for them.
std::optional<Failure> keepStreams(FilmRead& film, const StreamMap& map,
                                   const media::Wanted& wanted) {
  // Works on a film whose facts are already read, and fills in its kept streams and bitrates. Both
  // readFilm and readPlanFilms call it before they use those figures, so the order matters there.
  const media::FilmFacts& facts = film.facts;
  // A problem with the subtitles counts only when the map chose some. A film whose subtitles can't
  // be measured still passes when they are not wanted.
  if (wanted.subtitles && !facts.subtitleProblem.empty()) return Failure{facts.subtitleProblem};
  auto kept = keptStreams(film.path, facts, map);
  if (const auto* problem = std::get_if<std::string>(&kept)) return Failure{oneLine(*problem), 2};
  film.kept = std::get<KeptStreams>(kept);
  // The film's audio bitrate is stored only where no --audio was given; otherwise the figure stays
  // empty and the option's value is used. The subtitles have no such option, so their bitrate is
  // always taken from the kept streams.
  if (wanted.audio) film.figures.audioKbps = film.kept->audioKbps;
  film.figures.subtitleKbps = film.kept->subtitleKbps;
  return std::nullopt;
}

// Reads what the film is to give: only what no option gives instead.
std::variant<std::optional<FilmRead>, Failure> readFilm(const Options& options,
                                                        const StreamMap& map,
                                                        const media::Progress& progress) {
  // An option wins over the film, so a given --running-time or --audio switches off the matching
  // measurement.
  media::Wanted wanted{!options.runningTime, options.audio.empty()};
  wanted.subtitles = map.chooses('s');
  // A running time given as it stands (not as typed, which the form cleans) also measures audio
  // that the film gives no running time for.
  if (options.runningTime && !options.asTyped) {
    // A duration that doesn't parse counts as 0 here and raises no error at this point; run()
    // passes the options to strictFieldTexts once the film is read.
    wanted.givenRunningSeconds = durationSeconds(*options.runningTime).value_or(0);
  }
  // A container's overhead depends on the streams' frame rates, which no option gives, so
  // --container alone is reason enough to read the film.
  const bool wantsFrameRate = options.container.has_value();
  // With --running-time and --audio both given, no subtitles chosen and no container, nothing is
  // left to learn: the film is not opened and the caller gets an empty optional, which is not a
  // failure.
  if (options.films.empty() ||
      (!wanted.runningTime && !wanted.audio && !wanted.subtitles && !wantsFrameRate))
    return std::nullopt;
  // One film is enough here, because run() sends two or more to runPlan.
  const std::string& path = options.films.front();
  const media::FilmReading reading = media::readFilm(path, wanted, progress);
  if (!reading.facts) return Failure{reading.error};
  FilmRead film{path, *reading.facts, {}, {}};
  film.figures.name = path;
  const media::FilmFacts& facts = film.facts;
  // The length is checked only when it comes from the film. It must exist and stay within
  // kLongestRunningSeconds, since it ends up in the form's hour, minute and second fields.
  if (wanted.runningTime) {
    if (!facts.runningSeconds) return Failure{facts.durationProblem + "; give --running-time"};
    if (*facts.runningSeconds > kLongestRunningSeconds) return Failure{runsTooLong(path)};
    film.figures.runningSeconds = facts.runningSeconds;
  }
  // Checked before keepStreams, so that a film without a usable audio bitrate is answered with the
  // advice to give --audio.
  if (wanted.audio && !facts.audioKbps)
    return Failure{facts.audioProblem + "; give the audio bitrate with --audio"};
  if (auto failed = keepStreams(film, map, wanted)) return *failed;
  return film;
}

// The streams to keep, checked against the other options.
std::variant<StreamMap, std::string> mapOf(const Options& options) {
  // A map that didn't parse passes through unchanged as its error text. Choosing subtitles
  // together with --audio is allowed, because the subtitles' bitrate is added to the given audio;
  // choosing audio streams as well would give two answers for one figure.
  auto map = streamMap(options.map);
  if (const auto* chosen = std::get_if<StreamMap>(&map);
      chosen && chosen->chooses('a') && !options.audio.empty()) {
    return std::string("--map a and --audio both say what the audio is: give one");
  }
  return map;
}

// What does not fit, and how: "the film does not fit on the disc: at 812 Kbps of video it takes
// ...". belowKbps is the least bitrate taken where the video would get less, otherwise 0.
enum class Subject { TheFilm, TheFilms };

// With belowKbps at 1000 and a bitrate of 812 the text runs "its video would get 812 Kbps, below
// 1000; at that it takes ...". With 0 the bitrate is only named, and the sizes are the reason.
std::string doesNotFit(Subject subject, const PlannedSize& size, const std::string& videoKbps,
                       std::int64_t belowKbps) {
  const bool one = subject == Subject::TheFilm;
  const std::string what = one ? "the film" : "the films";
  const std::string takes = std::string(one ? " it takes " : " they take ") + size.bytes.str() +
                            " bytes, and the disc holds " + size.discBytes.str();
  if (belowKbps > 0) {
    return what + (one ? " does" : " do") + " not fit on the disc: " + (one ? "its" : "their") +
           " video would get " + videoKbps + " Kbps, below " + std::to_string(belowKbps) +
           "; at that" + takes;
  }
  return what + (one ? " does" : " do") + " not fit on the disc: at " + videoKbps +
         " Kbps of video" + takes;
}

// The least bitrate is handed on only when the plan fell below it; the 0 otherwise selects the
// wording about size.
std::string doesNotFit(Subject subject, const DiscPlan& plan, const PlanValues& values) {
  return doesNotFit(subject, plan.size, plan.result.text,
                    plan.belowTheLeast ? values.minVideoKbps : 0);
}

// The first film that does not fit a disc alone, where one does not.
const PlanFilm* filmTooBig(std::span<const PlanFilm> films, const PlanValues& values) {
  // Each film is planned as a disc of its own, through a span of one element. The pointer returned
  // points into the caller's films and lasts only as long as they do.
  for (const PlanFilm& film : films) {
    if (!planDisc(std::span(&film, 1), values).fits()) return &film;
  }
  return nullptr;
}

// Plans the film alone once more to get its sizes, so it is meant for a film that filmTooBig has
// returned.
std::string filmTooBigText(const PlanFilm& film, const PlanValues& values) {
  return oneLine(film.read.path) + ": " +
         doesNotFit(Subject::TheFilm, planDisc(std::span(&film, 1), values), values) +
         ", even alone";
}

// Reads the films, and takes from each in turn what the plan needs.
std::variant<std::vector<PlanFilm>, Outcome> readPlanFilms(const Options& options,
                                                           const PlanValues& values,
                                                           const media::Progress& progress,
                                                           bool json) {
  std::vector<PlanFilm> films;
  std::int64_t together = 0;
  const auto map = mapOf(options);
  if (const auto* problem = std::get_if<std::string>(&map)) return said(json, *problem, 2);
  // Running times are always read from the films, since each film in a plan needs its own. Audio
  // is read only when no --audio covers them all.
  media::Wanted wanted{true, !values.audioKbps};
  wanted.subtitles = std::get<StreamMap>(map).chooses('s');
  // The readings are matched to options.films by index below, so both must keep the same order and
  // length.
  const std::vector<media::FilmReading> readings =
      media::readFilms(options.films, wanted, progress);
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const std::string& path = options.films[i];
    const media::FilmReading& reading = readings[i];
    // The films are judged in the order given, and the first one with a problem ends the run, even
    // if later ones were read well.
    if (!reading.facts) return said(json, reading.error, 1);
    const media::FilmFacts& facts = *reading.facts;
    if (!facts.runningSeconds) return said(json, facts.durationProblem, 1);
    if (wanted.audio && !facts.audioKbps) {
      return said(json, facts.audioProblem + "; give the audio bitrate with --audio", 1);
    }
    // The audio bitrate starts at 0 because it can't be known before keepStreams has settled which
    // streams stay on the disc. The credits length is the same for every film.
    PlanFilm film{
        FilmRead{path, facts, {}, {}}, *facts.runningSeconds, 0, values.creditsSeconds, {}};
    film.read.figures.runningSeconds = facts.runningSeconds;
    if (auto failed = keepStreams(film.read, std::get<StreamMap>(map), wanted))
      return said(json, failed->message, failed->status);
    // Comes after keepStreams, because the container carries the kept streams and muxedFilm gets
    // the film with that choice already made.
    if (values.container) {
      auto muxed = muxedFilm(film.read, audioTracks(options), film.runningSeconds);
      if (const auto* problem = std::get_if<std::string>(&muxed)) return said(json, *problem, 1);
      film.muxed = std::get<MuxedFilm>(muxed);
    }
    // Subtitles kept ride with the audio, which is each film's own or the one given.
    film.audioKbps = values.audioKbps.value_or(film.read.figures.audioKbps.value_or(0)) +
                     film.read.figures.subtitleKbps;
    // A credits length of 0 means no credits. The credits must be shorter than the film: 5400
    // seconds of credits in a film of 5400 leave no main part and are refused, while 5399 leave
    // one second.
    if (values.creditsSeconds > 0 && values.creditsSeconds >= film.runningSeconds) {
      return said(json, creditsTooLong(path, film.runningSeconds, values.creditsSeconds), 2);
    }
    // Written as a subtraction so that the sum can't overflow: together never exceeds the limit,
    // so the right side is never negative. If 100 seconds are left, a film of 100 passes and one
    // of 101 is refused.
    if (film.runningSeconds > kLongestPlanSeconds - together) {
      return said(json,
                  "the films run longer than " + std::to_string(kLongestPlanSeconds) +
                      " seconds together, the most whose arithmetic stays exact",
                  1);
    }
    together += film.runningSeconds;
    films.push_back(std::move(film));
  }
  return films;
}

std::string warningsOf(std::span<const PlanFilm> films) {
  std::string warnings;
  for (const PlanFilm& film : films)
    warnings += filmWarnings(film.read);
  return warnings;
}

// Turns the split into one plan and one report per disc. The films keep their order and each disc
// gets an unbroken run of them, so spans into the one list are enough and no film is copied for
// the grouping.
Outcome splitOutcome(const Options& options, std::span<const PlanFilm> films,
                     const PlanValues& values, bool json) {
  // Holds the index of the first film on each disc, or nothing when some film is too big for a
  // disc of its own.
  const auto starts = splitOntoDiscs(films, values);
  // The result of filmTooBig is used without a null check. That relies on splitOntoDiscs giving up
  // only when a film fails planDisc alone, so the two must go on judging by the same rule.
  if (!starts) return said(json, filmTooBigText(*filmTooBig(films, values), values), 1);
  std::vector<DiscPlan> plans;
  std::vector<std::span<const PlanFilm>> spans;
  for (std::size_t i = 0; i < starts->size(); ++i) {
    // A disc ends where the next one starts, and the last ends with the films. Five films with
    // starts 0 and 3 give films 0 to 2 on the first disc and 3 to 4 on the second.
    const std::size_t end = i + 1 < starts->size() ? (*starts)[i + 1] : films.size();
    spans.push_back(films.subspan((*starts)[i], end - (*starts)[i]));
    plans.push_back(planDisc(spans.back(), values));
  }
  std::vector<DiscReport> discs;
  // Filled in a loop of its own, when plans has stopped growing: push_back can move the elements
  // of a vector, and a report that refers to its plan would then be left with a dead one.
  for (std::size_t i = 0; i < plans.size(); ++i)
    discs.push_back({spans[i], plans[i]});
  std::string warnings = warningsOf(films);
  for (const DiscPlan& plan : plans)
    if (plan.container) warnings += cappedWarning(*plan.container);
  switch (options.output) {
    case Options::Output::Result:
      return {discLines(discs), warnings, 0};
    case Options::Output::Json:
      return {jsonDiscs(discs), warnings, 0};
    case Options::Output::Explain:
      break;
  }
  return {explainDiscs(discs, values), warnings, 0};
}

// Several films, or a split: one plan over the films, beyond what the window's fields hold.
Outcome runPlan(const Options& options, const media::Progress& progress, bool json) {
  // Reached only with --split, because without it run() comes here with at least two films.
  if (options.films.empty()) return said(json, "--split plans films: give them", 2);
  const auto checked = planValues(options);
  if (const auto* problem = std::get_if<std::string>(&checked)) return said(json, *problem, 2);
  const PlanValues& values = std::get<PlanValues>(checked);
  auto read = readPlanFilms(options, values, progress, json);
  if (const auto* failed = std::get_if<Outcome>(&read)) return *failed;
  const std::vector<PlanFilm>& films = std::get<std::vector<PlanFilm>>(read);
  // Branches off before the single-disc plan, since films that are to be split need not fit on one
  // disc together.
  if (options.split) return splitOutcome(options, films, values, json);

  const DiscPlan plan = planDisc(films, values);
  if (!plan.fits()) {
    // A film too big even alone is named first, because more discs would not help it. Past this
    // point every film fits a disc of its own, so splitOntoDiscs has an answer and its size can be
    // read directly.
    if (const PlanFilm* film = filmTooBig(films, values))
      return said(json, filmTooBigText(*film, values), 1);
    const std::size_t discs = splitOntoDiscs(films, values)->size();
    return said(json,
                doesNotFit(Subject::TheFilms, plan, values) + "; they need " +
                    std::to_string(discs) + " discs of this kind (--split plans them)",
                1);
  }
  const DiscReport disc{films, plan};
  std::string warnings = warningsOf(films);
  if (plan.container) warnings += cappedWarning(*plan.container);
  switch (options.output) {
    case Options::Output::Result:
      return {plan.result.text + "\n", warnings, 0};
    case Options::Output::Json:
      return {jsonDisc(disc), warnings, 0};
    case Options::Output::Explain:
      break;
  }
  return {explainDisc(disc, values), warnings, 0};
}

// Hours "1", minutes "30" and seconds "0" give 3600 + 1800 + 0 = 5400. The texts must be numbers
// already, as stoll throws on a text it can't convert.
std::int64_t secondsOf(const TimeTexts& time) {
  return std::stoll(time.hours) * 3600 + std::stoll(time.minutes) * 60 + std::stoll(time.seconds);
}

// One film given by its figures, checked as strictly as the calculation takes them.
std::variant<PlanFilm, std::string> filmOfFigures(const Options& options, PlanValues& values) {
  // The empty second argument says that no film supplies figures, so everything must come from the
  // options. The fields are then read without asking whether they are set, which relies on the
  // strict check filling them all.
  const auto checked = strictFieldTexts(options, {});
  if (const auto* problem = std::get_if<std::string>(&checked)) return *problem;
  const FieldTexts& fields = std::get<FieldTexts>(checked);
  values.discMegabytes = std::stoll(*fields.disc);
  values.overheadKbps = std::stoll(*fields.overhead);
  values.creditsKbps = std::stoll(*fields.creditsBitrate);
  PlanFilm film;
  film.runningSeconds = secondsOf(*fields.runningTime);
  film.audioKbps = std::stoll(*fields.audio);
  // The options say when the credits begin, the plan wants how long they last: a film of 5400
  // seconds with credits from 5100 has 300 seconds of them. The length is also stored in values,
  // which the plan reads beside the film.
  film.creditsSeconds = film.runningSeconds - secondsOf(*fields.creditsStart);
  values.creditsSeconds = film.creditsSeconds;
  return film;
}

// The container's overhead for this film, settled against the window's calculation.
std::int64_t settleOverhead(TForm1& form, FieldTexts texts, Container container,
                            const MuxedFilm& film) {
  // texts is a copy, so the zero doesn't reach the caller's overhead. The form does keep it, which
  // is why run() must fill the form again with the settled value before reading a result from it.
  texts.overhead = "0";
  fillIn(form, texts);
  const BitrateInputs in = form.bitrateInputs();
  // The form is needed only for the inputs; each trial overhead is then put into a fresh copy of
  // them and calculated directly. Trials therefore don't build on each other, and the bitrate is
  // compared as a rational.
  return settledOverheadKbps(container, std::span(&film, 1), holdsLargeFiles(in.discMegabytes),
                             [&in](std::int64_t overhead) {
                               BitrateInputs at = in;
                               at.overheadKbps = overhead;
                               return rationalOf(computeBitrate<Extended>(at).result);
                             });
}

// The encoded files against the disc, and against the plan where it is given.
Outcome runCheck(const Options& options, const media::Progress& progress, bool json) {
  if (options.split || options.asTyped)
    return said(json, "--check takes neither --split nor --as-typed", 2);
  PlanValues values;
  std::vector<PlanFilm> films;
  // Three cases meet here: figures alone make one film without a file, given films are read and
  // planned, and with neither the list stays empty and the files are weighed against the disc
  // only.
  if (options.runningTime && options.films.empty()) {
    const auto container = containerOf(options);
    if (const auto* problem = std::get_if<std::string>(&container)) return said(json, *problem, 2);
    const auto least = minVideoKbps(options);
    if (const auto* problem = std::get_if<std::string>(&least)) return said(json, *problem, 2);
    // These are the values that filmOfFigures leaves alone; it fills in the disc, the overhead and
    // the credits itself.
    values.minVideoKbps = std::get<std::int64_t>(least);
    values.integer = options.integer;
    values.separator = options.decimalSeparator;
    auto film = filmOfFigures(options, values);
    if (const auto* problem = std::get_if<std::string>(&film)) return said(json, *problem, 2);
    films.push_back(std::get<PlanFilm>(film));
  } else {
    const auto checked = planValues(options);
    if (const auto* problem = std::get_if<std::string>(&checked)) return said(json, *problem, 2);
    values = std::get<PlanValues>(checked);
    if (!options.films.empty()) {
      auto read = readPlanFilms(options, values, progress, json);
      if (const auto* failed = std::get_if<Outcome>(&read)) return *failed;
      films = std::move(std::get<std::vector<PlanFilm>>(read));
    }
  }
  auto files = encodedFiles(options.check);
  if (const auto* problem = std::get_if<std::string>(&files)) return said(json, *problem, 1);
  std::optional<DiscPlan> plan;
  // planDisc is called only when there is a film to plan. Without a plan checkEncode gets a null
  // pointer.
  if (!films.empty()) plan = planDisc(films, values);
  const EncodeCheck check = checkEncode(std::move(std::get<std::vector<EncodedFile>>(files)),
                                        values.discMegabytes, plan ? &*plan : nullptr, values);
  const std::string out = json ? checkJson(check) : checkText(check, values.separator);
  std::string err = warningsOf(films);
  // Running over the disc is a result and not a breakdown: the full check still goes to stdout,
  // and the status of 1 and one more line on stderr tell a script.
  if (check.over()) return {out, err + std::string(kProgram) + overTheDisc(check) + "\n", 1};
  return {out, err, 0};
}

}  // namespace

Outcome run(const std::vector<std::string>& arguments, const media::Progress& progress) {
  const Parsed parsed = parseOptions(arguments);
  // No Options exist after a failed parse, so whether the error is to be JSON comes from
  // parsed.json.
  if (!parsed.options) return said(parsed.json, parsed.error, 2);
  const Options& options = *parsed.options;
  if (options.help) return {helpText(), "", 0};
  if (options.version) return {"orvelane-calc " ORVELANE_VERSION "\n", "", 0};
  const bool json = options.output == Options::Output::Json;
  // Without a film there are no streams to choose, and nothing would say the map went unused.
  // The fields (--as-typed) take no map even with a film, and say so themselves.
  if (!options.map.empty() && options.films.empty() && !options.asTyped) {
    // A malformed map is reported as such before the general message, so the user learns of the
    // more precise mistake first.
    const auto map = mapOf(options);
    if (const auto* problem = std::get_if<std::string>(&map)) return said(json, *problem, 2);
    return said(json, "--map chooses among a film's streams: give the film", 2);
  }
  // The check goes first because it accepts no film, one or several, and refuses --split itself.
  // What passes both lines is a calculation for at most one film.
  if (!options.check.empty()) return runCheck(options, progress, json);
  if (options.films.size() > 1 || options.split) return runPlan(options, progress, json);
  // The least bitrate, the map and the container are checked before readFilm, so that a mistyped
  // option is refused at once and not after a whole film has been measured.
  const auto least = minVideoKbps(options);
  if (const auto* problem = std::get_if<std::string>(&least)) return said(json, *problem, 2);
  const auto map = mapOf(options);
  if (const auto* problem = std::get_if<std::string>(&map)) return said(json, *problem, 2);

  const auto checkedContainer = containerOf(options);
  if (const auto* problem = std::get_if<std::string>(&checkedContainer))
    return said(json, *problem, 2);
  const std::optional<Container> container = std::get<std::optional<Container>>(checkedContainer);

  const auto read = readFilm(options, std::get<StreamMap>(map), progress);
  if (const auto* failed = std::get_if<Failure>(&read))
    return said(json, failed->message, failed->status);
  const std::optional<FilmRead>& film = std::get<std::optional<FilmRead>>(read);
  const FilmFigures figures = film ? film->figures : FilmFigures{};
  auto fields =
      options.asTyped ? typedFieldTexts(options, figures) : strictFieldTexts(options, figures);
  if (const auto* problem = std::get_if<std::string>(&fields)) return said(json, *problem, 2);

  // Declared ahead of the form, so they are destroyed after it and outlast any use the form makes
  // of them.
  NoClipboard clipboard;
  FixedSeparator separator(options.decimalSeparator);
  NoShell shell;
  NoErrorDisplay errors;
  NoRegistry registry;
  TForm1 form(Platform{clipboard, separator, shell, errors, registry});
  FieldTexts& texts = std::get<FieldTexts>(fields);
  std::optional<MuxedFilm> muxed;
  if (container) {
    // Needs a film that was read; readFilm does read a named one whenever --container is given,
    // even if the options supply all other figures. The length comes from the field texts, so a
    // given --running-time counts here too.
    auto made = muxedFilm(*film, audioTracks(options), secondsOf(*texts.runningTime));
    if (const auto* problem = std::get_if<std::string>(&made)) return said(json, *problem, 1);
    muxed = std::get<MuxedFilm>(made);
  }
  try {
    // The overhead has to be settled before the last fillIn, which calculates the bitrate that is
    // reported.
    if (container) texts.overhead = std::to_string(settleOverhead(form, texts, *container, *muxed));
    fillIn(form, texts);
  } catch (const Exception& error) {
    return said(json, errorBoxText(error.message()), 1);
  }
  // The same values the form just calculated from, for the steps and the whole number.
  const BitrateInputs in = form.bitrateInputs();
  const auto breakdown = computeBitrate<Extended>(in);
  // For --integer the number and its text both come from wholeResult. Otherwise the text is the
  // one the form shows and the number is the unrounded result.
  Result result =
      options.integer ? wholeResult(breakdown) : Result{breakdown.result, form.vbrEdit.text()};
  std::optional<ContainerReport> containerMade;
  if (container) {
    // Made before the size check, so that the fit and the least bitrate are judged by the result
    // as it stands after this call.
    containerMade = containerReport(result, *container, in.overheadKbps, std::span(&*muxed, 1),
                                    holdsLargeFiles(in.discMegabytes), options.decimalSeparator);
  }
  if (!options.asTyped) {
    // A script encodes at whatever is printed: a film that cannot fit is a failure, never 0.
    const PlannedSize size = plannedSize(sizedInputs(in, containerMade ? &*containerMade : nullptr),
                                         breakdown, result.kbps);
    const std::int64_t leastKbps = std::get<std::int64_t>(least);
    // Equal is enough: with --min-video 1000 a result of 1000 passes and 999 fails, even if its
    // size would fit. Only the first case passes the least bitrate on to the message.
    const bool belowTheLeast = result.kbps < leastKbps;
    if (belowTheLeast || !size.fits) {
      return said(
          json, doesNotFit(Subject::TheFilm, size, result.text, belowTheLeast ? leastKbps : 0), 1);
    }
  }
  // The film and container pointers are null where there is none, and they point to locals of this
  // function, so the calculation must be used before it returns.
  const Calculation calculation{form,
                                in,
                                breakdown,
                                result,
                                film ? &*film : nullptr,
                                containerMade ? &*containerMade : nullptr};
  std::string warnings = film ? filmWarnings(*film) : std::string();
  if (containerMade) warnings += cappedWarning(*containerMade);
  switch (options.output) {
    case Options::Output::Result:
      return {result.text + "\n", warnings, 0};
    case Options::Output::Json:
      return {jsonText(calculation), warnings, 0};
    case Options::Output::Explain:
      break;
  }
  return {explainText(calculation, options.decimalSeparator), warnings, 0};
}

}  // namespace orvelane::calc
