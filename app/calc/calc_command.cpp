// SPDX-License-Identifier: MIT
#include "calc_command.h"

#include <variant>

#include "calc_options.h"
#include "field_texts.h"
#include "media_probe.h"
#include "orvelane/error_display.h"
#include "orvelane/form1.h"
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
  void closeKey(RegKey) override {}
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

Outcome usageError(const std::string& message) {
  return {"", std::string(kProgram) + message + "\nTry 'orvelane-calc --help'.\n", 2};
}

// A failure of the calculation or of the media file: JSON readers get it on stdout too.
Outcome failure(const Options& options, const std::string& message) {
  const std::string out = options.output == Options::Output::Json
                              ? "{\"error\": " + jsonString(message) + "}\n"
                              : std::string();
  return {out, std::string(kProgram) + message + "\n", 1};
}

}  // namespace

Outcome run(const std::vector<std::string>& arguments) {
  const Parsed parsed = parseOptions(arguments);
  if (!parsed.options) return usageError(parsed.error);
  const Options& options = *parsed.options;
  if (options.help) return {helpText(), "", 0};
  if (options.version) return {"orvelane-calc " ORVELANE_VERSION "\n", "", 0};

  MediaFacts media;
  if (options.mediaFile) {
    const MediaProbe probe = probeMedia(*options.mediaFile);
    if (!probe.error.empty()) return failure(options, probe.error);
    if (!options.runningTime && !probe.facts.runningSeconds) {
      return failure(options, probe.durationProblem);
    }
    if (options.audio.empty() && !probe.facts.audioKbps)
      return failure(options, probe.audioProblem);
    media = probe.facts;
  }
  auto fields =
      options.asTyped ? typedFieldTexts(options, media) : strictFieldTexts(options, media);
  if (const auto* problem = std::get_if<std::string>(&fields)) return usageError(*problem);

  NoClipboard clipboard;
  FixedSeparator separator(options.decimalSeparator);
  NoShell shell;
  NoErrorDisplay errors;
  NoRegistry registry;
  TForm1 form(Platform{clipboard, separator, shell, errors, registry});
  try {
    fillIn(form, std::get<FieldTexts>(fields));
  } catch (const Exception& error) {
    return failure(options, errorBoxText(error.message()));
  }
  // The same values the form just calculated from, for the steps and the whole number.
  const BitrateInputs in = form.bitrateInputs();
  const auto breakdown = computeBitrate<Extended>(in);
  switch (options.output) {
    case Options::Output::Result:
      return {(options.integer ? wholeKbpsText(breakdown) : form.vbrEdit.text()) + "\n", "", 0};
    case Options::Output::Json:
      return {jsonText(form, in, breakdown), "", 0};
    case Options::Output::Explain:
      break;
  }
  return {explainText(form, in, breakdown, options.decimalSeparator), "", 0};
}

}  // namespace orvelane::calc
