// SPDX-License-Identifier: MIT
#include "check_report.h"

#include <sstream>

#include "orvelane/report/output_text.h"
#include "orvelane/report/report_parts.h"

namespace orvelane::calc {

using namespace report;

using plan::EncodeCheck;
using plan::EncodedFile;

namespace {

// A share of the disc, in per cent to two decimals.
std::string percentText(const Int128& part, const Int128& whole, char32_t separator) {
  if (whole == 0) return "-";
  return fixed(plan::percentOf(part, whole), 2, separator);
}

std::string kbpsText(const plan::Rational& kbps, char32_t separator) {
  return fixed(plan::wideOf(kbps), 2, separator);
}

// What to ask each file's encoder for: the fill, where the ask is unknown; else the fill scaled
// by how far the encoder missed what it was asked.
void askLines(std::ostream& out, const EncodeCheck& check, char32_t separator) {
  // Both check.second and its kbps must be set; checkText calls this only after testing them.
  const EncodeCheck::SecondEncode& second = *check.second;
  const bool one = check.files.size() == 1;
  // Both lengths bound the loop, so a file without a measured bitrate gets no row and neither list
  // is read past its end.
  for (std::size_t i = 0; i < check.files.size() && i < second.writtenKbps.size(); ++i) {
    const std::string where = one ? "" : " for " + oneLine(check.files[i].path);
    const auto& asked = check.files[i].askedKbps;
    // askKbps may be shorter than the files or hold gaps, and either means no correction. Where
    // there is one, the asked bitrate is dereferenced below without a test, so a correction must
    // come with a known asked bitrate.
    const bool corrected = i < second.askKbps.size() && second.askKbps[i];
    out << "Second encode:    " << (corrected ? second.askKbps[i]->text : second.kbps->text)
        << " Kbps" << where;
    if (corrected) {
      out << " (asked for " << *asked << " Kbps, it wrote "
          << kbpsText(second.writtenKbps[i], separator) << ")";
    } else if (asked) {
      // The asked bitrate is known but gave no correction, so the row offers the plain fill. The
      // last case, with nothing known, does the same and points to --asked.
      out << " (asked for " << *asked
          << " Kbps, too far from it to tell the encoder's own miss: check again after)";
    } else {
      out << " (what it was asked for unknown: --asked corrects its miss)";
    }
    out << "\n";
  }
}

}  // namespace

// Writes the totals first, then over or spare, then the advice for a second encode where the check
// has one. Fixed labels keep the values in one column.
std::string checkText(const EncodeCheck& check, char32_t separator) {
  std::ostringstream out;
  for (const EncodedFile& file : check.files)
    out << "File:             " << oneLine(file.path) << ", " << file.bytes.str() << " bytes\n";
  out << "Files:            " << check.bytes.str() << " bytes\n"
      << "Disc:             " << check.discBytes.str() << " bytes\n";
  // The branch decides which way to subtract, so the number shown is not negative: files of 1050
  // bytes on a disc of 1000 are over by 50, which is 5.00 % of the disc.
  if (check.over()) {
    out << "Over by:          " << (check.bytes - check.discBytes).str()
        << " bytes = " << percentText(check.bytes - check.discBytes, check.discBytes, separator)
        << " % of the disc\n";
  } else {
    out << "Spare:            " << (check.discBytes - check.bytes).str() << " bytes\n";
  }
  // Without this part, the report ends after the comparison with the disc.
  if (check.second) {
    const EncodeCheck::SecondEncode& second = *check.second;
    for (std::size_t i = 0; i < second.writtenKbps.size(); ++i) {
      out << "Video written:    " << kbpsText(second.writtenKbps[i], separator) << " Kbps in "
          << oneLine(check.files[i].path) << "\n";
    }
    out << "Beside the video: " << second.otherBytes.str()
        << " bytes of other streams and the container's own\n"
        << "To fill:          " << second.targetBytes.str() << " bytes\n";
    // No bitrate here means the other streams and the container already overfill the disc, so a
    // new video encode can't help and no rows of advice follow.
    if (second.kbps) {
      out << "Fills the disc:   " << second.kbps->text << " Kbps";
      if (second.heldToKbps) out << " (held to what the players read)";
      out << "\n";
      askLines(out, check, separator);
    } else {
      out << "Second encode:    none: the files' other streams and the container's bytes alone "
             "take more than the disc\n";
    }
  }
  return out.str();
}

// Writes a whole object with a final newline, unlike a plan's byte members, which go inside
// another object. Its numbers use a point whatever separator the user chose.
std::string checkJson(const EncodeCheck& check) {
  std::ostringstream out;
  out << "{\"files\":[";
  for (std::size_t i = 0; i < check.files.size(); ++i) {
    out << (i > 0 ? "," : "") << "{\"file\":" << jsonString(check.files[i].path)
        << ",\"bytes\":" << jsonInteger(check.files[i].bytes) << "}";
  }
  out << "],\"filesBytes\":" << jsonInteger(check.bytes)
      << ",\"discBytes\":" << jsonInteger(check.discBytes)
      << ",\"fits\":" << (check.over() ? "false" : "true");
  // Exactly one of overBytes and spareBytes is written, in step with "fits", so a reader needn't
  // interpret a sign.
  if (check.over()) {
    out << ",\"overBytes\":" << jsonInteger(check.bytes - check.discBytes)
        << ",\"overPercentOfDisc\":"
        << percentText(check.bytes - check.discBytes, check.discBytes, U'.');
  } else {
    out << ",\"spareBytes\":" << jsonInteger(check.discBytes - check.bytes);
  }
  // These members are missing altogether when the check has no second encode to suggest.
  if (check.second) {
    const EncodeCheck::SecondEncode& second = *check.second;
    out << ",\"writtenVideoKbps\":[";
    for (std::size_t i = 0; i < second.writtenKbps.size(); ++i)
      out << (i > 0 ? "," : "") << kbpsText(second.writtenKbps[i], U'.');
    out << "],\"writtenVideoBytes\":" << jsonInteger(second.writtenVideoBytes)
        << ",\"otherBytes\":" << jsonInteger(second.otherBytes)
        << ",\"targetBytes\":" << jsonInteger(second.targetBytes);
    // Written only where the players' limit held the bitrate down, so its presence is itself the
    // sign.
    if (second.heldToKbps) out << ",\"heldToKbps\":" << *second.heldToKbps;
    if (second.kbps) {
      out << ",\"secondEncode\":" << jsonString(second.kbps->text)
          << ",\"secondEncodeKbps\":" << numberText(second.kbps->kbps, U'.') << ",\"askKbps\":[";
      // One entry for each written bitrate, with null where no correction exists, so the positions
      // match writtenVideoKbps above.
      for (std::size_t i = 0; i < second.writtenKbps.size(); ++i) {
        const bool corrected = i < second.askKbps.size() && second.askKbps[i];
        out << (i > 0 ? "," : "")
            << (corrected ? numberText(second.askKbps[i]->kbps, U'.') : std::string("null"));
      }
      out << "]";
    }
  }
  out << "}\n";
  return out.str();
}

// Meant for a check that is over; otherwise the difference would not be an excess. runCheck tests
// that first and puts this text on its error line.
std::string overTheDisc(const EncodeCheck& check) {
  return "the files run over the disc by " + (check.bytes - check.discBytes).str() + " bytes (" +
         percentText(check.bytes - check.discBytes, check.discBytes, U'.') + " % of it)";
}

}  // namespace orvelane::calc
