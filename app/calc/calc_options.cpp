#include "calc_options.h"

#include <array>
#include <string_view>
#include <utility>

#include "orvelane/presets.h"
#include "orvelane/utf8.h"

namespace orvelane::calc {

const char* const kUsage =
    "Usage: orvelane-calc [--disc MB|dvd|dvd-dl|bd|bd-dl|bd-xl|bd-ql] [--audio KBPS]\n"
    "                     [--credits-bitrate KBPS] [--overhead KBPS]\n"
    "                     [--running-time [[H:]M:]S] [--credits-start [[H:]M:]S]\n"
    "                     [--decimal-separator C] [--explain | --json] [--help] [--version]\n"
    "\n"
    "Prints the video bitrate (Kbps) for the main part of a film so that the whole film fills\n"
    "the disc. Defaults: running time 2:25:16, credits start 2:15:34, overhead 2 Kbps.\n";

namespace {

constexpr std::array<std::pair<std::string_view, std::size_t>, 6> kDiscNames{
    {{"dvd", 0}, {"dvd-dl", 1}, {"bd", 2}, {"bd-dl", 3}, {"bd-xl", 4}, {"bd-ql", 5}}};

std::string discMegabytes(const std::string& value) {
  for (const auto& [name, index] : kDiscNames) {
    if (value == name) return std::string(kDiscPresets[index].megabytes);
  }
  return value;
}

std::optional<TimeTexts> timeTexts(const std::string& value) {
  std::vector<std::string> parts{""};
  for (const char c : value) {
    if (c == ':') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() > 3) return std::nullopt;
  while (parts.size() < 3)
    parts.insert(parts.begin(), "0");
  return TimeTexts{parts[0], parts[1], parts[2]};
}

}  // namespace

Parsed parseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool explain = false, json = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    auto flag = [&](bool& target) {
      if (inlineValue) return false;
      target = true;
      return true;
    };
    if (name == "--help" && flag(options.help)) continue;
    if (name == "--version" && flag(options.version)) continue;
    if (name == "--explain" && flag(explain)) continue;
    if (name == "--json" && flag(json)) continue;

    const bool takesValue = name == "--disc" || name == "--audio" || name == "--credits-bitrate" ||
                            name == "--overhead" || name == "--running-time" ||
                            name == "--credits-start" || name == "--decimal-separator";
    if (!takesValue) return {std::nullopt, {"unknown option '" + arguments[i] + "'"}};
    if (!inlineValue && i + 1 >= arguments.size()) {
      return {std::nullopt, {"option '" + name + "' needs a value"}};
    }
    const std::string value = inlineValue ? *inlineValue : arguments[++i];

    if (name == "--disc") {
      options.disc = discMegabytes(value);
    } else if (name == "--audio") {
      options.audio = value;
    } else if (name == "--credits-bitrate") {
      options.creditsBitrate = value;
    } else if (name == "--overhead") {
      options.overhead = value;
    } else if (name == "--decimal-separator") {
      const std::u32string separator = utf8::decode(value);
      if (separator.size() != 1 || utf8::encode(separator[0]) != value) {
        return {std::nullopt, {"the decimal separator must be one character"}};
      }
      options.decimalSeparator = separator[0];
    } else {
      auto time = timeTexts(value);
      if (!time) return {std::nullopt, {"a time is [[H:]M:]S, not '" + value + "'"}};
      (name == "--running-time" ? options.runningTime : options.creditsStart) = std::move(time);
    }
  }
  if (explain && json) return {std::nullopt, {"--explain and --json cannot be given together"}};
  options.output = json      ? Options::Output::Json
                   : explain ? Options::Output::Explain
                             : Options::Output::Result;
  return {std::move(options), {}};
}

}  // namespace orvelane::calc
