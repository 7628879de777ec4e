// SPDX-License-Identifier: MIT
#include "typed_form.h"

#include <optional>
#include <string>
#include <vector>

#include "orvelane/disc_bytes.h"
#include "orvelane/error_display.h"
#include "orvelane/form1.h"
#include "orvelane/program/disc_names.h"
#include "orvelane/program/recordable_media.h"
#include "orvelane/running_time.h"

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

// Thrown by the checks below, and caught where the fields are filled.
struct Problem {
  std::string message;
};

// What the command line gives each field; a field given nothing keeps its text.
struct TypedFields {
  std::optional<std::string> disc, audio, overhead, creditsBitrate;
  std::optional<ClockTexts> runningTime, creditsStart;
};

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts{""};
  for (const char c : text) {
    if (c == ':') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

ClockTexts typedTime(const char* option, const std::string& value) {
  std::vector<std::string> parts = split(value);
  if (parts.size() > 3)
    throw Problem{std::string(option) + ": a time is [[H:]M:]S, not '" + value + "'"};
  while (parts.size() < 3)
    parts.insert(parts.begin(), "0");
  return {parts[0], parts[1], parts[2]};
}

// The disc field holds whole MB: a recordable medium's whole MiB.
std::string discField(const std::string& disc) {
  if (auto megabytes = program::presetMegabytes(disc)) return *megabytes;
  if (auto sectors = program::mediumSectors(disc))
    return std::to_string(*sectors * program::kSectorBytes / kBytesPerMegabyte);
  return disc;
}

TypedFields typed(const program::Options& options, const plan::FilmFigures& film) {
  const program::TypedTexts& given = options.typed;
  if (given.creditsLength)
    throw Problem{"--as-typed takes --credits-start: the fields hold when the credits start"};
  if (!options.mapWords.empty())
    throw Problem{"--as-typed takes no --map: the fields hold no streams"};
  TypedFields fields;
  if (given.disc) fields.disc = discField(*given.disc);
  if (given.audio.size() > 1)
    throw Problem{"--as-typed takes one --audio: the field holds one text"};
  if (!given.audio.empty()) {
    fields.audio = given.audio.front();
  } else if (film.audioKbps) {
    fields.audio = std::to_string(*film.audioKbps);
  }
  fields.overhead = given.overhead;
  fields.creditsBitrate = given.creditsBitrate;
  if (given.runningTime) {
    fields.runningTime = typedTime("--running-time", *given.runningTime);
  } else if (film.runningSeconds) {
    fields.runningTime = clockTexts(*film.runningSeconds);
  }
  if (given.creditsStart) fields.creditsStart = typedTime("--credits-start", *given.creditsStart);
  return fields;
}

// Sets each given value as its field's text, the way a user's edit would, then calculates as any
// change handler does. Running time before credits start and the credits bitrate last, so no
// passing state divides by a zero main duration that the final one would not.
void fillIn(TForm1& form, const TypedFields& fields) {
  auto set = [](TEdit& field, const std::optional<std::string>& text) {
    if (text) field.setText(*text);
  };
  auto setTime = [](TEdit& hours, TEdit& minutes, TEdit& seconds,
                    const std::optional<ClockTexts>& time) {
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

// A time as its three fields show it, "h:m:s".
std::string timeText(const TEdit& hours, const TEdit& minutes, const TEdit& seconds) {
  return hours.text() + ":" + minutes.text() + ":" + seconds.text();
}

InputTexts inputsOf(const TForm1& form) {
  return {form.diskSize.text(),
          form.audioBitrate.text(),
          form.titlesBitrate.text(),
          form.overheadEdit.text(),
          timeText(form.mHour, form.mMinute, form.mSecond),
          timeText(form.tHour, form.tMinute, form.tSecond)};
}

}  // namespace

std::variant<TypedCalculation, Failure> calculateAsTyped(const program::Options& options,
                                                         const plan::FilmFigures& film) {
  std::optional<TypedFields> fields;
  try {
    fields = typed(options, film);
  } catch (const Problem& problem) {
    return Failure{problem.message, 2};
  }
  NoClipboard clipboard;
  FixedSeparator separator(options.decimalSeparator);
  NoShell shell;
  NoErrorDisplay errors;
  NoRegistry registry;
  TForm1 form(Platform{clipboard, separator, shell, errors, registry});
  try {
    fillIn(form, *fields);
  } catch (const Exception& error) {
    return Failure{errorBoxText(error.message()), 1};
  }
  // The same values the form just calculated from, for the steps and the whole number.
  TypedCalculation calculation{inputsOf(form), form.bitrateInputs(), {}, {}};
  calculation.breakdown = computeBitrate<Extended>(calculation.in);
  calculation.result =
      plan::encodedResult(calculation.breakdown.result, options.integer, options.decimalSeparator);
  return calculation;
}

}  // namespace orvelane::calc
