// SPDX-License-Identifier: MIT
#include "calc_command.h"

#include <variant>

#include "calc_options.h"
#include "field_texts.h"
#include "orvelane/error_display.h"
#include "orvelane/form1.h"
#include "output_text.h"
#include "planned_size.h"
#include "report.h"

namespace orvelane::calc {

namespace {

// The window's platform, minus the desktop: no clipboard, no shell, no stored settings.
class NoClipboard : public Clipboard {
 public:
  void setText(const std::string&) override {}
};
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
  auto set = [](TEdit& field, const std::optional<std::string>& text) {
    if (text) field.setText(*text);
  };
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
  form.formatControlDigits();
  form.calculateBitrate();
}

constexpr std::string_view kProgram = "orvelane-calc: ";

// One line on stderr; with --json, the same as an error object on stdout.
Outcome said(bool json, const std::string& message, int status) {
  const std::string out = json ? "{\"error\": " + jsonString(message) + "}\n" : std::string();
  std::string err = std::string(kProgram) + oneLine(message) + "\n";
  if (status == 2) err += "Try 'orvelane-calc --help'.\n";
  return {out, err, status};
}

// Reads what the film is to give: only what no option gives instead.
std::variant<std::optional<FilmRead>, std::string> readFilm(const Options& options,
                                                            const media::Progress& progress) {
  media::Wanted wanted{!options.runningTime, options.audio.empty()};
  // A running time given as it stands (not as typed, which the form cleans) also measures audio
  // that the film gives no running time for.
  if (options.runningTime && !options.asTyped) {
    wanted.givenRunningSeconds = durationSeconds(*options.runningTime).value_or(0);
  }
  if (!options.mediaFile || (!wanted.runningTime && !wanted.audio)) return std::nullopt;
  const std::string& path = *options.mediaFile;
  const media::FilmReading reading = media::readFilm(path, wanted, progress);
  if (!reading.facts) return reading.error;
  FilmRead film{path, *reading.facts, {}};
  const media::FilmFacts& facts = film.facts;
  if (wanted.runningTime) {
    if (!facts.runningSeconds) return facts.durationProblem + "; give --running-time";
    if (*facts.runningSeconds > kLongestRunningSeconds) return runsTooLong(path);
    film.figures.runningSeconds = facts.runningSeconds;
  }
  if (wanted.audio) {
    if (!facts.audioKbps) return facts.audioProblem + "; give the audio bitrate with --audio";
    film.figures.audioKbps = facts.audioKbps;
  }
  return film;
}

std::string doesNotFit(const PlannedSize& size, const std::string& videoKbps, bool belowTheLeast) {
  const std::string takes =
      " it takes " + size.bytes.str() + " bytes, and the disc holds " + size.discBytes.str();
  if (belowTheLeast) {
    return "the film does not fit on the disc: its video would get " + videoKbps +
           " Kbps, below 1; at that" + takes;
  }
  return "the film does not fit on the disc: at " + videoKbps + " Kbps of video" + takes;
}

}  // namespace

Outcome run(const std::vector<std::string>& arguments, const media::Progress& progress) {
  const Parsed parsed = parseOptions(arguments);
  if (!parsed.options) return said(parsed.json, parsed.error, 2);
  const Options& options = *parsed.options;
  if (options.help) return {helpText(), "", 0};
  if (options.version) return {"orvelane-calc " ORVELANE_VERSION "\n", "", 0};
  const bool json = options.output == Options::Output::Json;

  const auto read = readFilm(options, progress);
  if (const auto* problem = std::get_if<std::string>(&read)) return said(json, *problem, 1);
  const std::optional<FilmRead>& film = std::get<std::optional<FilmRead>>(read);
  const FilmFigures figures = film ? film->figures : FilmFigures{};
  auto fields =
      options.asTyped ? typedFieldTexts(options, figures) : strictFieldTexts(options, figures);
  if (const auto* problem = std::get_if<std::string>(&fields)) return said(json, *problem, 2);

  NoClipboard clipboard;
  FixedSeparator separator(options.decimalSeparator);
  NoShell shell;
  NoErrorDisplay errors;
  NoRegistry registry;
  TForm1 form(Platform{clipboard, separator, shell, errors, registry});
  try {
    fillIn(form, std::get<FieldTexts>(fields));
  } catch (const Exception& error) {
    return said(json, errorBoxText(error.message()), 1);
  }
  // The same values the form just calculated from, for the steps and the whole number.
  const BitrateInputs in = form.bitrateInputs();
  const auto breakdown = computeBitrate<Extended>(in);
  const Result result =
      options.integer ? wholeResult(breakdown) : Result{breakdown.result, form.vbrEdit.text()};
  if (!options.asTyped) {
    // A script encodes at whatever is printed: a film that cannot fit is a failure, never 0.
    const PlannedSize size = plannedSize(in, breakdown, result.kbps);
    const bool belowTheLeast = result.kbps < 1;
    if (belowTheLeast || !size.fits)
      return said(json, doesNotFit(size, result.text, belowTheLeast), 1);
  }
  const Calculation calculation{form, in, breakdown, result, film ? &*film : nullptr};
  const std::string warnings = film ? filmWarnings(*film) : std::string();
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
