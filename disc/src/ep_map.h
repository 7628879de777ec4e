// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "orvelane/disc/clip_scan.h"

// The EP_map splits each entry point's PTS and SPN between a coarse table and a fine one: a
// fine entry keeps the low bits (PTS bits 19 to 9, SPN bits 16 to 0) and points to the coarse
// entry above it, which keeps the high bits.
namespace orvelane::disc {

// The fine entries (indexes into the entry points) that open a new coarse entry: the first, and
// each whose PTS above bit 19 or SPN above bit 16 differ from its coarse entry's.
std::vector<std::size_t> coarseEntries(const std::vector<EntryPoint>& entryPoints);

}  // namespace orvelane::disc
