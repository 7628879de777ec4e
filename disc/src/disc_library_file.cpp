// SPDX-License-Identifier: MIT
#include "orvelane/disc/bdmv_files.h"

// The disc library's metadata, in the elements libbluray's reader (meta_parse.c) takes: the
// disc's name and a table of contents of the titles' names.
namespace orvelane::disc {
namespace {

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string discLibraryFile(const std::string& discName, const std::vector<std::string>& titles) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<disclib xmlns=\"urn:BDA:bdmv;disclib\" xmlns:di=\"urn:BDA:bdmv;discinfo\">\n"
      "  <di:discinfo>\n"
      "    <di:title>\n"
      "      <di:name>" +
      escaped(discName) +
      "</di:name>\n"
      "    </di:title>\n"
      "    <di:tableOfContents>\n";
  for (std::size_t i = 0; i < titles.size(); ++i) {
    xml += "      <di:titleName titleNumber=\"" + std::to_string(i + 1) + "\">" +
           escaped(titles[i]) + "</di:titleName>\n";
  }
  xml +=
      "    </di:tableOfContents>\n"
      "  </di:discinfo>\n"
      "</disclib>\n";
  return xml;
}

}  // namespace orvelane::disc
