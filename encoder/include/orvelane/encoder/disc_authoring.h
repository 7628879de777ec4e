// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/encoder/disc_loop.h"
#include "orvelane/encoder/stop.h"
#include "orvelane/extended.h"
#include "orvelane/plan/disc_format.h"
#include "orvelane/plan/planned_disc.h"

// The disc made of a disc's encoded files: a DVD-Video's VIDEO_TS folder, authored by dvdauthor,
// and an image of the disc made by genisoimage, each run through the process layer; or a
// Blu-ray's BDMV folder and UDF image, written by the disc library.
namespace orvelane::encoder {

struct DiscTools {
  std::filesystem::path ffmpeg;     // reads the films' chapters
  std::filesystem::path dvdauthor;  // for a DVD-Video
  std::filesystem::path genisoimage;
};

// The programs the format is made with; or, before any encode, which Debian packages bring those
// missing.
std::variant<DiscTools, Stop> findDiscTools(plan::DiscFormat format);

// A volume label from a film's name, in ISO 9660's letters (A to Z, digits, "_"), 32 at most.
std::string volumeLabel(const std::string& name);

// A DVD-Video holds one TV standard: films planned at another than the first film's are made
// at the first's, their frame rate converted. What the user is told of it, where any is.
std::optional<std::string> oneTvStandard(std::vector<plan::PlanFilm>& films);

// The image's name beside the disc's files: the first film's name, with ".iso".
std::filesystem::path imagePath(const Disc& disc);

// Where the format writes what is already there, and is not to be replaced without force.
std::optional<Stop> discOutputsTaken(plan::DiscFormat format, const Disc& disc, bool force);

// dvdauthor's control file: each VOB a title in order, in a title set of its own (whose IFO
// gives its audio's channels), with its chapters; the first title plays at once, and each goes on
// to the next.
struct DvdTitleFile {
  std::string vob;       // its path
  std::string chapters;  // "0,5:00,10:00"
};
std::string dvdauthorXml(std::span<const DvdTitleFile> titles, bool pal);

// A title's chapters for dvdauthor, from the film's own as ffmpeg's -f ffmetadata writes them
// (those within its span, 99 at most), where it has two or more; else one every five minutes.
std::string chapterList(std::string_view ffmetadata, const plan::Rational& seconds);

// What dvdauthor said that a user must hear: each warning once, with how often it came.
std::vector<std::string> dvdauthorWarnings(std::span<const std::string> lines);

struct DiscMade {
  std::filesystem::path image;
  Int128 imageBytes;
  Int128 filesBytes;          // the films' files in it
  Int128 authoringBytes;      // the IFO and BUP files, for a DVD-Video; the BDMV's, for a Blu-ray
  std::string authoringName;  // "IFO and BUP files"
  // Where the films' files went, each a title in order; empty where they stay as written.
  std::filesystem::path filesMovedTo;
  std::vector<std::string> warnings;
};

// The film's chapters as ffmpeg's -f ffmetadata writes them; empty where ffmpeg reads none.
std::variant<std::string, Stop> chapterMetadata(const DiscTools& tools, const std::string& film);

// A title's chapter starts in seconds, from chapterList's "0,5:00,1:02:03.250".
std::vector<double> chapterSeconds(std::string_view list);

// A Blu-ray, once the disc's .m2ts files are kept: its BDMV and CERTIFICATE folders, written by
// the disc library with the streams moved into them, and a UDF 2.50 image of them.
std::variant<DiscMade, Stop> makeBluray(const DiscTools& tools, const Disc& disc);

// Once the disc's files are kept: its VIDEO_TS folder (for a DVD-Video, in place of the VOBs) and
// its image, in the disc's folder.
std::variant<DiscMade, Stop> makeDisc(const DiscTools& tools, plan::DiscFormat format,
                                      const Disc& disc);

// The summary's lines for the image: its bytes and sectors, the share of the disc it fills, the
// bytes spare, and the disc's own bytes.
std::string imageSummary(const DiscMade& made, const Int128& discBytes);

}  // namespace orvelane::encoder
