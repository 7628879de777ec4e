// SPDX-License-Identifier: MIT
#include "calc_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>

#include "orvelane/presets.h"
#include "orvelane/utf8.h"
#include "unknown_option.h"

namespace orvelane::calc {

namespace {

// Turns the command line into Options or a single error text, and writes the help. parseOptions
// lets parseWithCli11 do the work and then notes whether JSON was asked for, which an error needs
// to know as well. Two passes over the raw words come before CLI11's own parse: one refuses flags
// with a value, the other finds where the options end and whether the last one lacks its value.
// CLI11 then fills plain strings, and those of options really given move into Options. Apart from
// the decimal separator, the values stay text here and their meaning is checked elsewhere.
constexpr std::string_view kFlags[] = {"--explain", "--json", "--integer", "--as-typed",
                                       "--split",   "--help", "--version"};

// The first flag given a value ("--json=no"): a flag is on or absent, never set to something.
std::optional<std::string> flagWithValue(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    // The list must name each long flag registered in parseWithCli11, or that flag would slip
    // through with a value. "--json=no" matches because an equals sign follows the name directly;
    // in "--jsonx" another letter does, so the word is left for CLI11 to judge.
    for (const std::string_view flag : kFlags) {
      if (argument.size() > flag.size() && argument.starts_with(flag) &&
          argument[flag.size()] == '=') {
        return argument;
      }
    }
  }
  return std::nullopt;
}

// Used when parsing failed and no Options can tell. It looks at the bare words up to "--", so an
// error caused by one option is still printed as JSON if --json stands anywhere among the others.
bool asksForJson(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--json") return true;
  }
  return false;
}

// A separator that could be read as part of a number would make the result ambiguous.
bool isNumberCharacter(char32_t c) {
  // With "e" as separator a result of 812.5 would be printed as 812e5, which reads as a far larger
  // number.
  return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'e' || c == U'E';
}

// CLI11 keeps long names without their dashes, so these are put back for the comparison with what
// the user typed. The positional FILM has no long name and adds nothing.
std::vector<std::string> longNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames())
      names.push_back("--" + name);
  }
  return names;
}

// The options as CLI11 is to read them: up to the "--" that ends them, if one does. GNU tools take
// every argument after it as an operand; CLI11 lets it end --check's list of files and then goes
// on reading options.
struct OptionWords {
  // Index of the "--", or the number of arguments when there is none, so the words before it are
  // always the ones to parse.
  std::size_t end = 0;
  std::optional<std::string> lacksValue;  // the last word, an option with nothing after it
};

// Needs an app with all its options registered, because it asks the app which words take a value.
// In "--disc -- film" the "--" is the value of --disc and ends nothing; in "--json -- film" it
// ends the options at index 1.
OptionWords optionWords(const std::vector<std::string>& arguments, const CLI::App& app) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") return {i, {}};
    // A word with an equals sign brings its own value along, so the next word is not skipped.
    // Short options need no care here, as -h and -V take no value.
    if (!argument.starts_with("--") || argument.find('=') != std::string::npos) continue;
    // The argument after an option that takes a value is that value, even "--".
    const CLI::Option* option = app.get_option_no_throw(argument);
    // Unknown options are passed over without an error; CLI11 reports them later. Flags expect no
    // items, so the word after one is looked at in its own right.
    if (option == nullptr || option->get_items_expected_max() == 0) continue;
    if (i + 1 == arguments.size()) return {arguments.size(), argument};
    // Steps over the one value. --check may take more files, but those are ordinary words to this
    // loop, and a "--" after them is still found.
    ++i;
  }
  return {arguments.size(), {}};
}

