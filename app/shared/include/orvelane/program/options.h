// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvelane/plan/audio_encoding.h"
#include "orvelane/plan/container_row.h"
#include "orvelane/plan/disc_format.h"
#include "orvelane/plan/stream_map.h"

// The two command lines' options, each value checked and typed.
namespace orvelane::program {

// Which program's options: orvelane-encode takes those that plan and its own, and none that
// print a plan's steps or weigh files (it does both itself).
enum class Program { Calc, Encode };

// A whole number as given and its value: a report shows what was typed.
struct Figure {
  std::string text;
  std::int64_t value = 0;
};

// The values' texts as given: what --as-typed types into the window's fields, which the window
// cleans itself, and what a message quotes.
struct TypedTexts {
  std::optional<std::string> disc, creditsBitrate, overhead, runningTime, creditsStart,
      creditsLength;
  std::vector<std::string> audio;
};

struct Options {
  // What plans, which both programs take.
  std::optional<Figure> discMegabytes;  // a disc name's, or as given
  std::int64_t discSectors = 0;  // a recordable medium's 2048-byte sectors, where one is named
  std::vector<std::int64_t> audioTracks;       // one per audio track
  std::optional<std::int64_t> audioKbps;       // the tracks summed
  std::optional<Figure> creditsBitrate;        // Kbps
  std::optional<Figure> overhead;              // Kbps
  std::optional<plan::Container> container;    // what the film will be muxed into
  std::optional<plan::Rational> frameRate;     // the video's frames a second, where not the film's
  std::optional<std::int64_t> runningSeconds;  // up to 23:59:59, more than 0
  std::optional<std::int64_t> creditsStartSeconds;
  std::optional<std::int64_t> creditsLengthSeconds;  // more than 0
  std::int64_t minVideoKbps = 1;
  plan::AudioChoices audioChoices;  // each kept audio track's codec and bitrate, as given
  // What the disc is made as: the files alone, or an image besides.
  plan::DiscFormat discFormat = plan::DiscFormat::Files;
  plan::StreamMap map;                // the streams kept
  std::vector<std::string> mapWords;  // as given
  bool split = false;
  std::vector<std::string> films;  // in the order given

  // orvelane-calc's own.
  std::vector<std::string> check;  // encoded files, to weigh against the disc
  // What the encoder of the checked files was asked for, where a file does not say.
  std::optional<std::int64_t> askedKbps;
  char32_t decimalSeparator = U'.';
  enum class Output { Result, Explain, Json } output = Output::Result;
  bool integer = false;
  bool asTyped = false;
  TypedTexts typed;

  // orvelane-encode's own.
  std::optional<std::string> outputFolder;
  std::optional<std::string> preset;  // x264's
  // The picture: auto|source|WxH, none|auto|W:H:X:Y, auto|on|off, as given.
  std::optional<std::string> scale;
  std::optional<std::string> crop;
  std::optional<std::string> deinterlace;
  std::optional<std::string> jobs;  // films encoded at once
  bool force = false;
  bool dryRun = false;
  bool quiet = false;
  // A Blu-ray's film at a rate its players do not take is made at the nearest that they do.
  bool frameRateChange = false;

  bool help = false;
  bool version = false;
};

}  // namespace orvelane::program
