// SPDX-License-Identifier: MIT
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "orvelane/encoder/disc_authoring.h"
#include "orvelane/plan/disc_filesystem.h"

namespace orvelane::encoder {

namespace {

// A number of ffmetadata's: digits alone, none of sscanf's leniency.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so the end check refuses "12x". Empty
  // text and a number too large for 64 bits come back as errors. It does accept a leading minus,
  // hence the check for a value below 0.
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Escapes what would break a double-quoted attribute. It goes through the text once, so the
// ampersands it adds are not escaped again.
std::string xmlText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// A DVD title holds at most 99 chapters. The one at 0 counts among them, so 98 are left for the
// film's own.
constexpr std::size_t kMostChapters = 99;

// "1:02:03.250", to the millisecond.
std::string clockOf(std::int64_t milliseconds) {
  // 32 characters hold even the largest 64-bit count: 13 digits of hours and 10 characters after
  // them. 3723250 gives 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 250 milliseconds.
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld",
                static_cast<long long>(milliseconds / 3'600'000),
                static_cast<long long>(milliseconds / 60'000 % 60),
                static_cast<long long>(milliseconds / 1000 % 60),
                static_cast<long long>(milliseconds % 1000));
  return text;
}

// Each chapter's start, in milliseconds, as ffmetadata gives it in its time base.
std::set<std::int64_t> chapterStarts(std::string_view ffmetadata) {
  // A set, so the starts come out in rising order and two chapters that start on the same
  // millisecond become one.
  std::set<std::int64_t> starts;
  std::istringstream lines{std::string(ffmetadata)};
  bool inChapter = false;
  plan::Rational base(1, 1000);
  std::optional<plan::Rational> start;
  // Stores the chapter just read and sets its fields back for the next. The start is converted
  // only here, so TIMEBASE may stand before or after START: START=180000 in 1/90000 gives 2000 ms.
  // A chapter without a readable START adds nothing.
  const auto close = [&]() {
    if (inChapter && start)
      starts.insert(static_cast<std::int64_t>(plan::floorOf(*start * base * 1000)));
    start.reset();
    base = plan::Rational(1, 1000);
  };
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("[")) {
      close();
      // Another section, such as [STREAM], ends the chapter too, and its keys are passed over
      // until the next [CHAPTER].
      inChapter = line == "[CHAPTER]";
    } else if (inChapter && line.starts_with("TIMEBASE=")) {
      const std::string_view text = std::string_view(line).substr(9);
      // Without a slash, substr takes the whole text as the numerator and the denominator stays
      // empty, so the base remains 1/1000.
      const auto slash = text.find('/');
      const auto numerator = wholeNumber(text.substr(0, slash));
      const auto denominator =
          slash == std::string_view::npos ? std::nullopt : wholeNumber(text.substr(slash + 1));
      if (numerator && denominator && *numerator > 0 && *denominator > 0)
        base = plan::Rational(*numerator, *denominator);
    } else if (inChapter && line.starts_with("START=")) {
      if (const auto value = wholeNumber(std::string_view(line).substr(6)))
        start = plan::Rational(*value);
    }
  }
  // No header follows the last chapter, so it is stored here.
  close();
  return starts;
}

}  // namespace

std::string chapterList(std::string_view ffmetadata, const plan::Rational& seconds) {
  const std::set<std::int64_t> starts = chapterStarts(ffmetadata);
  const auto span = static_cast<std::int64_t>(plan::floorOf(seconds * 1000));
  // The first chapter starts the title; one that starts within its last second would be empty.
  std::string list = "0";
  std::size_t chapters = 1;
  for (const std::int64_t start : starts) {
    // The list already opens with 0, so a start there would be a duplicate. In a film of 60
    // seconds the span is 60000: a start at 58999 is kept, one at 59000 is dropped.
    if (start <= 0 || start >= span - 1000 || chapters == kMostChapters) continue;
    list += "," + clockOf(start);
    ++chapters;
  }
  // A lone opening chapter means the film gave no usable marks, so chapters at fixed steps take
  // their place.
  return chapters > 1 ? list : plan::fiveMinuteChapterList(seconds);
}

std::string dvdauthorXml(std::span<const DvdTitleFile> titles, bool pal) {
  const std::string video = std::string("<video format=\"") + (pal ? "pal" : "ntsc") + "\"/>";
  // Only the video manager jumps to a title in another title set: each title calls its menu, a
  // chain without pictures, with the next title's number in g0.
  std::string next;
  // With three titles this gives a test for 2 and one for 3. Title 1 needs none: the menu ends in
  // "jump title 1", which also catches any other value in g0.
  for (std::size_t i = 2; i <= titles.size(); ++i)
    next += "if (g0 eq " + std::to_string(i) + ") jump title " + std::to_string(i) + "; ";
  std::string xml = "<dvdauthor>\n  <vmgm>\n    <fpc>jump title 1;</fpc>\n    <menus>\n      " +
                    video + "\n      <pgc entry=\"title\"><pre>" + next +
                    "jump title 1;</pre></pgc>\n    </menus>\n  </vmgm>\n";
  for (std::size_t i = 0; i < titles.size(); ++i) {
    xml += "  <titleset>\n    <titles>\n      " + video + "\n      <pgc>\n        <vob file=\"" +
           xmlText(titles[i].vob) + "\" chapters=\"" + titles[i].chapters + "\"/>\n";
    // The index counts from 0 and dvdauthor's titles from 1, so the title after index i is i + 2:
    // the first one sets g0 to 2. The last title gets no post command, so playback ends with it.
    if (i + 1 < titles.size()) {
      xml +=
          "        <post>g0 = " + std::to_string(i + 2) + "; call vmgm menu entry title;</post>\n";
    }
    xml += "      </pgc>\n    </titles>\n  </titleset>\n";
  }
  return xml + "</dvdauthor>\n";
}

std::vector<std::string> dvdauthorWarnings(std::span<const std::string> lines) {
  // Its status lines are redrawn in place, so a warning may follow one on the same line.
  std::vector<std::string> order;
  // The map counts the repeats but sorts by text; the vector beside it keeps the order in which
  // the warnings first came.
  std::map<std::string, int> counts;
  for (const std::string& line : lines) {
    const auto at = line.find("WARN:");
    if (at == std::string::npos) continue;
    std::string warning = line.substr(at + 5);
    // A warning of spaces alone finds no other character, and erasing up to npos then leaves it
    // empty.
    warning.erase(0, warning.find_first_not_of(' '));
    while (!warning.empty() && (warning.back() == ' ' || warning.back() == '\r'))
      warning.pop_back();
    // The count is compared before it is raised, so only a warning's first appearance enters the
    // order.
    if (counts[warning]++ == 0) order.push_back(warning);
  }
  std::vector<std::string> said;
  for (const std::string& warning : order) {
    const int count = counts[warning];
    said.push_back("dvdauthor: " + warning +
                   (count > 1 ? " (" + std::to_string(count) + " times)" : std::string()));
  }
  return said;
}

}  // namespace orvelane::encoder
