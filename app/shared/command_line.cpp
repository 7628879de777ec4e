// SPDX-License-Identifier: MIT
#include "orvelane/program/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <deque>

#include "option_values.h"
#include "orvelane/program/unknown_option.h"
#include "orvelane/utf8.h"

namespace orvelane::program {

namespace {

constexpr std::string_view kFlags[] = {"--explain", "--json",  "--integer",          "--as-typed",
                                       "--split",   "--help",  "--version",          "--force",
                                       "--dry-run", "--quiet", "--frame-rate-change"};

// The first flag given a value ("--json=no"): a flag is on or absent, never set to something.
std::optional<std::string> flagWithValue(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    for (const std::string_view flag : kFlags) {
      if (argument.size() > flag.size() && argument.starts_with(flag) &&
          argument[flag.size()] == '=') {
        return argument;
      }
    }
  }
  return std::nullopt;
}

bool asksForJson(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--json") return true;
  }
  return false;
}

// A separator that could be read as part of a number would make the result ambiguous.
bool isNumberCharacter(char32_t c) {
  return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'e' || c == U'E';
}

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
  std::size_t end = 0;
  std::optional<std::string> lacksValue;  // the last word, an option with nothing after it
};

OptionWords optionWords(const std::vector<std::string>& arguments, const CLI::App& app) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") return {i, {}};
    if (!argument.starts_with("--") || argument.find('=') != std::string::npos) continue;
    // The argument after an option that takes a value is that value, even "--".
    const CLI::Option* option = app.get_option_no_throw(argument);
    if (option == nullptr || option->get_items_expected_max() == 0) continue;
    if (i + 1 == arguments.size()) return {arguments.size(), argument};
    ++i;
  }
  return {arguments.size(), {}};
}

// CLI11's view of orvelane-calc's options, each bound to where its value goes. A value option
// given is taken into its std::optional; CLI11 binds to plain strings.
class Cli11Options {
 public:
  Cli11Options(Words& words, Options& options, Program program)
      : words_(words), options_(options), program_(program) {
    app.set_help_flag();
    // GNU options only: on Windows CLI11 would also take "/name", and so a path, for an option.
    app.allow_windows_style_options(false);
    // As GNU tools do, an option given again overrides the earlier one.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // What plans, which both programs take.
    value("--disc", words.disc);
    value("--container", words.container);
    value("--disc-format", words.discFormat);
    value("--credits-length", words.creditsLength);
    value("--credits-bitrate", words.creditsBitrate);
    value("--min-video", words.minVideo);
    app.add_flag("--split", options.split);
    listOf("--map", words.map);
    listOf("--audio-codec", words.audioCodec);
    listOf("--audio-bitrate", words.audioBitrate);
    if (program == Program::Encode) {
      encodeOptions(options);
    } else {
      calcOptions(options);
    }
    app.add_flag("-h,--help", options.help);
    app.add_flag("-V,--version", options.version);
    app.add_option("FILM", options.films)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }

  // orvelane-calc's own: a film by its figures, the window's fields, the printed steps, a check.
  void calcOptions(Options& options) {
    listOf("--audio", words_.audio);
    value("--overhead", words_.overhead);
    value("--frame-rate", words_.frameRate);
    value("--running-time", words_.runningTime);
    value("--credits-start", words_.creditsStart);
    value("--asked", words_.asked);
    separator_ = app.add_option("--decimal-separator", separatorText_);
    app.add_flag("--explain", explain_);
    app.add_flag("--json", json_);
    app.add_flag("--integer", options.integer);
    app.add_flag("--as-typed", options.asTyped);
    app.add_option("--check", options.check)
        ->allow_extra_args(true)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }

  // orvelane-encode's own: where the files go and how they are made.
  void encodeOptions(Options& options) {
    value("-o,--output", options.outputFolder);
    value("--preset", options.preset);
    value("--scale", options.scale);
    value("--crop", options.crop);
    value("--deinterlace", options.deinterlace);
    value("--jobs", options.jobs);
    app.add_flag("--force", options.force);
    app.add_flag("--dry-run", options.dryRun);
    app.add_flag("--quiet", options.quiet);
    app.add_flag("--frame-rate-change", options.frameRateChange);
  }

