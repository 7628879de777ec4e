// SPDX-License-Identifier: MIT
#include "orvelane/plan/disc_filesystem.h"

#include <algorithm>
#include <filesystem>

#include "orvelane/plan/bluray_disc.h"
#include "orvelane/utf8.h"

namespace orvelane::plan {

namespace {

constexpr int kMostChapters = 99;
constexpr std::int64_t kGibibyte = std::int64_t{1} << 30;
// ISO 9660 records a file in sections of at most 4 GiB less a sector.
constexpr std::int64_t kIsoSectionBytes = (std::int64_t{4} << 30) - kSectorBytes;

std::int64_t sectorsIn(std::int64_t bytes) {
  return (bytes + kSectorBytes - 1) / kSectorBytes;
}

Int128 sectorsOfBytes(const Int128& bytes) {
  return (bytes + (kSectorBytes - 1)) / kSectorBytes;
}

// A table of dvdauthor's IFO: it starts on a sector of its own.
std::int64_t tableSectors(std::int64_t bytes) {
  return std::max<std::int64_t>(1, sectorsIn(bytes));
}

std::int64_t wholeOf(const Rational& value) {
  return static_cast<std::int64_t>(ceilOf(value));
}

// The VOBUs of a title: one for each group of pictures, and as many again for the keyframes an
// encoder puts at scene changes.
std::int64_t vobusOf(const DvdTitle& title) {
  const std::int64_t frames = wholeOf(title.seconds * title.framesPerSecond);
  return 2 * (frames / std::max(1, title.keyframeFrames) + 1) + 8;
}

// VTS_01_0.IFO: its VTSI_MAT, the chapters (PTT_SRPT), the program chains (PGCIT), the time maps
// (TMAPT, an entry a second at most, 2048 a title at most), the cells' addresses (C_ADT) and the
// VOBUs' (VOBU_ADMAP).
std::int64_t titleSetInfoSectors(std::span<const DvdTitle> titles) {
  std::int64_t chapters = 0, pgcs = 0, maps = 0, vobus = 0;
  for (const DvdTitle& title : titles) {
    chapters += title.chapters;
    // A program chain's fixed part, a byte a program rounded to two, and a cell's playback and
    // position entries.
    pgcs += 8 + 236 + 2 * title.chapters + 28 * title.chapters + 16;
    maps += 4 + 4 + 4 * std::min<std::int64_t>(2048, wholeOf(title.seconds) + 1);
    vobus += vobusOf(title);
  }
  const auto count = static_cast<std::int64_t>(titles.size());
  return 1 + tableSectors(8 + 4 * count + 4 * chapters) + tableSectors(8 + pgcs) +
         tableSectors(8 + 4 * count + maps) + tableSectors(8 + 12 * chapters) +
         tableSectors(4 + 4 * vobus);
}

// VIDEO_TS.IFO: its VMGI_MAT with the first play's chain, the titles (TT_SRPT), the menu's chain
// that goes on to the next title (VMGM_PGCI_UT), the title sets' attributes (VTS_ATRT), the
// menu's cell and VOBU tables, and a sector besides.
std::int64_t videoManagerSectors(std::size_t titles) {
  const auto count = static_cast<std::int64_t>(titles);
  return 1 + tableSectors(8 + 12 * count) + tableSectors(8 + 8 + 8 + 236 + 8 * (count + 2)) +
         tableSectors(8 + 4 * count + 776 * count) + 2 + 1;
}

// A name's UTF-16 code units: Joliet and UDF record names in 16 bits.
std::int64_t utf16Units(const std::string& name) {
  std::int64_t units = 0;
  for (const char32_t c : utf8::decode(name))
    units += c > 0xFFFF ? 2 : 1;
  return units;
}

// ISO 9660's and Joliet's directory records do not cross a sector: the sectors a directory of
// records of these lengths takes, "." and ".." first.
std::int64_t recordSectors(const std::vector<std::int64_t>& records) {
  std::int64_t sectors = 1;
  std::int64_t used = std::int64_t{2} * 34;
  for (const std::int64_t record : records) {
    if (used + record > kSectorBytes) {
      ++sectors;
      used = 0;
    }
    used += record;
  }
  return sectors;
}

// ISO 9660 at level 3 keeps eight letters, a dot, three and ";1"; a record is padded to even.
constexpr std::int64_t kIsoRecordBytes = 33 + 14 + 1;

std::int64_t jolietRecordBytes(const std::string& name) {
  const std::int64_t bytes = 33 + 2 * (std::min<std::int64_t>(utf16Units(name), 103) + 2);
  return bytes + bytes % 2;
}

// UDF's file identifier: 38 bytes, the name's compression byte and 16-bit units, padded to four.
std::int64_t udfIdentifierBytes(const std::string& name) {
  const std::int64_t bytes = 38 + 1 + 2 * utf16Units(name);
  return (bytes + 3) / 4 * 4;
}

std::int64_t isoSections(const ImageFolder& folder, std::size_t file) {
  if (file >= folder.fileBytes.size()) return 1;
  const Int128 sections = (folder.fileBytes[file] + (kIsoSectionBytes - 1)) / kIsoSectionBytes;
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(sections));
}

// What genisoimage writes whatever the files: 16 sectors of system area, the volume descriptors,
// UDF's recognition sequence, its anchor at sector 256 and at the end, its main and reserve
// descriptor sequences, integrity sequence and file set descriptor; measured on images of one
// file, with a margin of four sectors.
constexpr std::int64_t kDataFixedSectors = 264 + 4;
// genisoimage -dvd-video has no Joliet, and pads the video manager's files so that the sector
// addresses its IFO gives hold (26 sectors, for dvdauthor's); measured with one VOB, with a
// margin of four sectors.
constexpr std::int64_t kDvdFixedSectors = 263 + 26 + 4;

}  // namespace

