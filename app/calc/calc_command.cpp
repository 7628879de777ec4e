#include "calc_command.h"

#include <cstdio>
#include <sstream>

#include "calc_options.h"
#include "orvelane/error_display.h"
#include "orvelane/form1.h"
#include "orvelane/result_text.h"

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
void fillIn(TForm1& form, const Options& options) {
  auto set = [](TEdit& field, const std::optional<std::string>& text) {
    if (text) field.setText(*text);
  };
  set(form.diskSize, options.disc);
  set(form.audioBitrate, options.audio);
  set(form.overheadEdit, options.overhead);
  if (options.runningTime) {
    form.mHour.setText(options.runningTime->hours);
    form.mMinute.setText(options.runningTime->minutes);
    form.mSecond.setText(options.runningTime->seconds);
  }
  if (options.creditsStart) {
    form.tHour.setText(options.creditsStart->hours);
    form.tMinute.setText(options.creditsStart->minutes);
    form.tSecond.setText(options.creditsStart->seconds);
  }
  set(form.titlesBitrate, options.creditsBitrate);
  form.formatControlDigits();
  form.calculateBitrate();
}

std::string clock(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// A time as its three fields show it, "h:m:s".
std::string timeText(const TEdit& hours, const TEdit& minutes, const TEdit& seconds) {
  std::string text = hours.text();
  text.append(":").append(minutes.text()).append(":").append(seconds.text());
  return text;
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string explain(const TForm1& form, const BitrateInputs& in,
                    const BitrateBreakdown<Extended>& b, char32_t separator) {
  const auto number = [&](const Extended& v) { return resultText(binaryValue(v), separator); };
  std::ostringstream out;
  out << "Running time:     " << clock(b.runningTime) << " = " << b.runningTime << " s\n"
      << "Credits start:    " << clock(b.creditsStart) << " = " << b.creditsStart << " s\n"
      << "Credits length:   " << b.creditsLength << " s\n";
  if (b.runningTime <= 0) {
    out << "No running time: the result is 0.\n";
  } else if (b.creditsCounted) {
    out << "Credits amount:   " << b.creditsAmount << " kbit (" << b.creditsLength << " s * "
        << in.creditsKbps << " Kbps + " << in.audioKbps << " Kbps + " << in.overheadKbps
        << " Kbps)\n"
        << "Credits size:     " << number(b.creditsSize) << " MB (/ 8000), rounded to "
        << b.roundedCreditsSize << " MB\n";
  } else {
    out << "Credits:          not counted (they start at or after the end, or their bitrate is "
           "0)\n";
  }
  if (b.runningTime > 0) {
    out << "Remaining space:  " << b.remainingSpace << " MB (" << in.discMegabytes << " MB - "
        << b.roundedCreditsSize << " MB)\n"
        << "Main duration:    " << b.mainDuration << " s\n";
  }
  out << "Video bitrate:    " << form.vbrEdit.text() << " Kbps\n";
  return out.str();
}

std::string json(const TForm1& form, const BitrateBreakdown<Extended>& b, char32_t separator) {
  std::ostringstream out;
  out << "{\"inputs\":{"
      << "\"discSize\":" << jsonString(form.diskSize.text())
      << ",\"audioBitrate\":" << jsonString(form.audioBitrate.text())
      << ",\"creditsBitrate\":" << jsonString(form.titlesBitrate.text())
      << ",\"overhead\":" << jsonString(form.overheadEdit.text())
      << ",\"runningTime\":" << jsonString(timeText(form.mHour, form.mMinute, form.mSecond))
      << ",\"creditsStart\":" << jsonString(timeText(form.tHour, form.tMinute, form.tSecond))
      << "},\"discBytes\":" << jsonString(form.diskSizeBytes.text())
      << ",\"runningTimeSeconds\":" << b.runningTime
      << ",\"creditsStartSeconds\":" << b.creditsStart
      << ",\"creditsLengthSeconds\":" << b.creditsLength
      << ",\"creditsCounted\":" << (b.creditsCounted ? "true" : "false")
      << ",\"creditsAmountKbit\":" << jsonString(b.creditsAmount.str())
      << ",\"creditsSizeMB\":" << jsonString(resultText(binaryValue(b.creditsSize), separator))
      << ",\"roundedCreditsSizeMB\":" << jsonString(b.roundedCreditsSize.str())
      << ",\"remainingSpaceMB\":" << jsonString(b.remainingSpace.str())
      << ",\"mainDurationSeconds\":" << b.mainDuration
      << ",\"result\":" << jsonString(form.vbrEdit.text()) << "}\n";
  return out.str();
}

}  // namespace

Outcome run(const std::vector<std::string>& arguments) {
  const Parsed parsed = parseOptions(arguments);
  if (!parsed.options) {
    return {"", "orvelane-calc: " + parsed.error.message + "\n" + kUsage, 2};
  }
  const Options& options = *parsed.options;
  if (options.help) return {kUsage, "", 0};
  if (options.version) return {"orvelane-calc 1.0.0\n", "", 0};

  NoClipboard clipboard;
  FixedSeparator separator(options.decimalSeparator);
  NoShell shell;
  NoErrorDisplay errors;
  NoRegistry registry;
  TForm1 form(Platform{clipboard, separator, shell, errors, registry});
  try {
    fillIn(form, options);
  } catch (const Exception& error) {
    return {"", errorBoxText(error.message()) + "\n", 1};
  }
  if (options.output == Options::Output::Result) return {form.vbrEdit.text() + "\n", "", 0};
  // The same values the form just calculated from, for showing each step.
  const BitrateInputs in = form.bitrateInputs();
  const auto breakdown = computeBitrate<Extended>(in);
  const char32_t mark = options.decimalSeparator;
  return {options.output == Options::Output::Json ? json(form, breakdown, mark)
                                                  : explain(form, in, breakdown, mark),
          "", 0};
}

}  // namespace orvelane::calc
