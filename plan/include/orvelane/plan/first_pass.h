// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvelane::plan {

// x264's first pass writes a statistics file (PREFIX-0.log): a line of the options it ran with,
// then a line per frame. Its second pass spreads the bitrate it is asked for over those frames
// before it encodes any, and under a buffer (-maxrate, -bufsize) it cannot always spend it all.
// Replaying that plan tells, before the second pass, what it will make and what to ask it for.

// One frame of the first pass, as x264 wrote it.
struct FirstPassFrame {
  int displayIndex = 0;          // in:
  int codedIndex = 0;            // out:
  char type = 'P';               // I (IDR), i, P, B (kept as a reference), b
  std::int64_t duration = 0;     // dur: in half ticks of the time base
  std::int64_t cpbDuration = 0;  // cpbdur:
  double qp = 0;                 // q: the frame's quantiser
  double textureBits = 0;        // tex:
  double motionBits = 0;         // mv:
  double otherBits = 0;          // misc: headers and the like, which no quantiser shrinks
  int intraBlocks = 0;           // imb:
};

// A range of frames given another share of the bitrate (x264's zones=A,B,b=F), or a fixed
// quantiser (q=N).
struct RateZone {
  int firstFrame = 0;
  int lastFrame = 0;
  double bitrateFactor = 1;
  bool fixedQp = false;
  int qp = 0;
};

// The options of the first pass that the second pass's rate control reads.
struct FirstPassOptions {
  int width = 0;
  int height = 0;
  std::int64_t fpsNum = 25, fpsDen = 1;
  std::int64_t timebaseNum = 1, timebaseDen = 25;
  int bframes = 0;
  bool mbtree = false;
  double qcomp = 0.6;
  int qpMin = 0;
  int qpMax = 69;
  int qpStep = 4;
  double ipRatio = 1.4;
  double pbRatio = 1.3;
  double qblur = 0.5;
  double complexityBlur = 20;
  std::vector<RateZone> zones;
};

struct FirstPass {
  FirstPassOptions options;
  std::vector<FirstPassFrame> frames;  // in display order
  double seconds() const;              // the frames' durations summed
};

// A statistics file that cannot be read, and the line (1 for the options) where it fails.
struct FirstPassError {
  std::size_t line = 0;
  std::string what;
};

std::variant<FirstPass, FirstPassError> parseFirstPass(std::string_view text);

// What a second pass is asked for: its average, and Blu-ray's or another buffer where given.
struct SecondPassRate {
  double kbps = 0;
  std::int64_t maxrateKbps = 0;  // 0 where there is no buffer
  std::int64_t bufsizeKbit = 0;
};

// x264's own plan for the second pass at that rate: the average its frames' quantisers are
// expected to make (its init_pass2 and, under a buffer, vbv_pass2, replayed). Without a buffer
// that is the rate asked, unless the quantisers reach their limits; under one, it is what the
// buffer lets through, often less.
double plannedKbps(const FirstPass& pass, const SecondPassRate& rate);

// That plan, with what its quantisers say of it.
struct SecondPassPlan {
  double kbps = 0;
  double meanQp = 0;           // the frames' planned quantisers, averaged
  double firstPassMeanQp = 0;  // the first pass's
  double qpDrop = 0;           // how far below the first pass's, weighed by the planned bits
};
SecondPassPlan planSecondPass(const FirstPass& pass, const SecondPassRate& rate);

// What the second pass will make: x264's plan, less what its buffer takes during the encode.
double predictedKbps(const FirstPass& pass, const SecondPassRate& rate);

// The rate to ask the second pass for so that it makes targetKbps, by predictedKbps; under a
// buffer never above its maxrate (x264 holds the average to it), where even that falls short.
double kbpsToAsk(const FirstPass& pass, SecondPassRate limits, double targetKbps);

// After a second pass asked askedKbps made madeKbps, the rate to ask the next: x264 is taken to
// make the same share of its plan again, which the plan's jumps under a buffer would not let a
// plain ratio of the two rates do.
double kbpsToAskAgain(const FirstPass& pass, SecondPassRate limits, double targetKbps,
                      double askedKbps, double madeKbps);

}  // namespace orvelane::plan
