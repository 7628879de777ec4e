// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/encoder/output_files.h"
#include "orvelane/encoder/stop.h"
#include "orvelane/plan/correction.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/film_rate.h"

// A disc's encodes: each film in two passes, the second asked what x264's first pass says lands
// on the plan's rate, the files weighed against the disc, and the second passes run again until
// they fill it. Several films may be encoded at once.
namespace orvelane::encoder {

// One disc: its films, their plan and where their files go.
struct Disc {
  std::span<const plan::PlanFilm> films;
  plan::DiscPlan plan;
  std::filesystem::path folder;
  std::vector<OutputFile> files;
};

// The files as written, each weighed, and each one's credits' video weighed apart.
struct Weighed {
  std::vector<plan::EncodedFile> files;
  std::vector<std::int64_t> creditsVideoBytes;
};

// Where a film's encode stands: its round (1 both passes, 2 and on the second pass again), the
// pass, and the seconds of film still to encode after its own passes whose encodes had not begun
// when it did, which the time left covers.
struct EncodeTurn {
  std::string label;  // "film 1 of 2"
  int round = 1;
  int pass = 1;
  double secondsAfter = 0;
};

// A film's first-pass statistics as the encoder wrote them. No text and no problem: its encoder
// writes none that the model reads (a DVD's MPEG-2).
struct PassLog {
  std::optional<std::string> text;
  std::string problem;  // why it could not be read
};

// What the loop does to the world, and nothing else does: the real steps drive ffmpeg and the
// film reader, and the tests' steps play an encoder from a script.
class EncodeSteps {
 public:
  virtual ~EncodeSteps() = default;
  // The disc's files are to be made: a hidden name for each.
  virtual std::optional<Stop> begin(Disc& disc) = 0;
  // Film i of the disc at rate, the turn's pass. With several jobs, films' passes are asked for
  // from several threads at once, as are say and firstPassLog.
  virtual std::optional<Stop> encodeFilm(const Disc& disc, std::size_t film,
                                         const plan::FilmRate& rate, const EncodeTurn& turn) = 0;
  // What film i's first pass wrote of its rate control.
  virtual PassLog firstPassLog(const Disc& disc, std::size_t film) = 0;
  // One film's encode stopped: the others' are to end too.
  virtual void abandon() {}
  // creditsStartMicroseconds: where each file's credits start, 0 where it has none.
  virtual std::variant<Weighed, Stop> weigh(
      const Disc& disc, std::span<const std::int64_t> creditsStartMicroseconds) = 0;
  // The files whole under their final names; or the hidden ones and pass logs gone.
  virtual std::optional<Stop> keep(const Disc& disc) = 0;
  virtual void discard(const Disc& disc) = 0;
  // A line of its own, between progress lines.
  virtual void say(const std::string& line) = 0;
  virtual bool interrupted() const = 0;
};

// What a disc's encode made: the files' lines of the summary, what stderr is told once the files
// are written, and the rounds of second passes it took.
struct DiscEncoded {
  std::string summary;
  std::vector<std::string> warnings;
  int rounds = 0;
};

// label: "disc 1, " where the films are on several discs; laterSeconds: the seconds of film the
// discs after it encode, both passes counted; jobs: the films encoded at once.
std::variant<DiscEncoded, Stop> encodeDisc(Disc& disc, const plan::PlanValues& values,
                                           EncodeSteps& steps, const std::string& label = {},
                                           double laterSeconds = 0, int jobs = 1);

// Why a film's target is out of x264's reach, as its first pass's plan says: "x264's plan from
// the first pass makes only 86.5 % of the 25000 Kbps asked (the players' buffer, ..., holds it
// back)".
std::string outOfReachText(const plan::FirstPassModel& model);

// The share of the disc the files take, in percent to two places.
std::string fillText(const plan::EncodeCheck& check);

}  // namespace orvelane::encoder