Parsed parseWithCli11(const std::vector<std::string>& arguments) {
  // Comes first, since CLI11 would accept a value for a flag and the run would go on with a
  // setting that the user may have meant otherwise.
  if (const auto flag = flagWithValue(arguments)) {
    const std::string name = flag->substr(0, flag->find('='));
    return {std::nullopt, name + " takes no value: '" + *flag + "'"};
  }
  Options options;
  CLI::App app("orvelane-calc", "orvelane-calc");
  // Removes CLI11's built-in help, which would leave parse by an exception. Help is then an
  // ordinary flag, and run() prints helpText.
  app.set_help_flag();
  // GNU options only: on Windows CLI11 would also take "/name", and so a path, for an option.
  app.allow_windows_style_options(false);
  // As GNU tools do, an option given again overrides the earlier one.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::string disc, creditsBitrate, overhead, container, runningTime, creditsStart, creditsLength,
      minVideo, separator;
  // The option pointers are kept to ask later whether each was given. The strings they fill can't
  // tell that.
  auto* discOption = app.add_option("--disc", disc);
  // Each --audio takes exactly one value and the repeats add up in the vector, against the default
  // set above of keeping the last. Without the limit, a vector option would also swallow a FILM
  // that follows its value.
  app.add_option("--audio", options.audio)
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  auto* creditsBitrateOption = app.add_option("--credits-bitrate", creditsBitrate);
  auto* overheadOption = app.add_option("--overhead", overhead);
  auto* containerOption = app.add_option("--container", container);
  auto* runningTimeOption = app.add_option("--running-time", runningTime);
  auto* creditsStartOption = app.add_option("--credits-start", creditsStart);
  auto* creditsLengthOption = app.add_option("--credits-length", creditsLength);
  auto* minVideoOption = app.add_option("--min-video", minVideo);
  auto* separatorOption = app.add_option("--decimal-separator", separator);
  bool explain = false, json = false;
  app.add_flag("--explain", explain);
  app.add_flag("--json", json);
  app.add_flag("--integer", options.integer);
  app.add_flag("--as-typed", options.asTyped);
  app.add_flag("--split", options.split);
  app.add_option("--map", options.map)
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // Unlike --audio and --map, this one takes every word up to the next option. A film named after
  // it would be counted among the encoded files, which is why the help asks for films first.
  app.add_option("--check", options.check)
      ->allow_extra_args(true)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_flag("-h,--help", options.help);
  app.add_flag("-V,--version", options.version);
  app.add_option("FILM", options.films)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  const OptionWords words = optionWords(arguments, app);
  // Said as GNU tools say it; CLI11 would say "--disc: 1 required TEXT missing".
  if (words.lacksValue)
    return {std::nullopt, "option '" + *words.lacksValue + "' requires an argument"};
  try {
    const auto optionsEnd = arguments.begin() + static_cast<std::ptrdiff_t>(words.end);
    // CLI11's parse for a vector wants the words last to first. For "--disc X film -- b" the end
    // is index 3, and the vector holds film, X, --disc.
    std::vector<std::string> reversed(std::make_reverse_iterator(optionsEnd), arguments.rend());
    app.parse(reversed);
    // What follows the "--" joins the films CLI11 found, in the order typed and after them. The
    // "--" itself is skipped, and a film called "--json" can be given this way.
    if (optionsEnd != arguments.end())
      options.films.insert(options.films.end(), optionsEnd + 1, arguments.end());
  } catch (const CLI::ExtrasError& error) {
    // Said as GNU tools say it, of the first one: the rest may follow from it.
    const std::vector<std::string> unknown = app.remaining();
    if (unknown.empty()) return {std::nullopt, error.what()};
    return {std::nullopt, unknownOptionText(unknown.front(), longNames(app))};
  } catch (const CLI::ParseError& error) {
    return {std::nullopt, error.what()};
  }
  // Returns before the remaining checks, so that asking for help works even beside options that
  // contradict each other.
  if (options.help || options.version) return {std::move(options), {}};

  // Moves a string on only if its option was given at least once. All others stay empty optionals,
  // which is how later code tells a default from a value.
  const auto take = [](CLI::Option* option, std::string& value, std::optional<std::string>& to) {
    if (option->count() > 0) to = std::move(value);
  };
  take(discOption, disc, options.disc);
  take(creditsBitrateOption, creditsBitrate, options.creditsBitrate);
  take(overheadOption, overhead, options.overhead);
  take(containerOption, container, options.container);
  take(runningTimeOption, runningTime, options.runningTime);
  take(creditsStartOption, creditsStart, options.creditsStart);
  take(creditsLengthOption, creditsLength, options.creditsLength);
  take(minVideoOption, minVideo, options.minVideo);
  if (separatorOption->count() > 0) {
    const std::u32string decoded = utf8::decode(separator);
    // One character means one code point, however many bytes it has. Encoding it again must give
    // back the same bytes, which turns away input that was not proper UTF-8. A comma passes, while
    // "::" fails by its length and "7" as a digit.
    if (decoded.size() != 1 || utf8::encode(decoded[0]) != separator ||
        isNumberCharacter(decoded[0])) {
      return {std::nullopt, "--decimal-separator: '" + separator +
                                "' is not one character other than a digit, a sign or E"};
    }
    options.decimalSeparator = decoded[0];
  }
  // Both flags choose what goes to stdout, so together they are refused; the order of the tests
  // below then makes no difference.
  if (explain && json) return {std::nullopt, "--explain and --json cannot be given together"};
  options.output = json      ? Options::Output::Json
                   : explain ? Options::Output::Explain
                             : Options::Output::Result;
  return {std::move(options), {}};
}

}  // namespace

