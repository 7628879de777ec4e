// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "orvelane/bitrate.h"
#include "orvelane/disc_bytes.h"
#include "orvelane/normalise.h"
#include "orvelane/plan/byte_plan.h"
#include "orvelane/plan/container_overhead.h"
#include "orvelane/plan/container_report.h"
#include "orvelane/plan/disc_format.h"
#include "orvelane/plan/disc_sectors.h"
#include "orvelane/plan/film.h"
#include "orvelane/plan/picture_plan.h"
#include "orvelane/plan/planned_size.h"
#include "orvelane/plan/result.h"

// What a plan takes and what it makes.
namespace orvelane::plan {

// The most seconds a plan runs: the 18 digits a field holds. Every step stays exact up to it
// (the time-weighted audio, the credits and the planned bytes are whole numbers in 128 bits; the
// running time is a 64-bit integer).
inline constexpr std::int64_t kLongestPlanSeconds = kLargestFieldValue;

// What every film of a plan shares.
struct PlanValues {
  std::int64_t discMegabytes = 0;
  // A recordable medium's 2048-byte sectors, where one was named: what its bytes are counted by
  // (discMegabytes is then its whole MiB, which the window's calculation takes).
  std::int64_t discSectors = 0;
  std::optional<std::int64_t> audioKbps;  // unless each film's own
  std::int64_t overheadKbps = 2;
  std::optional<Container> container;  // the overhead is this container's, settled per disc
  std::int64_t creditsSeconds = 0;     // the last seconds of each film, at the credits bitrate
  std::int64_t creditsKbps = 0;
  std::int64_t minVideoKbps = 1;  // the least video bitrate taken
  bool integer = false;           // the bitrate is encoded rounded down
  char32_t separator = U'.';
  // With a container: the disc's own bytes are counted, where the format makes an image.
  DiscFormat discFormat = DiscFormat::Files;
};

// The disc's bytes: its sectors', where it has them, else its MB of 1 MiB.
inline Int128 discBytesOf(const PlanValues& values) {
  return values.discSectors > 0 ? Int128(values.discSectors) * kSectorBytes
                                : discBytes(values.discMegabytes);
}

// One film of a plan: what was read of it, and what the plan takes.
struct PlanFilm {
  FilmRead read;
  std::int64_t runningSeconds = 0;
  std::int64_t audioKbps = 0;
  std::int64_t creditsSeconds = 0;  // its last seconds, at the credits bitrate
  MuxedFilm muxed;                  // its streams as the container packs them, where one is given
  // Counted in bytes, with a container: the film's span exactly, where the film gave it (else the
  // running seconds), and where its credits start, where that was given (else they are its last
  // creditsSeconds).
  std::int64_t spanMicroseconds = 0;
  std::optional<std::int64_t> creditsStartSeconds;
  // What its picture is made into before it is encoded: cropped, deinterlaced, scaled.
  PicturePlan picture;
};

// One disc's films, planned at one video bitrate.
struct DiscPlan {
  BitrateInputs in;
  BitrateBreakdown<Extended> breakdown;
  Result result;
  PlannedSize size;            // each film's part in the order given
  Int128 otherBytes = 0;       // of the size, what is not the main parts' video
  bool belowTheLeast = false;  // below the least video bitrate taken
  std::optional<ContainerReport> container;
  std::optional<BytePlan> bytes;  // with a container: the plan is made in bytes
  bool fits() const { return !belowTheLeast && size.fits; }
};

}  // namespace orvelane::plan
