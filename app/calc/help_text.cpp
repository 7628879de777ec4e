// SPDX-License-Identifier: MIT
#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "help_text.h"
#include "orvelane/plan/byte_plan.h"
#include "orvelane/plan/container_overhead.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/presets.h"
#include "orvelane/program/recordable_media.h"
#include "orvelane/running_time.h"

namespace orvelane::calc {

namespace {

// An option's description starts in this column and runs this wide.
constexpr std::size_t kDescriptionColumn = 29;
constexpr std::size_t kDescriptionWidth = 58;

// "a, b or c"
std::string listOf(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? " or " : ", ";
    list += items[i];
  }
  return list;
}

// The option, and its description wrapped at word breaks.
std::string option(std::string_view name, std::string_view description) {
  std::string text = "  " + std::string(name);
  text.resize(kDescriptionColumn, ' ');
  std::size_t lineLength = 0;
  std::istringstream words{std::string(description)};
  for (std::string word; words >> word;) {
    if (lineLength > 0 && lineLength + 1 + word.size() > kDescriptionWidth) {
      text += "\n" + std::string(kDescriptionColumn, ' ');
      lineLength = 0;
    } else if (lineLength > 0) {
      text += ' ';
      ++lineLength;
    }
    text += word;
    lineLength += word.size();
  }
  return text + "\n";
}

// The containers, and those whose video is held to a disc format's ceiling, lowest first.
std::string containerText() {
  std::vector<std::string> names;
  std::vector<std::pair<plan::Container, plan::FormatCeiling>> held;
  for (const plan::Container container : plan::containers()) {
    names.emplace_back(plan::nameOf(container));
    if (const auto ceiling = plan::ceilingOf(container)) held.emplace_back(container, *ceiling);
  }
  std::ranges::sort(held, {}, [](const auto& one) { return one.second.videoKbps; });
  std::vector<std::string> heldNames, formats, rates;
  for (const auto& [container, ceiling] : held) {
    heldNames.emplace_back(plan::nameOf(container));
    formats.emplace_back(ceiling.format);
    rates.push_back(std::to_string(ceiling.videoKbps));
  }
  return "plan in bytes for this container, instead of --overhead: the disc's every byte, the "
         "films' exact span, each kept stream's bytes, the container's own, the credits over "
         "their length, less a margin of " +
         std::to_string(plan::kRateControlMarginPerThousand / 10) + "." +
         std::to_string(plan::kRateControlMarginPerThousand % 10) +
         " % for the encoder: " + listOf(names) + "; with " + listOf(heldNames) +
         ", the video, with the other streams and the packets, is held to what " + listOf(formats) +
         " players read (" + listOf(rates) + " Kbps of video)";
}

}  // namespace