std::string helpText() {
  std::ostringstream out;
  out << "Usage: orvelane-calc [OPTION]... [FILM]...\n"
         "Prints the video bitrate (Kbps) at which to encode the main part of a film so that the\n"
         "whole film fills the disc. With a FILM, the running time and the audio bitrate are\n"
         "read from the film; --running-time and --audio win over what the film says. With\n"
         "several FILMs, they share the disc and the one bitrate: their running times are summed\n"
         "and their audio weighted by time.\n"
         "\n"
         "  --disc MB|NAME             disc capacity in MB (1 MB = 1 MiB of bytes, 8000 kbit of\n"
         "                             bitrate), or a disc name; required\n"
         "  --running-time DURATION    running time; required unless a FILM is given; one film\n"
         "                             only\n"
         "  --audio KBPS               audio bitrate; give it once per track, the tracks are\n"
         "                             summed (default: 0, or the film's audio); with several\n"
         "                             films, every film's\n"
         "  --map STREAMS              the streams kept on the disc, as ffmpeg's -map chooses "
         "them:\n"
         "                             a (every audio stream), a:N, s (every subtitle stream),\n"
         "                             s:N; may be given again (default: every audio stream, no\n"
         "                             subtitles); subtitles are measured as audio is\n"
         "  --credits-start DURATION   when the end credits begin; one film only\n"
         "  --credits-length DURATION  the last DURATION of each film are its credits\n"
         "  --credits-bitrate KBPS     video bitrate for the credits; goes with --credits-start\n"
         "                             or --credits-length (default: no credits segment)\n"
         "  --overhead KBPS            container overhead (default: 2)\n"
         "  --container NAME           the overhead that this container adds to the film's\n"
         "                             streams, from their bitrates and frame rates, instead of\n"
         "                             --overhead: mkv, mp4, ts, m2ts or vob; with vob or m2ts,\n"
         "                             the video is held to what DVD-Video or Blu-ray players\n"
         "                             read (9800 or 40000 Kbps)\n"
         "  --min-video KBPS           the least video bitrate taken; below it the films do not\n"
         "                             fit (default: 1)\n"
         "  --split                    plan the films onto as few discs as carry them, in their\n"
         "                             order, whole; a line per disc: its number, its bitrate\n"
         "                             and its films, separated by tabs\n"
         "  --check FILE...            weigh the encoded files against the disc: the bytes spare,\n"
         "                             or by how much they run over (status 1); with the films\n"
         "                             (given before --check) or the figures they were planned\n"
         "                             with, also the video bitrate for a second encode\n"
         "  --integer                  the result rounded down to a whole Kbps, also in the steps\n"
         "                             and the JSON\n"
         "  --explain                  show each step and the planned size of each film\n"
         "  --json                     print every step as JSON\n"
         "  --decimal-separator C      the result's decimal separator (default: .)\n"
         "  --as-typed                 give each value to its field as typed, cleaned the way the\n"
         "                             window cleans it, with the window's initial texts; a\n"
         "                             DURATION fills the seconds, minutes and hours fields from\n"
         "                             the right, each clamped: 5400 is 0:00:59, 90:00 is 0:59:00\n"
         "  -h, --help                 show this help and exit\n"
         "  -V, --version              show the version and exit\n"
         "\n"
         "DURATION is H:MM:SS, M:SS or S; the leading part may be any size (90:00 and 5400 are\n"
         "both 1:30:00), up to 23:59:59, the most the window's fields hold. Several films may\n"
         "run up to 999999999999999999 seconds together, the most whose arithmetic stays exact.\n"
         "\n"
         "Disc names:\n";
  // The names are padded to a column of 8, so one of 5 characters gets 3 spaces. A preset's
  // command name must not be longer than 8: the subtraction is unsigned and would wrap round to a
  // huge count.
  for (const DiscPreset& preset : kDiscPresets) {
    const std::string_view name = preset.commandName;
    out << "  " << name << std::string(8 - name.size(), ' ') << preset.megabytes << " MB\n";
  }
  out << "\n"
         "Exit status: 0 done; 1 the films do not fit on the disc (or, with --split, a film does\n"
         "not fit one disc alone; with --check, the files run over it), the calculation or a\n"
         "film failed, or stdout could not be written; 2 bad usage.\n";
  return out.str();
}

// With options parsed, the chosen output decides; after an error the raw words do. Callers can
// thus rely on json in both cases.
Parsed parseOptions(const std::vector<std::string>& arguments) {
  Parsed parsed = parseWithCli11(arguments);
  parsed.json =
      parsed.options ? parsed.options->output == Options::Output::Json : asksForJson(arguments);
  return parsed;
}

}  // namespace orvelane::calc
