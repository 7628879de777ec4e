// SPDX-License-Identifier: MIT
#include "byte_report.h"

#include <algorithm>

#include "orvelane/report/output_text.h"
#include "orvelane/report/report_parts.h"
#include "orvelane/running_time.h"

namespace orvelane::calc {

using namespace report;

using plan::BytePlan;
using plan::FilmBytes;
using plan::Rational;
using plan::Wide;
using plan::wideOf;

namespace {

// Prints a plan that was counted in bytes, as aligned text rows in explainBytePlan and as JSON
// members in jsonBytePlan. Both take the byte counts from plan.bytes, which they dereference
// without a test, so the plan passed in must have been counted in bytes. They pair films[i] with
// bytes.films[i] by index, so the films must be the planned ones in the same order. Text follows
// the decimal separator in the plan's values, while JSON keeps the default point, because a comma
// would break a JSON number.
std::string seconds(const Rational& value, char32_t separator = U'.') {
  return fixed(wideOf(value), 3, separator);
}

std::string kbps(const Rational& value, char32_t separator = U'.') {
  return fixed(wideOf(value), 2, separator);
}

// A row's label, indented, and padded to the column the values start at.
std::string label(const std::string& indent, const std::string& text) {
  // "Span:" is 5 characters, or 7 with the two-space indent; both are padded to 18, so the values
  // line up with or without film headings.
  std::string row = indent + text;
  // A label of 18 characters or more still gets one space after it, so it can't run into its
  // value.
  row.resize(std::max<std::size_t>(row.size() + 1, 18), ' ');
  return row;
}

// The credits' video is named inside the span's row and left out of the "Main video" row, so the
// two byte counts add up without overlap.
void explainFilmBytes(std::ostream& out, const FilmBytes& film, const plan::PlanValues& values,
                      const std::string& indent) {
  const char32_t dot = values.separator;
  out << label(indent, "Span:") << seconds(film.spanSeconds, dot) << " s";
  if (film.creditsSeconds > 0) {
    out << ", of them " << seconds(film.creditsSeconds, dot) << " s of credits at "
        << values.creditsKbps << " Kbps (" << film.creditsVideo.str() << " bytes of video)";
  }
  out << "\n"
      << label(indent, "Streams kept:") << film.streams.str()
      << " bytes (audio and subtitles: their packets where counted, else their bitrate over the "
         "span)\n"
      << label(indent, "Container:") << film.container.str() << " bytes\n"
      << label(indent, "Main video:") << film.mainVideo.str() << " bytes over "
      << seconds(film.mainSeconds(), dot) << " s\n";
}

}  // namespace

// The rate comes from the limit and the buffer from its ceiling: 8000 and 6000 give "-maxrate
// 8000k -bufsize 6000k". The k stands for thousands of bits, so both must already be in kilobits.
std::string encoderLimitText(const plan::PlayerLimit& limit) {
  return "-maxrate " + std::to_string(limit.maxrateKbps) + "k -bufsize " +
         std::to_string(limit.ceiling.bufferKbit) + "k";
}

void explainBytePlan(std::ostream& out, std::span<const plan::PlanFilm> films,
                     const plan::DiscPlan& plan, const plan::PlanValues& values) {
  const BytePlan& bytes = *plan.bytes;
  const char32_t dot = values.separator;
  // A single film gets no heading or indent, and no planned size of its own, since the size row
  // further down already covers it.
  const bool one = bytes.films.size() == 1;
  for (std::size_t i = 0; i < bytes.films.size(); ++i) {
    if (!one) out << "Film " << i + 1 << ":           " << oneLine(films[i].read.path) << "\n";
    explainFilmBytes(out, bytes.films[i], values, one ? "" : "  ");
    if (!one) out << label("  ", "Planned size:") << bytes.films[i].total().str() << " bytes\n";
  }
  out << "Disc:             " << bytes.discBytes.str() << " bytes (";
  // A sector count above zero wins over the megabytes, so the row names the unit the disc's size
  // was given in.
  if (values.discSectors > 0) {
    out << values.discSectors << " sectors of 2048 bytes)\n";
  } else {
    out << values.discMegabytes << " MB of 1 MiB)\n";
  }
  // The constant is per thousand, so a tenth of it is per cent: 5 prints as 0.5. Converting to
  // Wide before dividing keeps that tenth.
  out << "Margin:           " << bytes.marginBytes.str() << " bytes ("
      << fixed(Wide(plan::kRateControlMarginPerThousand) / 10, 1, dot)
      << " % of the disc, for the encoder's rate control)\n";
  // Plain files have no such row, though the JSON writes the same counts whatever the format.
  // Formats other than Blu-ray get the IFO and BUP wording, so a new format needs a case here.
  if (values.discFormat != plan::DiscFormat::Files) {
    const plan::DiscOwnBytes& own = bytes.discOwn;
    out << "Disc's own:       " << own.total().str() << " bytes ("
        << plan::nameOf(values.discFormat) << ": " << own.authoring.str()
        << (values.discFormat == plan::DiscFormat::BluRay ? " of BDMV files, "
                                                          : " of IFO and BUP files, ")
        << own.filesystem.str() << " of the image's filesystem, " << own.sectorRounding.str()
        << " of the files' last sectors, at most)\n";
  }
  // Both values.container and plan.container are dereferenced here, so a plan without a container
  // must not reach this function.
  out << "To fill:          " << bytes.targetBytes().str() << " bytes\n"
      << "Overhead:         " << plan::nameOf(*values.container) << ", "
      << plan.container->overheadKbps << " Kbps of its own bytes over the span\n";
  // Zero or less means that no video bitrate fits beside the other bytes; the row says so in place
  // of a meaningless figure.
  if (bytes.fillKbps > 0) {
    out << "Fills the disc:   " << kbps(bytes.fillKbps, dot)
        << " Kbps of video over the main parts\n";
  } else {
    out << "Fills the disc:   no video bitrate: the other bytes alone take more than the disc\n";
  }
  if (bytes.limit) {
    const plan::PlayerLimit& limit = *bytes.limit;
    out << "Players:          " << limit.ceiling.format << " reads " << limit.ceiling.multiplexKbps
        << " kbit/s of multiplex and " << limit.ceiling.videoKbps << " Kbps of video: the video "
        << "peaks at " << limit.maxrateKbps << " Kbps"
        << (limit.byMultiplex ? ", where the other streams and the packets leave room" : "") << "\n"
        << "Encoder:          " << encoderLimitText(limit) << "\n";
  }
  out << "Video bitrate:    " << plan.result.text << " Kbps";
  // A set roomKbps means the players' limit, not the disc, decided the bitrate. This case is
  // tested first, so a plan that is both held and below the least is described as held.
  if (bytes.limit && bytes.limit->roomKbps) {
    out << " (held to what " << bytes.limit->ceiling.format << " players read; the disc has room "
        << "for " << numberText(*bytes.limit->roomKbps, dot) << " Kbps)";
  } else if (plan.belowTheLeast) {
    out << " (below the least taken, " << values.minVideoKbps << " Kbps)";
  }
  out << "\n"
      << "Average video:    " << kbps(bytes.averageKbps, dot)
      << " Kbps over the whole span, the credits included";
  if (bytes.creditsRatio) {
    out << "; the credits at " << fixed(wideOf(*bytes.creditsRatio), 4, dot)
        << " of the main part's";
  }
  out << "\n";
  // Here plan.size is the size at the least bitrate taken. With 4800 bytes against a target of
  // 4500 and 100 of the disc's own, the row reports 200 bytes too many.
  if (plan.belowTheLeast) {
    out << "Planned size:     " << plan.size.bytes.str() << " bytes at " << values.minVideoKbps
        << " Kbps, " << (plan.size.bytes - bytes.targetBytes() - bytes.discOwn.total()).str()
        << " bytes more than the plan fills\n";
    // The spare bytes and the advice for encoding by hand describe a plan that goes ahead, so they
    // are skipped.
    return;
  }
  explainPlannedSize(out, plan.size, false, dot);
  out << "The disc:         " << plan.size.discBytes.str() << " bytes, "
      << (plan.size.discBytes - plan.size.bytes).str() << " of them spare\n";
  // Measured: docs/notes/x264-miss.md.
  out << "By hand:          the encoder can miss the bitrate it is given by more than the margin\n"
         "                  (x264 by 0.1 to 1.4 % on films of 10 to 20 minutes, by -17 to +14 %\n"
         "                  on films of under 3), so the files can run over the disc: after the\n"
         "                  first encode, --check FILE gives the bitrate that corrects the miss\n"
         "                  (orvelane-encode corrects it itself)\n";
}

// Starts with a comma and leaves the enclosing object open: the caller must have written a member
// before it and must close the object after it.
void jsonBytePlan(std::ostream& out, std::span<const plan::PlanFilm> films,
                  const plan::DiscPlan& plan) {
  const BytePlan& bytes = *plan.bytes;
  const plan::DiscOwnBytes& own = bytes.discOwn;
  out << ",\"discBytes\":" << jsonInteger(bytes.discBytes)
      << ",\"marginBytes\":" << jsonInteger(bytes.marginBytes)
      << ",\"discOwnBytes\":{\"format\":" << jsonString(plan::nameOf(bytes.discFormat))
      << ",\"authoringBytes\":" << jsonInteger(own.authoring)
      << ",\"filesystemBytes\":" << jsonInteger(own.filesystem)
      << ",\"sectorRoundingBytes\":" << jsonInteger(own.sectorRounding)
      << ",\"totalBytes\":" << jsonInteger(own.total()) << "}"
      << ",\"targetBytes\":" << jsonInteger(bytes.targetBytes()) << ",\"filmBytes\":[";
  for (std::size_t i = 0; i < bytes.films.size(); ++i) {
    const FilmBytes& film = bytes.films[i];
    // A film with an empty path is written as null, so a reader can tell it from one with a file.
    // The comma goes before each entry but the first, which keeps an empty list valid.
    out << (i > 0 ? "," : "")
        << "{\"file\":" << (films[i].read.path.empty() ? "null" : jsonString(films[i].read.path))
        << ",\"spanSeconds\":" << seconds(film.spanSeconds)
        << ",\"creditsSeconds\":" << seconds(film.creditsSeconds)
        << ",\"mainVideoBytes\":" << jsonInteger(film.mainVideo)
        << ",\"creditsVideoBytes\":" << jsonInteger(film.creditsVideo)
        << ",\"streamBytes\":" << jsonInteger(film.streams)
        << ",\"containerBytes\":" << jsonInteger(film.container)
        << ",\"plannedBytes\":" << jsonInteger(film.total()) << "}";
  }
  out << "],\"fillKbps\":" << kbps(bytes.fillKbps)
      << ",\"averageKbps\":" << kbps(bytes.averageKbps);
  // Without a ratio the member is left out, not written as null, so readers must test for its
  // presence.
  if (bytes.creditsRatio) out << ",\"creditsRatio\":" << fixed(wideOf(*bytes.creditsRatio), 6);
  if (bytes.limit) {
    const plan::PlayerLimit& limit = *bytes.limit;
    out << ",\"playerLimit\":{\"format\":" << jsonString(limit.ceiling.format)
        << ",\"multiplexKbps\":" << limit.ceiling.multiplexKbps
        << ",\"videoKbps\":" << limit.ceiling.videoKbps << ",\"maxrateKbps\":" << limit.maxrateKbps
        << ",\"bufsizeKbit\":" << limit.ceiling.bufferKbit
        << ",\"byMultiplex\":" << (limit.byMultiplex ? "true" : "false")
        << ",\"held\":" << (limit.roomKbps ? "true" : "false");
    // Present exactly when "held" is true, since both depend on the same optional.
    if (limit.roomKbps) out << ",\"roomKbps\":" << numberText(*limit.roomKbps, U'.');
    out << "}";
  }
  out << ",\"fits\":" << (plan.fits() ? "true" : "false");
  // Below the least bitrate, the size is compared with the target plus the disc's own bytes, as in
  // the text; otherwise with the whole disc. A size of 4800 gives 200 against 4500 + 100, but 100
  // against a disc of 4700.
  if (!plan.fits()) {
    out << ",\"shortfallBytes\":"
        << jsonInteger(plan.size.bytes - (plan.belowTheLeast
                                              ? bytes.targetBytes() + bytes.discOwn.total()
                                              : plan.size.discBytes));
  }
}

}  // namespace orvelane::calc
