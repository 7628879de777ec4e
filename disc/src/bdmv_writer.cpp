// SPDX-License-Identifier: MIT
#include "orvelane/disc/bdmv_writer.h"

#include <fstream>
#include <system_error>

#include "orvelane/disc/bdmv_files.h"
#include "orvelane/disc/bdmv_sizes.h"

namespace orvelane::disc {
namespace fs = std::filesystem;
namespace {

void writeFile(const fs::path& root, const fs::path& relative, const void* data, std::size_t size,
               WrittenDisc& disc) {
  std::ofstream out(root / relative, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) throw DiscWriteError((root / relative).string() + ": cannot be written");
  disc.ownFiles.push_back({relative, size});
  disc.ownBytes += size;
}

void writeFile(const fs::path& root, const fs::path& relative, const Bytes& bytes,
               WrittenDisc& disc) {
  writeFile(root, relative, bytes.data(), bytes.size(), disc);
}

// Renamed or linked where it can be; copied only across filesystems.
void placeStream(const fs::path& from, const fs::path& to, StreamPlacement placement) {
  std::error_code error;
  if (placement == StreamPlacement::move) {
    fs::rename(from, to, error);
    if (!error) return;
    if (error != std::errc::cross_device_link) {
      throw DiscWriteError(from.string() + ": cannot be moved to " + to.string() + ": " +
                           error.message());
    }
    fs::copy_file(from, to, error);
    if (!error) fs::remove(from, error);
  } else {
    fs::create_hard_link(from, to, error);
    if (!error) return;
    fs::copy_file(from, to, error);
  }
  if (error) {
    throw DiscWriteError(from.string() + ": cannot be put at " + to.string() + ": " +
                         error.message());
  }
}

// Null packets up to a whole aligned unit, each with the last packet's arrival time so that
// the arrival clock never goes back.
std::uint32_t padToAlignedUnit(const fs::path& stream, std::uint32_t sourcePackets) {
  const std::uint32_t missing =
      (kAlignedUnitPackets - sourcePackets % kAlignedUnitPackets) % kAlignedUnitPackets;
  if (missing == 0) return sourcePackets;
  std::fstream file(stream, std::ios::binary | std::ios::in | std::ios::out);
  char header[4] = {};
  file.seekg(static_cast<std::streamoff>(sourcePackets - 1) * kSourcePacketBytes);
  file.read(header, 4);
  char packet[kSourcePacketBytes];
  std::fill(std::begin(packet), std::end(packet), static_cast<char>(0xFF));
  std::copy(std::begin(header), std::end(header), packet);
  const char nullHeader[4] = {0x47, 0x1F, static_cast<char>(0xFF), 0x10};  // PID 0x1FFF
  std::copy(std::begin(nullHeader), std::end(nullHeader), packet + 4);
  file.seekp(0, std::ios::end);
  for (std::uint32_t i = 0; i < missing; ++i)
    file.write(packet, sizeof packet);
  file.close();
  if (!file) throw DiscWriteError(stream.string() + ": cannot be padded to an aligned unit");
  return sourcePackets + missing;
}

}  // namespace

WrittenDisc writeBdmv(const fs::path& discRoot, const std::string& discName,
                      const std::vector<DiscFilm>& films, StreamPlacement placement) {
  if (films.empty()) throw DiscWriteError("a disc needs one film at least");
  if (films.size() > 999) throw DiscWriteError("a disc holds no more than 999 titles");
  if (fs::exists(discRoot / "BDMV")) {
    throw DiscWriteError((discRoot / "BDMV").string() + " is there already");
  }
  WrittenDisc disc;
  std::vector<std::string> titles;
  for (const DiscFilm& film : films) {
    disc.clips.push_back(scanM2ts(film.stream));
    disc.chapterTimes.push_back(chapterTimes(disc.clips.back(), film.chapterSeconds));
    titles.push_back(film.title);
  }

  for (const std::string& folder : discFolders())
    fs::create_directories(discRoot / folder);
  for (std::size_t i = 0; i < films.size(); ++i) {
    const std::string number = fileNumber(static_cast<std::uint32_t>(i + 1));
    const fs::path stream = fs::path("BDMV/STREAM") / (number + ".m2ts");
    placeStream(films[i].stream, discRoot / stream, placement);
    ClipScan& clip = disc.clips[i];
    clip.sourcePackets = padToAlignedUnit(discRoot / stream, clip.sourcePackets);
    disc.streams.push_back({stream, std::uint64_t{clip.sourcePackets} * kSourcePacketBytes});
  }

  // The navigation files, then their backups byte for byte, as a player falls back to them.
  for (const char* place : {"BDMV/", "BDMV/BACKUP/"}) {
    const fs::path folder = place;
    writeFile(discRoot, folder / "index.bdmv", indexFile(films.size()), disc);
    writeFile(discRoot, folder / "MovieObject.bdmv", movieObjectFile(films.size()), disc);
    for (std::size_t i = 0; i < films.size(); ++i) {
      const auto number = static_cast<std::uint32_t>(i + 1);
      writeFile(discRoot, folder / "PLAYLIST" / (fileNumber(number) + ".mpls"),
                playlistFile(disc.clips[i], number, disc.chapterTimes[i]), disc);
      writeFile(discRoot, folder / "CLIPINF" / (fileNumber(number) + ".clpi"),
                clipInfoFile(disc.clips[i]), disc);
    }
  }
  const std::string library = discLibraryFile(discName, titles);
  writeFile(discRoot, "BDMV/META/DL/bdmt_eng.xml", library.data(), library.size(), disc);
  return disc;
}

}  // namespace orvelane::disc
