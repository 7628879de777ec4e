// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orvelane/plan/byte_plan.h"
#include "orvelane/plan/planned_disc.h"

// A Blu-ray's own bytes beside its streams: the BDMV's files (with their BACKUP copies) as the
// disc library writes them, the UDF 2.50 image's filesystem around them, and each file rounded up
// to whole sectors (a stream to whole aligned units of 6144 bytes); the chapters and the entry
// points at their most.
namespace orvelane::plan {

// The film's title on the disc: its file's own name, without the extension.
std::string blurayTitle(const PlanFilm& film);

// The chapter marks a film's playlist holds at most: its own (99 at most) or one every five
// minutes.
int blurayChaptersAtMost(const PlanFilm& film);

// Every file and folder of the disc's root once the BDMV is written for so many titles, from the
// root: "BDMV/PLAYLIST/00001.mpls"; folders end with "/".
std::vector<std::string> blurayTree(std::size_t titles);

// The UDF image's sectors beyond its files' own, for the tree, its files taking fileSectors.
std::int64_t udfFilesystemSectors(std::span<const std::string> tree, std::int64_t fileSectors);
// The most it takes, whatever the files' sectors.
std::int64_t udfFilesystemSectorsAtMost(std::span<const std::string> tree);

// Before the encode, streamBytes are the disc's (which no film can be over), and the filesystem
// is taken at its most. Once written, the filesystem is the image's exactly, or at its most for a
// correction to aim by: the metadata after the files starts on the next 32 sectors, so the
// exact count leaps by 64 KiB as the files grow by a sector, and a round aimed at it would
// never settle.
enum class BlurayCount { Planned, Written, WrittenToAim };
DiscOwnBytes blurayOwnBytes(std::span<const PlanFilm> films, std::span<const Int128> streamBytes,
                            BlurayCount count);

}  // namespace orvelane::plan