  // The options up to optionsEnd; what follows the "--" there is films. An error as GNU tools say
  // it, where CLI11 would say it otherwise.
  std::optional<std::string> parse(const std::vector<std::string>& arguments,
                                   std::size_t optionsEnd) {
    try {
      const auto end = arguments.begin() + static_cast<std::ptrdiff_t>(optionsEnd);
      std::vector<std::string> reversed(std::make_reverse_iterator(end), arguments.rend());
      app.parse(reversed);
      if (end != arguments.end())
        options_.films.insert(options_.films.end(), end + 1, arguments.end());
    } catch (const CLI::ExtrasError& error) {
      // Said of the first one: the rest may follow from it.
      const std::vector<std::string> unknown = app.remaining();
      if (unknown.empty()) return error.what();
      return unknownOptionText(unknown.front(), longNames(app));
    } catch (const CLI::ParseError& error) {
      return error.what();
    }
    return std::nullopt;
  }

  // The values given, and the output asked for.
  std::optional<std::string> take() {
    for (auto& [option, text, into] : values_)
      if (option->count() > 0) *into = std::move(text);
    if (separator_ != nullptr && separator_->count() > 0) {
      const std::u32string decoded = utf8::decode(separatorText_);
      if (decoded.size() != 1 || utf8::encode(decoded[0]) != separatorText_ ||
          isNumberCharacter(decoded[0])) {
        return "--decimal-separator: '" + separatorText_ +
               "' is not one character other than a digit, a sign or E";
      }
      options_.decimalSeparator = decoded[0];
    }
    if (explain_ && json_) return "--explain and --json cannot be given together";
    options_.output = json_      ? Options::Output::Json
                      : explain_ ? Options::Output::Explain
                                 : Options::Output::Result;
    return std::nullopt;
  }

  // The values, once the words are known to be options: a wrong one is said as the output
  // asked for.
  std::optional<std::string> values() { return takeValues(words_, options_, program_); }

  CLI::App app{"orvelane-calc", "orvelane-calc"};

 private:
  struct Value {
    CLI::Option* option;
    std::string text;
    std::optional<std::string>* into;
  };

  void value(const std::string& name, std::optional<std::string>& into) {
    // Stable addresses: CLI11 keeps a reference to each text.
    Value& bound = values_.emplace_back(Value{nullptr, {}, &into});
    bound.option = app.add_option(name, bound.text);
  }
  void listOf(const std::string& name, std::vector<std::string>& into) {
    app.add_option(name, into)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }

  Words& words_;
  Options& options_;
  Program program_;
  std::deque<Value> values_;
  std::string separatorText_;
  CLI::Option* separator_ = nullptr;
  bool explain_ = false, json_ = false;
};

Parsed parseWithCli11(const std::vector<std::string>& arguments, Program program) {
  if (const auto flag = flagWithValue(arguments)) {
    const std::string name = flag->substr(0, flag->find('='));
    return {std::nullopt, name + " takes no value: '" + *flag + "'", asksForJson(arguments)};
  }
  Words given;
  Options options;
  Cli11Options cli11(given, options, program);
  const OptionWords words = optionWords(arguments, cli11.app);
  // Said as GNU tools say it; CLI11 would say "--disc: 1 required TEXT missing".
  if (words.lacksValue)
    return {std::nullopt, "option '" + *words.lacksValue + "' requires an argument",
            asksForJson(arguments)};
  if (auto problem = cli11.parse(arguments, words.end))
    return {std::nullopt, *problem, asksForJson(arguments)};
  if (options.help || options.version) return {std::move(options), {}, false};
  if (auto problem = cli11.take()) return {std::nullopt, *problem, asksForJson(arguments)};
  if (auto problem = cli11.values())
    return {std::nullopt, *problem, options.output == Options::Output::Json};
  const bool json = options.output == Options::Output::Json;
  return {std::move(options), {}, json};
}

}  // namespace

Parsed parseOptions(const std::vector<std::string>& arguments, Program program) {
  return parseWithCli11(arguments, program);
}

}  // namespace orvelane::program
