// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orvelane/plan/disc_format.h"
#include "orvelane/plan/disc_sectors.h"
#include "orvelane/plan/numbers.h"
#include "orvelane/plan/planned_disc.h"

// The disc's own bytes beside the films': a DVD-Video's IFO and BUP files as dvdauthor writes
// them, the ISO 9660, Joliet and UDF structures of the image genisoimage makes, and each file
// rounded up to whole sectors. Each is an upper bound, measured against those tools: an image
// planned with them never runs over the disc.
namespace orvelane::plan {

Int128 wholeSectors(const Int128& bytes);  // in bytes, rounded up to a sector

// One title of a DVD-Video.
struct DvdTitle {
  Rational seconds;
  Rational framesPerSecond;
  int keyframeFrames = 15;
  int chapters = 1;
};

// A chapter every five minutes, the first at the start.
int fiveMinuteChapters(const Rational& seconds);
// The chapters' starts for dvdauthor: "0,5:00,10:00".
std::string fiveMinuteChapterList(const Rational& seconds);

// Each film is a title of its own title set, whose IFO gives its audio's attributes: "VTS_01".
std::string dvdTitleSetName(std::size_t title);
// VIDEO_TS.IFO and .BUP with each title set's VTS_NN_0.IFO and .BUP.
Int128 dvdInfoFileBytes(std::span<const DvdTitle> titles);
// The VOB files dvdauthor cuts a title set's video into: none is over a GiB.
std::int64_t dvdVobFiles(const Int128& videoBytes);

// A folder of the image and its files' names, in UTF-8; "" is the root. A file over 4 GiB
// counts once for each 4 GiB section that ISO 9660 records of it.
struct ImageFolder {
  std::string name;
  std::vector<std::string> files;
  std::vector<Int128> fileBytes;  // beside files, where known: a section each 4 GiB
};

enum class ImageKind { DvdVideo, Data };

// The structures of an image of the folders, as genisoimage -no-pad makes them: the volume
// descriptors, path tables, directories and UDF's anchors, file entries and file identifiers.
Int128 filesystemBytes(ImageKind kind, std::span<const ImageFolder> folders);

// The titles of a DVD-Video of the films, as the plan has them.
std::vector<DvdTitle> dvdTitles(std::span<const PlanFilm> films);

// Before the encode: the most the disc's own bytes take for the films on a disc of discBytes.
DiscOwnBytes plannedDiscOwnBytes(DiscFormat format, Container container,
                                 std::span<const PlanFilm> films, const Int128& discBytes);
// Once the files are written: fileBytes, one for each film's.
DiscOwnBytes discOwnBytesOf(DiscFormat format, Container container, std::span<const PlanFilm> films,
                            std::span<const Int128> fileBytes);

// What a correction aims the next round by: the same, but a Blu-ray's filesystem at its most.
DiscOwnBytes discOwnBytesToAim(DiscFormat format, Container container,
                               std::span<const PlanFilm> films, std::span<const Int128> fileBytes);

// A film's file on a data disc: its own name, with the container's extension.
std::string dataFileName(const PlanFilm& film, Container container);

}  // namespace orvelane::plan
