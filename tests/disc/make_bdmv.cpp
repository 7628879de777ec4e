// SPDX-License-Identifier: MIT
// make_bdmv ROOT DISC-NAME (--move | --link) STREAM TITLE CHAPTERS [STREAM TITLE CHAPTERS...]
// Writes a BDMV of the streams at ROOT, CHAPTERS being the chapters' starts in seconds, by
// commas ("0,300,600"). Prints each file written with its bytes, then the BDMV's own bytes as
// written, as counted from the films' counts, and as bounded from their lengths alone.
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "orvelane/disc/bdmv_sizes.h"
#include "orvelane/disc/bdmv_writer.h"

namespace {

std::vector<double> secondsList(const std::string& text) {
  std::vector<double> seconds;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) seconds.push_back(std::stod(item));
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvelane::disc;
  if (argc < 7 || (argc - 4) % 3 != 0) {
    std::cerr << "usage: make_bdmv ROOT DISC-NAME (--move|--link) STREAM TITLE CHAPTERS...\n";
    return 2;
  }
  const std::string placementName = argv[3];
  if (placementName != "--move" && placementName != "--link") {
    std::cerr << "make_bdmv: the third argument is --move or --link\n";
    return 2;
  }
  std::vector<DiscFilm> films;
  for (int i = 4; i + 2 < argc; i += 3)
    films.push_back({argv[i], secondsList(argv[i + 2]), argv[i + 1]});
  try {
    const WrittenDisc disc =
        writeBdmv(argv[1], argv[2], films,
                  placementName == "--move" ? StreamPlacement::move : StreamPlacement::hardLink);
    for (const WrittenFile& file : disc.ownFiles) {
      std::cout << "file " << file.path.generic_string() << " " << file.bytes << "\n";
    }
    for (const WrittenFile& file : disc.streams) {
      std::cout << "stream " << file.path.generic_string() << " " << file.bytes << "\n";
    }
    std::vector<FilmCounts> counted, bounded;
    for (std::size_t i = 0; i < disc.clips.size(); ++i) {
      const ClipScan& clip = disc.clips[i];
      counted.push_back(filmCounts(clip, disc.chapterTimes[i].size(), films[i].title));
      bounded.push_back(counted.back());
      bounded.back().coarseEntries =
          coarseEntriesAtMost(counted.back().entryPoints, clip.endPts - clip.firstPts,
                              std::uint64_t{clip.sourcePackets} * kSourcePacketBytes);
      std::cout << "clip " << i + 1 << " entry_points " << counted.back().entryPoints << " coarse "
                << counted.back().coarseEntries << " coarse_at_most "
                << bounded.back().coarseEntries << "\n";
    }
    std::cout << "counted_bytes " << bdmvOwnBytes(argv[2], counted) << "\n";
    std::cout << "bound_bytes " << bdmvOwnBytes(argv[2], bounded) << "\n";
    std::cout << "own_bytes " << disc.ownBytes << "\n";
  } catch (const std::exception& error) {
    std::cerr << "make_bdmv: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
