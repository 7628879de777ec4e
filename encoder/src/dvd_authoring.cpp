// SPDX-License-Identifier: MIT
#include <map>

#include "orvelane/encoder/disc_authoring.h"

namespace orvelane::encoder {

namespace {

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

}  // namespace

std::string dvdauthorXml(std::span<const DvdTitleFile> titles, bool pal) {
  const std::string video = std::string("<video format=\"") + (pal ? "pal" : "ntsc") + "\"/>";
  // Only the video manager jumps to a title in another title set: each title calls its menu, a
  // chain without pictures, with the next title's number in g0.
  std::string next;
  for (std::size_t i = 2; i <= titles.size(); ++i)
    next += "if (g0 eq " + std::to_string(i) + ") jump title " + std::to_string(i) + "; ";
  std::string xml = "<dvdauthor>\n  <vmgm>\n    <fpc>jump title 1;</fpc>\n    <menus>\n      " +
                    video + "\n      <pgc entry=\"title\"><pre>" + next +
                    "jump title 1;</pre></pgc>\n    </menus>\n  </vmgm>\n";
  for (std::size_t i = 0; i < titles.size(); ++i) {
    xml += "  <titleset>\n    <titles>\n      " + video + "\n      <pgc>\n        <vob file=\"" +
           xmlText(titles[i].vob) + "\" chapters=\"" + titles[i].chapters + "\"/>\n";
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
  std::map<std::string, int> counts;
  for (const std::string& line : lines) {
    const auto at = line.find("WARN:");
    if (at == std::string::npos) continue;
    std::string warning = line.substr(at + 5);
    warning.erase(0, warning.find_first_not_of(' '));
    while (!warning.empty() && (warning.back() == ' ' || warning.back() == '\r'))
      warning.pop_back();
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