Int128 wholeSectors(const Int128& bytes) {
  return sectorsOfBytes(bytes) * kSectorBytes;
}

int fiveMinuteChapters(const Rational& seconds) {
  const std::int64_t whole = std::max<std::int64_t>(0, wholeOf(seconds));
  return static_cast<int>(std::max<std::int64_t>(1, (whole + 299) / 300));
}

std::string fiveMinuteChapterList(const Rational& seconds) {
  std::string list = "0";
  for (int chapter = 1; chapter < fiveMinuteChapters(seconds); ++chapter) {
    const int minutes = chapter * 5;
    list += "," + std::to_string(minutes / 60) + ":" + (minutes % 60 < 10 ? "0" : "") +
            std::to_string(minutes % 60) + ":00";
  }
  return list;
}

Int128 dvdInfoFileBytes(std::span<const DvdTitle> titles) {
  std::int64_t sectors = videoManagerSectors(titles.size());
  for (const DvdTitle& title : titles)
    sectors += titleSetInfoSectors({&title, 1});
  // Each IFO has a BUP of its bytes.
  return Int128(2 * sectors * kSectorBytes);
}

std::int64_t dvdVobFiles(const Int128& videoBytes) {
  return std::max<std::int64_t>(
      1, static_cast<std::int64_t>((videoBytes + (kGibibyte - 1)) / (kGibibyte - kSectorBytes)));
}

Int128 filesystemBytes(ImageKind kind, std::span<const ImageFolder> folders) {
  const bool joliet = kind == ImageKind::Data;
  std::int64_t sectors = kind == ImageKind::Data ? kDataFixedSectors : kDvdFixedSectors;
  // Path tables: ISO 9660's little- and big-endian, and Joliet's.
  std::int64_t pathBytes = 10;
  for (const ImageFolder& folder : folders)
    pathBytes += 8 + 2 * (utf16Units(folder.name) + 1);
  sectors += (joliet ? 4 : 2) * sectorsIn(pathBytes);
  for (const ImageFolder& folder : folders) {
    std::vector<std::int64_t> iso, jol;
    std::int64_t udf = 40;
    const auto add = [&](const std::string& name, std::int64_t sections) {
      for (std::int64_t i = 0; i < sections; ++i) {
        iso.push_back(kIsoRecordBytes);
        jol.push_back(jolietRecordBytes(name));
      }
      udf += udfIdentifierBytes(name);
    };
    // The folders below this one: the root holds the others.
    if (folder.name.empty()) {
      for (const ImageFolder& child : folders)
        if (!child.name.empty()) add(child.name, 1);
    }
    for (std::size_t i = 0; i < folder.files.size(); ++i)
      add(folder.files[i], isoSections(folder, i));
    // The folder's records in ISO 9660 and Joliet, its UDF file entry and identifiers, and a
    // file entry for each of its files.
    sectors += recordSectors(iso) + (joliet ? recordSectors(jol) : 0) + 1 + sectorsIn(udf) +
               static_cast<std::int64_t>(folder.files.size());
  }
  return Int128(sectors) * kSectorBytes;
}