std::string helpText() {
  std::ostringstream out;
  out << "Usage: orvelane-calc [OPTION]... [FILM]...\n"
         "Prints the video bitrate (Kbps) at which to encode the main part of a film so that the\n"
         "whole film fills the disc. With a FILM, the running time and the audio bitrate are\n"
         "read from the film; --running-time and --audio win over what the film says. With\n"
         "several FILMs, they share the disc and the one bitrate: their running times are summed\n"
         "and their audio weighted by time.\n"
         "\n"
         "  --disc MB|NAME             disc capacity in MB (1 MB = 1 MiB of bytes, 8000 kbit of\n"
         "                             bitrate), or a disc name; required\n"
         "  --running-time DURATION    running time; required unless a FILM is given; one film\n"
         "                             only\n"
         "  --audio KBPS               audio bitrate; give it once per track, the tracks are\n"
         "                             summed (default: 0, or the film's audio); with several\n"
         "                             films, every film's\n"
         "  --map STREAMS              the streams kept on the disc, as ffmpeg's -map chooses "
         "them:\n"
         "                             a (every audio stream), a:N, s (every subtitle stream),\n"
         "                             s:N; may be given again (default: every audio stream, no\n"
         "                             subtitles); subtitles are measured as audio is\n"
         "  --credits-start DURATION   when the end credits begin; one film only\n"
         "  --credits-length DURATION  the last DURATION of each film are its credits\n"
         "  --credits-bitrate KBPS     video bitrate for the credits; goes with --credits-start\n"
         "                             or --credits-length (default: no credits segment)\n"
         "  --overhead KBPS            container overhead (default: 2)\n"
      << option("--container NAME", containerText())
      << option("--disc-format FORMAT",
                "files (the default), dvd-video (with --container vob), blu-ray (with m2ts) or "
                "data (with mkv, mp4, ts, m2ts): plan the disc's image, not only its files: the "
                "IFO and BUP files dvdauthor writes or the BDMV's files, the ISO 9660, Joliet and "
                "UDF structures, and each file rounded up to whole 2048-byte sectors")
      << "  --frame-rate RATE          the video's frames a second (25, 30000/1001, 29.97), for\n"
         "                             --container with a film given by --running-time and\n"
         "                             --audio, or instead of the films' own\n"
      << option("--audio-codec CODEC",
                "with --container, what the Nth kept audio track is made (given again for the "
                "next): ac3, aac or copy (default: copy; for vob, AC-3, MPEG audio, LPCM and DTS "
                "are copied and any other track is ac3); the plan counts it at its new bitrate")
      << option("--audio-bitrate KBPS",
                "the Nth encoded audio track's bitrate, given like --audio-codec (default: AC-3 "
                "192 for mono and stereo, 448 for more channels; AAC 64 a channel; vob takes AC-3 "
                "up to 448)")
      << "  --min-video KBPS           the least video bitrate taken; below it the films do not\n"
         "                             fit (default: 1)\n"
         "  --split                    plan the films onto as few discs as carry them, in their\n"
         "                             order, whole; a line per disc: its number, its bitrate\n"
         "                             and its films, separated by tabs\n"
         "  --check FILE...            weigh the encoded files against the disc: the bytes spare,\n"
         "                             or by how much they run over (status 1); with the films\n"
         "                             (given before --check, a file for each, in order) or the\n"
         "                             figures they were planned with, each file is read and the\n"
         "                             video bitrate given for a second encode that fills the "
         "disc;\n"
         "                             where x264's settings in a file say the bitrate it was\n"
         "                             asked for, the second encode's corrects its miss\n"
         "  --asked KBPS               with --check: the video bitrate the files were encoded\n"
         "                             at, where they do not say it themselves (MPEG-2)\n"
         "  --integer                  the result rounded down to a whole Kbps, also in the steps\n"
         "                             and the JSON\n"
         "  --explain                  show each step and the planned size of each film\n"
         "  --json                     print every step as JSON\n"
         "  --decimal-separator C      the result's decimal separator (default: .)\n"
         "  --as-typed                 give each value to its field as typed, cleaned the way the\n"
         "                             window cleans it, with the window's initial texts; a\n"
         "                             DURATION fills the seconds, minutes and hours fields from\n"
         "                             the right, each clamped: 5400 is 0:00:59, 90:00 is 0:59:00\n"
         "  -h, --help                 show this help and exit\n"
         "  -V, --version              show the version and exit\n"
         "\n"
         "DURATION is H:MM:SS, M:SS or S; the leading part may be any size (90:00 and 5400 are\n"
         "both 1:30:00), up to "
      << clockText(kLongestRunningSeconds)
      << ", the most the window's fields hold. Several films may\n"
         "run up to "
      << plan::kLongestPlanSeconds
      << " seconds together, the most whose arithmetic stays exact.\n"
         "\n"
         "Disc names:\n";
  for (const DiscPreset& preset : kDiscPresets) {
    const std::string_view name = preset.commandName;
    out << "  " << name << std::string(8 - name.size(), ' ') << preset.megabytes << " MB\n";
  }
  out << "\n"
         "Recordable media, by their 2048-byte sectors (their whole MiB without --container):\n";
  for (const program::RecordableMedium& medium : program::kRecordableMedia) {
    const std::string_view name = medium.commandName;
    const std::string sectors = std::to_string(medium.sectors);
    out << "  " << name << std::string(10 - name.size(), ' ')
        << std::string(8 - sectors.size(), ' ') << sectors << " sectors  " << medium.label << "\n";
  }
  out << "\n"
         "Exit status: 0 done; 1 the films do not fit on the disc (or, with --split, a film does\n"
         "not fit one disc alone; with --check, the files run over it), the calculation or a\n"
         "film failed, or stdout could not be written; 2 bad usage.\n";
  return out.str();
}

}  // namespace orvelane::calc
