#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvelane::calc {

// A time as the fields take it: hours, minutes and seconds texts.
struct TimeTexts {
  std::string hours, minutes, seconds;
};

struct Options {
  std::optional<std::string> disc;  // megabytes text, presets already resolved
  std::optional<std::string> audio;
  std::optional<std::string> creditsBitrate;
  std::optional<std::string> overhead;
  std::optional<TimeTexts> runningTime;
  std::optional<TimeTexts> creditsStart;
  char32_t decimalSeparator = U'.';
  enum class Output { Result, Explain, Json } output = Output::Result;
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

// Either the options, or what is wrong with the command line.
struct Parsed {
  std::optional<Options> options;
  UsageError error;
};

Parsed parseOptions(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace orvelane::calc
