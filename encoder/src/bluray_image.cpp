// SPDX-License-Identifier: MIT
#include <charconv>
#include <ctime>
#include <system_error>

#include "orvelane/disc/bdmv_writer.h"
#include "orvelane/disc/udf_image.h"
#include "orvelane/encoder/disc_authoring.h"
#include "orvelane/encoder/output_files.h"
#include "orvelane/plan/bluray_disc.h"
#include "orvelane/plan/disc_filesystem.h"

namespace orvelane::encoder {

namespace fs = std::filesystem;

namespace {

// A size that cannot be read counts as 0 rather than stopping the disc: it goes into the figures
// of the summary alone.
Int128 bytesOf(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t bytes = fs::file_size(path, error);
  return error ? Int128(0) : Int128(bytes);
}

// "1:02:03.250" or "5:00" or "0": the seconds it stands for.
double clockSeconds(std::string_view text) {
  // Each colon multiplies what came before by 60: "1:02:03.250" goes 1, then 62, then 3723.25. A
  // piece that from_chars cannot read leaves part at 0.
  double seconds = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t colon = std::min(text.find(':', start), text.size());
    double part = 0;
    const std::string piece(text.substr(start, colon - start));
    std::from_chars(piece.data(), piece.data() + piece.size(), part);
    seconds = seconds * 60 + part;
    start = colon + 1;
  }
  return seconds;
}

// The disc's folders in place in the disc's folder, replacing those there (--force was given).
std::optional<Stop> placeFolders(const Disc& disc, const fs::path& root) {
  std::error_code error;
  for (const char* folder : {"BDMV", "CERTIFICATE"}) {
    // The old folder goes first, as a rename does not replace a folder that holds files. Both
    // paths lie under disc.folder, so the rename moves no data.
    fs::remove_all(disc.folder / folder, error);
    fs::rename(root / folder, disc.folder / folder, error);
    if (error) return Stop{pathText(disc.folder / folder) + ": " + error.message()};
  }
  fs::remove_all(root, error);
  return std::nullopt;
}

}  // namespace

// "0,5:00,10:00" gives 0, 300 and 600. The loop runs while start <= size, so an empty list still
// gives one chapter, at 0.
std::vector<double> chapterSeconds(std::string_view list) {
  std::vector<double> seconds;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    seconds.push_back(clockSeconds(list.substr(start, comma - start)));
    start = comma + 1;
  }
  return seconds;
}

// Everything is built under hidden names in the disc's folder: the BDMV tree in root, then the
// image read from that tree. The image takes its name before the folders take theirs.
std::variant<DiscMade, Stop> makeBluray(const DiscTools& tools, const Disc& disc) {
  DiscMade made;
  made.image = imagePath(disc);
  made.authoringName = "BDMV files";
  made.filesMovedTo = disc.folder / "BDMV" / "STREAM";
  // The disc is named, and its image labelled, as the first film; each title by its film.
  const std::string name = plan::blurayTitle(disc.films.front());
  std::vector<disc::DiscFilm> films;
  for (std::size_t i = 0; i < disc.files.size(); ++i) {
    // Measured before writeBdmv, which moves the streams away from these paths.
    made.filesBytes += bytesOf(disc.files[i].final);
    auto metadata = chapterMetadata(tools, disc.films[i].read.path);
    if (const auto* stop = std::get_if<Stop>(&metadata)) return *stop;
    const plan::PlanFilm& film = disc.films[i];
    // The span in microseconds is the finer length, where the film has one; else the running time
    // in seconds serves.
    const plan::Rational span = film.spanMicroseconds > 0
                                    ? plan::Rational(film.spanMicroseconds, 1'000'000)
                                    : plan::Rational(film.runningSeconds);
    films.push_back({disc.files[i].final,
                     chapterSeconds(chapterList(std::get<std::string>(metadata), span)),
                     plan::blurayTitle(film)});
  }
  // Written beside the files under a hidden name, so the image holds the disc's folders alone.
  const fs::path root = disc.folder / ("." + pathText(made.image.stem()) + ".bluray");
  const fs::path temporary = disc.folder / ("." + pathText(made.image.filename()) + ".part");
  std::error_code error;
  // What an earlier run left under this name would end up in the image. A missing root is no error
  // here.
  fs::remove_all(root, error);
  fs::create_directories(root, error);
  if (error) return Stop{pathText(root) + ": " + error.message()};
  try {
    // From here on the streams lie under root and no longer at files[i].final.
    const disc::WrittenDisc written =
        disc::writeBdmv(root, name, films, disc::StreamPlacement::move);
    made.authoringBytes = Int128(written.ownBytes);
    disc::UdfImageOptions options;
    options.label = volumeLabel(name);
    options.time = static_cast<std::int64_t>(std::time(nullptr));
    disc::writeUdfImage(root, temporary, options);
  } catch (const std::exception& failed) {
    // The partial image goes, but root stays, as it may already hold the films' moved streams.
    fs::remove(temporary, error);
    return Stop{std::string("the Blu-ray cannot be written: ") + failed.what()};
  }
  fs::rename(temporary, made.image, error);
  if (error) return Stop{pathText(made.image) + ": " + error.message()};
  made.imageBytes = bytesOf(made.image);
  // Last, because writeUdfImage reads the tree from root.
  if (auto stop = placeFolders(disc, root)) return *stop;
  return made;
}

}  // namespace orvelane::encoder
