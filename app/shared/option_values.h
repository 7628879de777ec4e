// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/program/options.h"

namespace orvelane::program {

// The command line's words as given, before any value is checked.
struct Words {
  std::optional<std::string> disc;
  std::vector<std::string> audio;
  std::optional<std::string> creditsBitrate;
  std::optional<std::string> overhead;
  std::optional<std::string> container;
  std::optional<std::string> discFormat;
  std::optional<std::string> frameRate;
  std::optional<std::string> runningTime;
  std::optional<std::string> creditsStart;
  std::optional<std::string> creditsLength;
  std::optional<std::string> minVideo;
  std::optional<std::string> asked;
  std::vector<std::string> map;
  std::vector<std::string> audioBitrate;
  std::vector<std::string> audioCodec;
};

// The words' values into the options, each checked; or what is wrong, said of the first.
std::optional<std::string> takeValues(const Words& words, Options& options, Program program);

}  // namespace orvelane::program
