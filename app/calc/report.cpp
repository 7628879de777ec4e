// SPDX-License-Identifier: MIT
#include "report.h"

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cstdio>
#include <sstream>

#include "orvelane/result_text.h"
#include "orvelane/utf8.h"

namespace orvelane::calc {

namespace {

using Wide = boost::multiprecision::cpp_bin_float_50;
constexpr std::int64_t kBytesPerKilobit = 125;
constexpr std::int64_t kBytesPerMegabyte = 1024 * 1024;
constexpr std::int64_t kLargestExactJsonInteger = std::int64_t{1} << 53;

// What the encoded film will weigh at the result: video at the result over the main part, the
// credits' video over the credits, audio and overhead over the whole running time.
struct PlannedSize {
  Wide bytes;
  Wide mebibytes;
  std::optional<Wide> percentOfDisc;  // none for a disc of 0 bytes
};

PlannedSize plannedSize(const BitrateInputs& in, const BitrateBreakdown<Extended>& b) {
  Wide kilobits = Wide(b.result) * b.mainDuration;
  if (b.creditsCounted) kilobits += Wide(in.creditsKbps) * b.creditsLength;
  kilobits += Wide(in.audioKbps + in.overheadKbps) * b.runningTime;
  PlannedSize size;
  size.bytes = floor(kilobits * kBytesPerKilobit);
  size.mebibytes = size.bytes / kBytesPerMegabyte;
  if (in.discMegabytes > 0) {
    size.percentOfDisc = size.bytes * 100 / (Wide(in.discMegabytes) * kBytesPerMegabyte);
  }
  return size;
}

std::string fixed(const Wide& value, int decimals, char32_t separator = U'.') {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(decimals);
  out << value;
  std::string text = out.str();
  if (const auto dot = text.find('.'); dot != std::string::npos && separator != U'.') {
    text.replace(dot, 1, utf8::encode(separator));
  }
  return text;
}

std::string clock(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// A time as its three fields show it, "h:m:s".
std::string timeText(const TEdit& hours, const TEdit& minutes, const TEdit& seconds) {
  std::string text = hours.text();
  text.append(":").append(minutes.text()).append(":").append(seconds.text());
  return text;
}

// A JSON number where a reader's double holds it exactly, a string otherwise.
std::string jsonInteger(const Int128& value) {
  const bool exact = value <= kLargestExactJsonInteger && value >= -kLargestExactJsonInteger;
  return exact ? value.str() : jsonString(value.str());
}

std::string numberText(const Extended& value, char32_t separator) {
  return resultText(binaryValue(value), separator);
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string wholeKbpsText(const BitrateBreakdown<Extended>& b) {
  return Int128(floor(b.result)).str();
}

std::string explainText(const TForm1& form, const BitrateInputs& in,
                        const BitrateBreakdown<Extended>& b, char32_t separator) {
  std::ostringstream out;
  out << "Running time:     " << clock(b.runningTime) << " = " << b.runningTime << " s\n"
      << "Credits start:    " << clock(b.creditsStart) << " = " << b.creditsStart << " s\n"
      << "Credits length:   " << b.creditsLength << " s\n";
  if (b.runningTime <= 0) {
    out << "No running time: the result is 0.\n";
  } else if (b.creditsCounted) {
    out << "Credits amount:   " << b.creditsAmount << " kbit (" << b.creditsLength << " s * "
        << in.creditsKbps << " Kbps + " << in.audioKbps << " Kbps + " << in.overheadKbps
        << " Kbps)\n"
        << "Credits size:     " << numberText(b.creditsSize, separator)
        << " MB (/ 8000), rounded to " << b.roundedCreditsSize << " MB\n";
  } else {
    out << "Credits:          not counted (they start at or after the end, or their bitrate is "
           "0)\n";
  }
  if (b.runningTime > 0) {
    out << "Remaining space:  " << b.remainingSpace << " MB (" << in.discMegabytes << " MB - "
        << b.roundedCreditsSize << " MB)\n"
        << "Main duration:    " << b.mainDuration << " s\n"
        << "Total bitrate:    " << numberText(b.total, separator) << " Kbps (" << b.remainingSpace
        << " MB * 8000 / " << b.mainDuration << " s), less " << in.audioKbps << " Kbps audio and "
        << in.overheadKbps << " Kbps overhead\n";
  }
  out << "Video bitrate:    " << form.vbrEdit.text() << " Kbps";
  if (b.raisedToZero) out << " (below 0, raised to 0: the disc is too small)";
  out << "\n";
  if (b.runningTime > 0) {
    const PlannedSize size = plannedSize(in, b);
    out << "Planned size:     " << Int128(size.bytes).str()
        << " bytes = " << fixed(size.mebibytes, 2, separator) << " MiB";
    if (size.percentOfDisc)
      out << " = " << fixed(*size.percentOfDisc, 2, separator) << " % of the disc";
    out << "\n";
    if (b.creditsCounted && in.audioKbps + in.overheadKbps > 0) {
      out << "                  (audio and overhead run through the credits too; the credits "
             "size above counts them once)\n";
    }
  }
  return out.str();
}

std::string jsonText(const TForm1& form, const BitrateInputs& in,
                     const BitrateBreakdown<Extended>& b) {
  std::ostringstream out;
  out << "{\"inputs\":{"
      << "\"discSize\":" << jsonString(form.diskSize.text())
      << ",\"audioBitrate\":" << jsonString(form.audioBitrate.text())
      << ",\"creditsBitrate\":" << jsonString(form.titlesBitrate.text())
      << ",\"overhead\":" << jsonString(form.overheadEdit.text())
      << ",\"runningTime\":" << jsonString(timeText(form.mHour, form.mMinute, form.mSecond))
      << ",\"creditsStart\":" << jsonString(timeText(form.tHour, form.tMinute, form.tSecond))
      << "},\"discBytes\":" << jsonInteger(Int128(in.discMegabytes) * kBytesPerMegabyte)
      << ",\"runningTimeSeconds\":" << b.runningTime
      << ",\"creditsStartSeconds\":" << b.creditsStart
      << ",\"creditsLengthSeconds\":" << b.creditsLength
      << ",\"creditsCounted\":" << (b.creditsCounted ? "true" : "false")
      << ",\"creditsAmountKbit\":" << jsonInteger(b.creditsAmount)
      << ",\"creditsSizeMB\":" << numberText(b.creditsSize, U'.')
      << ",\"roundedCreditsSizeMB\":" << jsonInteger(b.roundedCreditsSize)
      << ",\"remainingSpaceMB\":" << jsonInteger(b.remainingSpace)
      << ",\"mainDurationSeconds\":" << b.mainDuration
      << ",\"totalBitrateKbps\":" << numberText(b.total, U'.')
      << ",\"raisedToZero\":" << (b.raisedToZero ? "true" : "false");
  if (b.runningTime > 0) {
    const PlannedSize size = plannedSize(in, b);
    out << ",\"plannedBytes\":" << jsonInteger(Int128(size.bytes))
        << ",\"plannedMiB\":" << fixed(size.mebibytes, 2);
    if (size.percentOfDisc) out << ",\"plannedPercentOfDisc\":" << fixed(*size.percentOfDisc, 2);
  }
  out << ",\"result\":" << jsonString(form.vbrEdit.text())
      << ",\"resultKbps\":" << numberText(b.result, U'.') << "}\n";
  return out.str();
}

}  // namespace orvelane::calc
