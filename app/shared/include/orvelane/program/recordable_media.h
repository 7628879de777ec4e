// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "orvelane/plan/disc_sectors.h"

namespace orvelane::program {

// A recordable medium by its user data area: what a file system may fill, in 2048-byte sectors
// (a CD's Mode 1 sectors carry 2048 bytes of data each).
struct RecordableMedium {
  std::string_view commandName;  // as --disc takes it, in any letter case
  std::string_view label;        // as --help shows it
  std::int64_t sectors;
};

using plan::kSectorBytes;

// The capacities the format books give (their "user data" sectors), as drives report them.
inline constexpr std::array<RecordableMedium, 15> kRecordableMedia{{
    // ECMA-359 (DVD-R, 120 mm, 4.70 Gbytes a side); DVD-RW, ECMA-338, holds the same.
    {"dvd-r", "DVD-R", 2'298'496},
    {"dvd-rw", "DVD-RW", 2'298'496},
    // ECMA-349 (DVD+R, 4.7 Gbytes); DVD+RW, ECMA-337, holds the same.
    {"dvd+r", "DVD+R", 2'295'104},
    {"dvd+rw", "DVD+RW", 2'295'104},
    // ECMA-382 (DVD-R for Dual Layer, 8.54 Gbytes).
    {"dvd-r-dl", "DVD-R DL", 4'171'712},
    // ECMA-364 (DVD+R Dual Layer, 8.55 Gbytes).
    {"dvd+r-dl", "DVD+R DL", 4'173'824},
    // The Blu-ray Disc Recordable (BD-R) and Rewritable (BD-RE) format books, part 1, as commonly
    // cited: 25 GB a layer, 12,219,392 sectors without spare areas.
    {"bd-r", "BD-R", 12'219'392},
    {"bd-re", "BD-RE", 12'219'392},
    {"bd-r-dl", "BD-R DL", 24'438'784},
    {"bd-re-dl", "BD-RE DL", 24'438'784},
    // BDXL (the BD-R and BD-RE format books' version 3): 100 GB on three layers, 128 GB on four.
    {"bd-r-tl", "BD-R TL (BDXL)", 48'878'592},
    {"bd-re-tl", "BD-RE TL (BDXL)", 48'878'592},
    {"bd-r-ql", "BD-R QL (BDXL)", 62'500'864},
    // ECMA-394 (CD-R, the Orange Book part II): 74 minutes of 75 sectors a second, 333,000; an
    // 80-minute disc's 359,844, as its ATIP lead-out is commonly cited.
    {"cd-r-74", "CD-R 74 min", 333'000},
    {"cd-r-80", "CD-R 80 min", 359'844},
}};

// A medium's sectors by its name, in any letter case.
std::optional<std::int64_t> mediumSectors(std::string_view name);

}  // namespace orvelane::program