std::vector<DvdTitle> dvdTitles(std::span<const PlanFilm> films) {
  std::vector<DvdTitle> titles;
  for (const PlanFilm& film : films) {
    DvdTitle title;
    title.seconds = film.spanMicroseconds > 0 ? Rational(film.spanMicroseconds, 1'000'000)
                                              : Rational(film.runningSeconds);
    title.framesPerSecond = film.muxed.framesPerSecond > 0 ? film.muxed.framesPerSecond : 30;
    // A DVD's shortest group of pictures, NTSC's and PAL's alike, counts the most VOBUs.
    title.keyframeFrames = 15;
    // The film's own chapters are read only when the disc is made: a title holds 99 at most.
    title.chapters = kMostChapters;
    titles.push_back(title);
  }
  return titles;
}

std::string dvdTitleSetName(std::size_t title) {
  return std::string("VTS_") + (title < 10 ? "0" : "") + std::to_string(title);
}

std::string dataFileName(const PlanFilm& film, Container container) {
  const std::filesystem::path path(std::u8string(film.read.path.begin(), film.read.path.end()));
  const std::u8string stem = path.stem().u8string();
  return std::string(stem.begin(), stem.end()) + "." + std::string(nameOf(container));
}

namespace {

std::vector<ImageFolder> dvdFolders(std::span<const std::int64_t> vobsOfTitles) {
  ImageFolder video{"VIDEO_TS", {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}, {}};
  for (std::size_t title = 1; title <= vobsOfTitles.size(); ++title) {
    const std::string set = dvdTitleSetName(title);
    video.files.push_back(set + "_0.IFO");
    video.files.push_back(set + "_0.BUP");
    for (std::int64_t i = 1; i <= vobsOfTitles[title - 1]; ++i)
      video.files.push_back(set + "_" + std::to_string(i) + ".VOB");
  }
  return {ImageFolder{"", {}, {}}, ImageFolder{"AUDIO_TS", {}, {}}, std::move(video)};
}

std::vector<ImageFolder> dataFolders(std::span<const PlanFilm> films,
                                     std::span<const Int128> fileBytes, Container container) {
  ImageFolder root;
  for (std::size_t i = 0; i < films.size(); ++i) {
    root.files.push_back(dataFileName(films[i], container));
    // Before the encode, a file may take as many sections as the disc could hold.
    root.fileBytes.push_back(i < fileBytes.size() ? fileBytes[i] : Int128(0));
  }
  return {std::move(root)};
}

}  // namespace

DiscOwnBytes plannedDiscOwnBytes(DiscFormat format, Container container,
                                 std::span<const PlanFilm> films, const Int128& discBytes) {
  DiscOwnBytes own;
  if (format == DiscFormat::Files) return own;
  if (format == DiscFormat::BluRay) {
    const std::vector<Int128> largest(films.size(), discBytes);
    return blurayOwnBytes(films, largest, BlurayCount::Planned);
  }
  if (format == DiscFormat::DvdVideo) {
    own.authoring = dvdInfoFileBytes(dvdTitles(films));
    // The VOBs are whole 2048-byte packs; any film may be as long as the disc.
    const std::vector<std::int64_t> vobs(films.size(), dvdVobFiles(discBytes));
    own.filesystem = filesystemBytes(ImageKind::DvdVideo, dvdFolders(vobs));
    return own;
  }
  const std::vector<Int128> largest(films.size(), discBytes);
  own.filesystem = filesystemBytes(ImageKind::Data, dataFolders(films, largest, container));
  own.sectorRounding = Int128(static_cast<std::int64_t>(films.size()) * (kSectorBytes - 1));
  return own;
}

DiscOwnBytes discOwnBytesToAim(DiscFormat format, Container container,
                               std::span<const PlanFilm> films, std::span<const Int128> fileBytes) {
  if (format == DiscFormat::BluRay)
    return blurayOwnBytes(films, fileBytes, BlurayCount::WrittenToAim);
  return discOwnBytesOf(format, container, films, fileBytes);
}

DiscOwnBytes discOwnBytesOf(DiscFormat format, Container container, std::span<const PlanFilm> films,
                            std::span<const Int128> fileBytes) {
  DiscOwnBytes own;
  if (format == DiscFormat::Files) return own;
  if (format == DiscFormat::BluRay) return blurayOwnBytes(films, fileBytes, BlurayCount::Written);
  std::vector<std::int64_t> vobs;
  for (const Int128& bytes : fileBytes) {
    vobs.push_back(dvdVobFiles(bytes));
    own.sectorRounding += wholeSectors(bytes) - bytes;
  }
  if (format == DiscFormat::DvdVideo) {
    own.authoring = dvdInfoFileBytes(dvdTitles(films));
    own.filesystem = filesystemBytes(ImageKind::DvdVideo, dvdFolders(vobs));
    return own;
  }
  own.filesystem = filesystemBytes(ImageKind::Data, dataFolders(films, fileBytes, container));
  return own;
}

}  // namespace orvelane::plan
