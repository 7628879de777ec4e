// SPDX-License-Identifier: MIT
#include <fstream>
#include <system_error>

#include "orvelane/encoder/disc_authoring.h"
#include "orvelane/encoder/output_files.h"
#include "orvelane/plan/disc_filesystem.h"
#include "tool_run.h"

namespace orvelane::encoder {

namespace fs = std::filesystem;

namespace {

// What genisoimage says with -quiet is a warning or worse: each is passed on.
void genisoimageWarnings(const ToolRun& run, std::vector<std::string>& warnings) {
  // Blank lines are dropped, and a line that does not name the program gets its name in front, so
  // that the user can tell whose warning it is among dvdauthor's.
  for (const std::string& line : run.lines) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    warnings.push_back(line.starts_with("genisoimage") ? line : "genisoimage: " + line);
  }
}

// A graft point's "=" and "\" are its own: a name's are escaped.
std::string graftText(const std::string& text) {
  // A file called "a=b.mkv" becomes "a\=b.mkv"; unescaped, genisoimage would split the graft point
  // at the name's own "=".
  std::string escaped;
  for (const char c : text) {
    if (c == '=' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Gives 0 where the size cannot be read, so a failed measure alters the figures and does not end
// the run.
Int128 bytesOf(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t bytes = fs::file_size(path, error);
  return error ? Int128(0) : Int128(bytes);
}

// Turns the error code of the last filesystem call into a Stop naming the path, or nullopt where
// that call succeeded.
std::optional<Stop> systemStop(const fs::path& path, const std::error_code& error) {
  if (!error) return std::nullopt;
  return Stop{pathText(path) + ": " + error.message()};
}

// The DVD-Video's folder, authored in root: VIDEO_TS, and dvdauthor's warnings.
std::optional<Stop> authorDvd(const DiscTools& tools, const Disc& disc, const fs::path& root,
                              DiscMade& made) {
  // One planned title for each film, in the order of disc.files: the same i picks the film, its
  // file and its length.
  const std::vector<plan::DvdTitle> planned = plan::dvdTitles(disc.films);
  std::vector<DvdTitleFile> titles;
  for (std::size_t i = 0; i < disc.files.size(); ++i) {
    // The film's own chapters, where ffmpeg reads any; else one every five minutes.
    auto metadata = chapterMetadata(tools, disc.films[i].read.path);
    // chapterMetadata gives a Stop for an interruption alone; a film whose chapters cannot be read
    // comes back as empty text.
    if (const auto* stop = std::get_if<Stop>(&metadata)) return *stop;
    titles.push_back({pathText(disc.files[i].final),
                      chapterList(std::get<std::string>(metadata), planned[i].seconds)});
  }
  // The first film's rate decides for the whole disc; oneTvStandard is what brings the other films
  // to that rate.
  const bool pal = disc.films.front().muxed.framesPerSecond == 25;
  const fs::path control = root / "dvdauthor.xml";
  {
    // The inner block closes the stream, so the XML is written out before dvdauthor opens it.
    std::ofstream out(control, std::ios::binary);
    out << dvdauthorXml(titles, pal);
    if (!out) return Stop{pathText(control) + ": cannot be written"};
  }
  const ToolRun run = runTool(
      tools.dvdauthor, {"dvdauthor", "-o", pathText(root), "-x", pathText(control)}, "dvdauthor");
  const std::vector<std::string> warnings = dvdauthorWarnings(run.lines);
  made.warnings.insert(made.warnings.end(), warnings.begin(), warnings.end());
  std::error_code error;
  // Removed before the run's result is looked at, since genisoimage later takes root as the
  // image's content and the control file would go into it.
  fs::remove(control, error);
  if (run.stop) return run.stop;
  // The VOBs are left out of the sum, as the films' bytes are already in filesBytes. Where
  // VIDEO_TS cannot be opened the loop has no turns and the error is returned below it.
  for (const fs::directory_entry& entry : fs::directory_iterator(root / "VIDEO_TS", error)) {
    const std::string extension = pathText(entry.path().extension());
    if (extension == ".IFO" || extension == ".BUP") made.authoringBytes += bytesOf(entry.path());
  }
  return systemStop(root / "VIDEO_TS", error);
}

// The DVD-Video's folder in place of the VOBs it was made of.
std::optional<Stop> placeVideoTs(const Disc& disc, const fs::path& root) {
  std::error_code error;
  const fs::path videoTs = disc.folder / "VIDEO_TS";
  // An absent VIDEO_TS is no error; an old one has to go before the rename, which does not replace
  // a folder holding files.
  fs::remove_all(videoTs, error);
  if (auto stop = systemStop(videoTs, error)) return stop;
  fs::rename(root / "VIDEO_TS", videoTs, error);
  if (auto stop = systemStop(videoTs, error)) return stop;
  // From here the new VIDEO_TS is in place, so the source VOBs can go. A leftover that cannot be
  // removed does not undo the finished disc.
  fs::remove_all(root, error);
  for (const OutputFile& file : disc.files)
    fs::remove(file.final, error);
  return std::nullopt;
}

std::vector<std::string> dataImageArguments(const Disc& disc, const std::string& label,
                                            const fs::path& temporary) {
  // ISO level 3 records a file over 4 GiB in sections, and UDF whole; Joliet's long names keep
  // 103 letters of each.
  std::vector<std::string> arguments{
      "genisoimage", "-quiet", "-no-pad", "-input-charset",    "utf-8",
      "-iso-level",  "3",      "-J",      "-joliet-long",      "-udf",
      "-V",          label,    "-o",      pathText(temporary), "-graft-points"};
  // A graft point reads "name in the image=path on the system", so the files land in the image's
  // top folder whatever folder they come from.
  for (const OutputFile& file : disc.files)
    arguments.push_back(graftText(pathText(file.final.filename())) + "=" +
                        graftText(pathText(file.final)));
  return arguments;
}

}  // namespace

// Chapters are an extra: with no ffmpeg, or when it fails on the film, the text is empty and the
// caller's chapterList works from the length alone. The "file:" prefix keeps ffmpeg from taking a
// name with a colon for a protocol.
std::variant<std::string, Stop> chapterMetadata(const DiscTools& tools, const std::string& film) {
  std::string metadata;
  if (tools.ffmpeg.empty()) return metadata;
  const ToolRun chapters =
      runTool(tools.ffmpeg,
              {"ffmpeg", "-nostdin", "-v", "error", "-i", "file:" + film, "-f", "ffmetadata", "-"},
              "ffmpeg");
  // An interruption has to be told from a plain failure, or the disc would go on being made after
  // the user stopped it.
  if (chapters.stop && chapters.stop->interrupted()) return *chapters.stop;
  if (!chapters.stop) {
    for (const std::string& line : chapters.lines)
      metadata += line + "\n";
  }
  return metadata;
}

// For a DVD-Video the titles are authored in root and the image is made from root; for a data disc
// the image is made straight from the files. The image is written as ".part" and renamed once
// genisoimage succeeds, so a half-written one does not bear the final name.
std::variant<DiscMade, Stop> makeDisc(const DiscTools& tools, plan::DiscFormat format,
                                      const Disc& disc) {
  if (format == plan::DiscFormat::BluRay) return makeBluray(tools, disc);
  DiscMade made;
  made.image = imagePath(disc);
  const std::string stem = pathText(disc.files.front().final.stem());
  const std::string label = volumeLabel(stem);
  // Measured now, because placeVideoTs deletes these files at the end of a DVD-Video.
  for (const OutputFile& file : disc.files)
    made.filesBytes += bytesOf(file.final);
  const fs::path temporary = disc.folder / ("." + pathText(made.image.filename()) + ".part");
  const fs::path root = disc.folder / ("." + stem + ".dvd");
  std::error_code error;
  std::vector<std::string> arguments;
  if (format == plan::DiscFormat::DvdVideo) {
    fs::remove_all(root, error);
    fs::create_directories(root, error);
    if (auto stop = systemStop(root, error)) return *stop;
    made.authoringName = "IFO and BUP files";
    made.filesMovedTo = disc.folder / "VIDEO_TS";
    if (auto stop = authorDvd(tools, disc, root, made)) {
      // The VOBs still stand at their own paths, so dropping root loses nothing but the authored
      // copy.
      fs::remove_all(root, error);
      return *stop;
    }
    // -no-pad leaves out the padding that genisoimage adds at the end by default, which would take
    // room on the disc.
    arguments = {"genisoimage", "-quiet", "-no-pad", "-dvd-video",        "-udf",
                 "-V",          label,    "-o",      pathText(temporary), pathText(root)};
  } else {
    arguments = dataImageArguments(disc, label, temporary);
    for (const OutputFile& file : disc.files) {
      // 4 << 30 is 4294967296, one more than the 32-bit length of an ISO 9660 record can say. The
      // cast comes before the shift, as the product does not fit an int.
      if (bytesOf(file.final) >= (Int128(4) << 30)) {
        made.warnings.push_back(pathText(file.final) +
                                " is 4 GiB or more: the image's UDF gives it whole, as players and "
                                "systems read a disc with UDF; its ISO 9660 and Joliet names show "
                                "it shorter");
      }
    }
  }
  const ToolRun run = runTool(tools.genisoimage, arguments, "genisoimage");
  genisoimageWarnings(run, made.warnings);
  if (run.stop) {
    fs::remove(temporary, error);
    // On a data disc root was not created, and removing it does nothing.
    fs::remove_all(root, error);
    return *run.stop;
  }
  fs::rename(temporary, made.image, error);
  if (auto stop = systemStop(made.image, error)) return *stop;
  made.imageBytes = bytesOf(made.image);
  if (format == plan::DiscFormat::DvdVideo) {
    // After the image is done, as genisoimage reads VIDEO_TS from root, and after its rename, so
    // that the VOBs are deleted once the image stands under its name.
    if (auto stop = placeVideoTs(disc, root)) return *stop;
  }
  return made;
}

}  // namespace orvelane::encoder
