// SPDX-License-Identifier: MIT
#include <cctype>

#include "orvelane/encoder/disc_authoring.h"
#include "orvelane/encoder/output_files.h"
#include "orvelane/encoder/process.h"
#include "orvelane/report/output_text.h"
#include "orvelane/report/report_parts.h"

namespace orvelane::encoder {

namespace {

struct Tool {
  std::string_view program;
  std::string_view package;  // Debian's
};

}  // namespace

std::variant<DiscTools, Stop> findDiscTools(plan::DiscFormat format) {
  DiscTools tools;
  if (format == plan::DiscFormat::Files) return tools;
  std::vector<Tool> wanted{{"genisoimage", "genisoimage"}};
  if (format == plan::DiscFormat::DvdVideo)
    wanted.insert(wanted.begin(), {"dvdauthor", "dvdauthor"});
  std::string missing, packages;
  for (const Tool& tool : wanted) {
    const auto found = findOnPath(std::string(tool.program));
    if (!found) {
      missing += (missing.empty() ? "" : " and ") + std::string(tool.program);
      packages += " " + std::string(tool.package);
      continue;
    }
    (tool.program == "dvdauthor" ? tools.dvdauthor : tools.genisoimage) = *found;
  }
  if (!missing.empty()) {
    return Stop{"--disc-format " + std::string(plan::nameOf(format)) + " needs " + missing +
                ", not on PATH: install it (Debian: apt install" + packages + ")"};
  }
  return tools;
}

std::string volumeLabel(const std::string& name) {
  std::string label;
  for (const char c : name) {
    if (label.size() == 32) break;
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) && byte < 0x80) {
      label += static_cast<char>(std::toupper(byte));
    } else if (!label.empty() && label.back() != '_') {
      label += '_';
    }
  }
  while (!label.empty() && label.back() == '_')
    label.pop_back();
  return label.empty() ? "DISC" : label;
}

std::optional<std::string> oneTvStandard(std::vector<plan::PlanFilm>& films) {
  if (films.empty()) return std::nullopt;
  const plan::Rational first = films.front().muxed.framesPerSecond;
  const auto standard = [](const plan::Rational& rate) {
    return rate == 25 ? std::string("PAL, 25") : std::string("NTSC, 29.97");
  };
  std::string others;
  for (plan::PlanFilm& film : films) {
    if (film.muxed.framesPerSecond == first) continue;
    others += (others.empty() ? "" : ", ") + report::oneLine(film.read.path) + " (" +
              standard(film.muxed.framesPerSecond) + " frames a second)";
    film.muxed.framesPerSecond = first;
    film.read.facts.videoFrameRate = media::Fraction{static_cast<std::int64_t>(numerator(first)),
                                                     static_cast<std::int64_t>(denominator(first))};
  }
  if (others.empty()) return std::nullopt;
  return "a DVD-Video holds films of one TV standard: " + others + " would share it with " +
         report::oneLine(films.front().read.path) + " (" + standard(first) +
         " frames a second); they are made at its rate, as the first film's";
}

std::filesystem::path imagePath(const Disc& disc) {
  const std::filesystem::path first = disc.files.front().final;
  return disc.folder / (pathText(first.stem()) + ".iso");
}

std::optional<Stop> discOutputsTaken(plan::DiscFormat format, const Disc& disc, bool force) {
  if (format == plan::DiscFormat::Files || disc.files.empty() || force) return std::nullopt;
  std::vector<std::filesystem::path> made{imagePath(disc)};
  if (format == plan::DiscFormat::DvdVideo) made.push_back(disc.folder / "VIDEO_TS");
  for (const std::filesystem::path& path : made) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)))
      return Stop{pathText(path) + " is there already: give --force to replace it"};
  }
  return std::nullopt;
}

std::string imageSummary(const DiscMade& made, const Int128& discBytes) {
  const Int128 sectors = made.imageBytes / 2048;
  const Int128 own = made.imageBytes - made.filesBytes;
  std::string text = report::oneLine(pathText(made.image)) + ": " + made.imageBytes.str() +
                     " bytes, " + sectors.str() + " sectors\n";
  text += "The image: " + report::fixed(plan::percentOf(made.imageBytes, discBytes), 2) +
          " % of the disc, " + (discBytes - made.imageBytes).str() +
          " bytes spare; the disc's own " + own.str() + " bytes (";
  if (made.authoringBytes > 0) text += made.authoringBytes.str() + " of IFO and BUP files, ";
  text += (own - made.authoringBytes).str() + " of the filesystem and the files' last sectors)\n";
  return text;
}

}  // namespace orvelane::encoder
