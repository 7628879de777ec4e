// SPDX-License-Identifier: MIT
#include "encode_check.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "orvelane/result_text.h"
#include "output_text.h"
#include "report_parts.h"

namespace orvelane::calc {

namespace {

// A share of the disc, in per cent to two decimals.
std::string percentText(const Int128& part, const Int128& whole, char32_t separator) {
  if (whole == 0) return "-";
  return fixed(Wide(part) * 100 / Wide(whole), 2, separator);
}

Result resultOf(const Extended& kbps, bool integer, char32_t separator) {
  const Extended shown = integer ? Extended(floor(kbps)) : kbps;
  return {shown, resultText(binaryValue(shown), separator)};
}

}  // namespace

std::variant<std::vector<EncodedFile>, std::string> encodedFiles(
    const std::vector<std::string>& paths) {
  std::vector<EncodedFile> files;
  for (const std::string& path : paths) {
    std::error_code error;
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    // Said alike on every system, as the film reader says it.
    if (status.type() == std::filesystem::file_type::not_found)
      return oneLine(path) + ": No such file or directory";
    if (error) return oneLine(path) + ": " + error.message();
    if (!std::filesystem::is_regular_file(status))
      return oneLine(path) + ": not a file that an encode wrote";
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (error) return oneLine(path) + ": " + error.message();
    files.push_back({path, Int128(bytes)});
  }
  return files;
}

EncodeCheck checkEncode(std::vector<EncodedFile> files, std::int64_t discMegabytes,
                        const DiscPlan* plan, const PlanValues& values) {
  EncodeCheck check;
  check.files = std::move(files);
  for (const EncodedFile& file : check.files)
    check.bytes += file.bytes;
  check.discBytes = Int128(discMegabytes) * kBytesPerMegabyte;
  if (plan == nullptr) return check;
  EncodeCheck::SecondEncode second{plan->result, plan->size.bytes - plan->otherBytes,
                                   check.bytes - plan->otherBytes, std::nullopt};
  if (second.writtenVideoBytes > 0 && second.plannedVideoBytes > 0) {
    const Extended kbps = plan->result.kbps * toExtended(second.plannedVideoBytes) /
                          toExtended(second.writtenVideoBytes);
    second.kbps = resultOf(kbps, values.integer, values.separator);
  }
  check.second = second;
  return check;
}

std::string checkText(const EncodeCheck& check, char32_t separator) {
  std::ostringstream out;
  for (const EncodedFile& file : check.files)
    out << "File:             " << oneLine(file.path) << ", " << file.bytes.str() << " bytes\n";
  out << "Files:            " << check.bytes.str() << " bytes\n"
      << "Disc:             " << check.discBytes.str() << " bytes\n";
  if (check.over()) {
    out << "Over by:          " << (check.bytes - check.discBytes).str()
        << " bytes = " << percentText(check.bytes - check.discBytes, check.discBytes, separator)
        << " % of the disc\n";
  } else {
    out << "Spare:            " << (check.discBytes - check.bytes).str() << " bytes\n";
  }
  if (check.second) {
    const EncodeCheck::SecondEncode& second = *check.second;
    out << "Video written:    " << second.writtenVideoBytes.str() << " bytes at "
        << second.first.text << " Kbps; the plan gave it " << second.plannedVideoBytes.str()
        << " bytes\n";
    if (second.kbps) {
      out << "Second encode:    " << second.kbps->text << " Kbps\n";
    } else {
      out << "Second encode:    none: the files hold no video beyond the plan's audio, credits "
             "and overhead\n";
    }
  }
  return out.str();
}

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
  if (check.over()) {
    out << ",\"overBytes\":" << jsonInteger(check.bytes - check.discBytes)
        << ",\"overPercentOfDisc\":"
        << percentText(check.bytes - check.discBytes, check.discBytes, U'.');
  } else {
    out << ",\"spareBytes\":" << jsonInteger(check.discBytes - check.bytes);
  }
  if (check.second) {
    const EncodeCheck::SecondEncode& second = *check.second;
    out << ",\"firstEncodeKbps\":" << numberText(second.first.kbps, U'.')
        << ",\"plannedVideoBytes\":" << jsonInteger(second.plannedVideoBytes)
        << ",\"writtenVideoBytes\":" << jsonInteger(second.writtenVideoBytes);
    if (second.kbps) {
      out << ",\"secondEncode\":" << jsonString(second.kbps->text)
          << ",\"secondEncodeKbps\":" << numberText(second.kbps->kbps, U'.');
    }
  }
  out << "}\n";
  return out.str();
}

std::string overTheDisc(const EncodeCheck& check) {
  return "the files run over the disc by " + (check.bytes - check.discBytes).str() + " bytes (" +
         percentText(check.bytes - check.discBytes, check.discBytes, U'.') + " % of it)";
}

}  // namespace orvelane::calc
