// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvelane::calc {

// The command line as given, before any value is checked.
struct Options {
  std::optional<std::string> disc;
  std::vector<std::string> audio;  // one per audio track
  std::optional<std::string> creditsBitrate;
  std::optional<std::string> overhead;
  std::optional<std::string> container;  // what the film will be muxed into
  std::optional<std::string> frameRate;  // the video's frames a second, where not the film's
  std::optional<std::string> runningTime;
  std::optional<std::string> creditsStart;
  std::optional<std::string> creditsLength;
  std::optional<std::string> minVideo;
  std::vector<std::string> films;  // in the order given
  std::vector<std::string> check;  // encoded files, to weigh against the disc
  std::vector<std::string> map;    // the streams kept: a, a:N, s, s:N
  char32_t decimalSeparator = U'.';
  enum class Output { Result, Explain, Json } output = Output::Result;
  bool integer = false;
  bool asTyped = false;
  bool split = false;
  bool help = false;
  bool version = false;
  // orvelane-encode's own.
  std::optional<std::string> outputFolder;
  std::optional<std::string> preset;  // x264's
  bool force = false;
  bool dryRun = false;
  bool quiet = false;
};

// Which program's options: orvelane-encode takes those that plan and its own, and none that
// print a plan's steps or weigh files (it does both itself).
enum class Program { Calc, Encode };

// Either the options, or what is wrong with the command line.
struct Parsed {
  std::optional<Options> options;
  std::string error;
  bool json = false;  // --json was asked for, so an error is said as JSON too
};

Parsed parseOptions(const std::vector<std::string>& arguments, Program program = Program::Calc);

// The --help text.
std::string helpText();

}  // namespace orvelane::calc
