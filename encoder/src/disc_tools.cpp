// SPDX-License-Identifier: MIT
#include <cctype>
#include <optional>
#include <string_view>

#include "orvelane/encoder/disc_authoring.h"
#include "orvelane/encoder/output_files.h"
#include "orvelane/encoder/process.h"
#include "orvelane/report/output_text.h"
#include "orvelane/report/report_parts.h"
#include "orvelane/utf8.h"

namespace orvelane::encoder {

namespace {

// Both views point at string literals, so a Tool can be copied freely.
struct Tool {
  std::string_view program;
  std::string_view package;  // Debian's
};

// A letter of another alphabet in ISO 9660's, for a volume label: Latin letters without their
// marks, and Cyrillic as ICAO Doc 9303 (machine readable travel documents, part 3) writes it.
// None: no letter (a sign, a space), which the label keeps as "_"; the soft sign is a letter
// written as nothing.
std::optional<std::string_view> inLatinLetters(char32_t character) {
  // first and last both belong to the run. The runs stop short of 0xD7 and 0xF7, the
  // multiplication and division signs, which are no letters and so fall through to nullopt.
  struct Run {
    char32_t first, last;
    std::string_view letters;
  };
  // Capitals and small letters alike; a run of one base letter's marked forms.
  static constexpr Run kLatin[] = {
      {0xC0, 0xC5, "A"},   {0xC6, 0xC6, "AE"},   {0xC7, 0xC7, "C"},    {0xC8, 0xCB, "E"},
      {0xCC, 0xCF, "I"},   {0xD0, 0xD0, "D"},    {0xD1, 0xD1, "N"},    {0xD2, 0xD6, "O"},
      {0xD8, 0xD8, "O"},   {0xD9, 0xDC, "U"},    {0xDD, 0xDD, "Y"},    {0xDE, 0xDE, "TH"},
      {0xDF, 0xDF, "SS"},  {0xE0, 0xE5, "A"},    {0xE6, 0xE6, "AE"},   {0xE7, 0xE7, "C"},
      {0xE8, 0xEB, "E"},   {0xEC, 0xEF, "I"},    {0xF0, 0xF0, "D"},    {0xF1, 0xF1, "N"},
      {0xF2, 0xF6, "O"},   {0xF8, 0xF8, "O"},    {0xF9, 0xFC, "U"},    {0xFD, 0xFD, "Y"},
      {0xFE, 0xFE, "TH"},  {0xFF, 0xFF, "Y"},    {0x100, 0x105, "A"},  {0x106, 0x10D, "C"},
      {0x10E, 0x111, "D"}, {0x112, 0x11B, "E"},  {0x11C, 0x123, "G"},  {0x124, 0x127, "H"},
      {0x128, 0x131, "I"}, {0x132, 0x133, "IJ"}, {0x134, 0x135, "J"},  {0x136, 0x138, "K"},
      {0x139, 0x142, "L"}, {0x143, 0x14B, "N"},  {0x14C, 0x151, "O"},  {0x152, 0x153, "OE"},
      {0x154, 0x159, "R"}, {0x15A, 0x161, "S"},  {0x162, 0x167, "T"},  {0x168, 0x173, "U"},
      {0x174, 0x175, "W"}, {0x176, 0x178, "Y"},  {0x179, 0x17E, "Z"},  {0x17F, 0x17F, "S"},
      {0x401, 0x401, "E"}, {0x451, 0x451, "E"},  {0x404, 0x404, "IE"}, {0x454, 0x454, "IE"},
      {0x406, 0x407, "I"}, {0x456, 0x457, "I"},  {0x490, 0x491, "G"}};
  // The runs do not overlap, so the first that holds the character is the one that does, and their
  // order does not matter.
  for (const Run& run : kLatin) {
    if (character >= run.first && character <= run.last) return run.letters;
  }
  // А to Я, and а to я in the same order.
  static constexpr std::string_view kCyrillic[] = {
      "A", "B", "V", "G", "D", "E",  "ZH", "Z",  "I",  "I",    "K",  "L", "M", "N", "O",  "P",
      "R", "S", "T", "U", "F", "KH", "TS", "CH", "SH", "SHCH", "IE", "Y", "",  "E", "IU", "IA"};
  // The offset from the alphabet's first letter is the index: U+0429 gives 0x429 - 0x410 = 25,
  // "SHCH". The table must keep its 32 entries in code point order, the empty one too, or the
  // letters after a gap shift. U+0401 and U+0451 lie outside both ranges and are found among the
  // runs above.
  if (character >= 0x410 && character <= 0x42F) return kCyrillic[character - 0x410];
  if (character >= 0x430 && character <= 0x44F) return kCyrillic[character - 0x430];
  return std::nullopt;
}

}  // namespace

// Fills in the paths of the authoring programs a format needs: genisoimage for a data disc,
// dvdauthor as well for a DVD-Video. The path of ffmpeg is not looked up here, and chapterMetadata
// does without it where it is empty.
std::variant<DiscTools, Stop> findDiscTools(plan::DiscFormat format) {
  DiscTools tools;
  // A Blu-ray's folder and image are written by Orvelane's own disc library.
  if (format == plan::DiscFormat::Files || format == plan::DiscFormat::BluRay) return tools;
  std::vector<Tool> wanted{{"genisoimage", "genisoimage"}};
  if (format == plan::DiscFormat::DvdVideo)
    wanted.insert(wanted.begin(), {"dvdauthor", "dvdauthor"});
  std::string missing, packages;
  for (const Tool& tool : wanted) {
    // The search goes on after a miss, so that one message names everything to install: "needs
    // dvdauthor and genisoimage", with both packages in the apt command.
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

// Builds a label of at most 32 characters, the length of ISO 9660's volume identifier, from A to
// Z, 0 to 9 and "_". "Été (2001)" becomes "ETE_2001": the space gives "_", the bracket after it
// adds no second one, and the "_" of the closing bracket is trimmed.
std::string volumeLabel(const std::string& name) {
  std::string label;
  const auto add = [&label](std::string_view letters) {
    for (const char letter : letters) {
      // The limit is tested letter by letter, as one character can give up to four: "SHCH" with
      // two places left adds "SH".
      if (label.size() == 32) return;
      label += letter;
    }
  };
  for (const char32_t character : utf8::decode(name)) {
    if (label.size() == 32) break;
    // The range test has to come first: isalnum takes an unsigned char, and a larger code point
    // cut down to one could pass for an ASCII letter.
    if (character < 0x80 && std::isalnum(static_cast<unsigned char>(character))) {
      add(std::string(1, static_cast<char>(std::toupper(static_cast<int>(character)))));
    } else if (const auto latin = inLatinLetters(character)) {
      // An empty text is still a match, so the soft sign adds nothing and does not reach the
      // branch that writes "_".
      add(*latin);
    } else if (!label.empty() && label.back() != '_') {
      // Reached when the label has a character and does not end in "_", so it neither starts with
      // one nor doubles it.
      add("_");
    }
  }
  while (!label.empty() && label.back() == '_')
    label.pop_back();
  return label.empty() ? "DISC" : label;
}

// Changes the films it is given: those at another rate than the first get the first's, and the
// text returned tells the user which. nullopt means that no film was changed.
std::optional<std::string> oneTvStandard(std::vector<plan::PlanFilm>& films) {
  if (films.empty()) return std::nullopt;
  const plan::Rational first = films.front().muxed.framesPerSecond;
  const auto standard = [](const plan::Rational& rate) {
    // Any rate but 25 is named NTSC, so the films are expected to come with one of the two DVD
    // rates.
    return rate == 25 ? std::string("PAL, 25") : std::string("NTSC, 29.97");
  };
  std::string others;
  for (plan::PlanFilm& film : films) {
    if (film.muxed.framesPerSecond == first) continue;
    // The text is made before the rate is overwritten, as it names the film's own standard.
    others += (others.empty() ? "" : ", ") + report::oneLine(film.read.path) + " (" +
              standard(film.muxed.framesPerSecond) + " frames a second)";
    // The rate stands in two places, the plan's and the facts read from the film, and both are set
    // so that later steps agree. The fraction stays exact: 30000/1001 is carried over as its two
    // integers.
    film.muxed.framesPerSecond = first;
    film.read.facts.videoFrameRate = media::Fraction{static_cast<std::int64_t>(numerator(first)),
                                                     static_cast<std::int64_t>(denominator(first))};
  }
  if (others.empty()) return std::nullopt;
  return "a DVD-Video holds films of one TV standard: " + others + " would share it with " +
         report::oneLine(films.front().read.path) + " (" + standard(first) +
         " frames a second); they are made at its rate, as the first film's";
}

// Named by the first file, so disc.files must not be empty: "film.mpg" gives "film.iso" in the
// disc's folder.
std::filesystem::path imagePath(const Disc& disc) {
  const std::filesystem::path first = disc.files.front().final;
  return disc.folder / (pathText(first.stem()) + ".iso");
}

std::optional<Stop> discOutputsTaken(plan::DiscFormat format, const Disc& disc, bool force) {
  // The test for no files also guards imagePath below, which takes the first one.
  if (format == plan::DiscFormat::Files || disc.files.empty() || force) return std::nullopt;
  // The list has to match what makeDisc and makeBluray replace under final names, as they remove
  // or overwrite without asking.
  std::vector<std::filesystem::path> made{imagePath(disc)};
  if (format == plan::DiscFormat::DvdVideo) made.push_back(disc.folder / "VIDEO_TS");
  if (format == plan::DiscFormat::BluRay) {
    made.push_back(disc.folder / "BDMV");
    made.push_back(disc.folder / "CERTIFICATE");
  }
  for (const std::filesystem::path& path : made) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // taken.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)))
      return Stop{pathText(path) + " is there already: give --force to replace it"};
  }
  return std::nullopt;
}

// Splits the image into the films' bytes and the disc's own. An image of 2048000 bytes with files
// of 2000000 and 30000 authored has 1000 sectors and 48000 bytes of its own, 18000 of them the
// filesystem's and the last sectors'.
std::string imageSummary(const DiscMade& made, const Int128& discBytes) {
  const Int128 sectors = made.imageBytes / 2048;
  const Int128 own = made.imageBytes - made.filesBytes;
  std::string text = report::oneLine(pathText(made.image)) + ": " + made.imageBytes.str() +
                     " bytes, " + sectors.str() + " sectors\n";
  text += "The image: " + report::fixed(plan::percentOf(made.imageBytes, discBytes), 2) +
          " % of the disc, " + (discBytes - made.imageBytes).str() +
          " bytes spare; the disc's own " + own.str() + " bytes (";
  // A data disc has no authored files, so this part is left out and the whole of own goes to the
  // filesystem.
  if (made.authoringBytes > 0)
    text += made.authoringBytes.str() + " of " + made.authoringName + ", ";
  text += (own - made.authoringBytes).str() + " of the filesystem and the files' last sectors)\n";
  // The files listed above are no longer where they were written.
  if (!made.filesMovedTo.empty()) {
    text += "The films' files are now in " + report::oneLine(pathText(made.filesMovedTo)) +
            ", a title each, in order\n";
  }
  return text;
}

}  // namespace orvelane::encoder
