// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "orvelane/settings/reg_document.h"

namespace orvelane::settings {
namespace {

// In memory the path has single backslashes. Put between brackets it is the section header, and
// given to parse() it selects the section whose values the document offers.
constexpr std::string_view kKey = "HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane";

// Reads in binary mode, because the tests compare whole files and a CRLF must stay two bytes. A
// file that cannot be opened gives an empty text, which parse() refuses.
std::string fixture(const char* name) {
  std::ifstream in(std::string(ORVELANE_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives the raw bytes, so the NUL that ends a registry string is part of the result. Expected
// texts are therefore built with an explicit length: "192" and its NUL are 4 characters, and a
// std::string made from the bare literal would stop before the NUL.
std::string textOf(const RegValue* value) {
  return value ? std::string(value->data.begin(), value->data.end()) : "<missing>";
}

TEST(RegDocument, LoadsAWindowsExportAndWritesItBackUnchanged) {
  const std::string original = fixture("windows_export.reg");
  auto doc = RegDocument::parse(original, kKey);
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->hasKey());
  EXPECT_EQ(textOf(doc->find("BitrateAudio")), std::string("192\0", 4));
  EXPECT_EQ(textOf(doc->find("bitrateaudio")), std::string("192\0", 4));  // names ignore case
  // A DWORD is held as four bytes, lowest first, so 7 is 7, 0, 0, 0.
  EXPECT_EQ(doc->find("AudioIndex")->data, (std::vector<std::uint8_t>{7, 0, 0, 0}));
  EXPECT_EQ(doc->find("Notes")->type, RegType::MultiSz);
  EXPECT_EQ(doc->find("Notes")->data.size(), 26u);
  // Escapes are undone in the name as well as in the data. What remains is eight characters with
  // one backslash, and the NUL as the ninth.
  EXPECT_EQ(textOf(doc->find("Path \"quoted\"")), std::string("C:\\Films\0", 9));
  EXPECT_EQ(doc->find("1"), nullptr);  // a value of a subkey, not of ours
  EXPECT_EQ(doc->serialise(), original);
}

TEST(RegDocument, ChangesOnlyTheValuesWritten) {
  const std::string original = fixture("windows_export.reg");
  auto doc = RegDocument::parse(original, kKey);
  ASSERT_TRUE(doc);
  // The name matches without regard to case, and the spelling in the file stays: the expected line
  // below still says BitrateAudio.
  doc->set({"bitrateAUDIO", RegType::Sz, {'2', '5', '6', 0}});
  doc->set({"NewValue", RegType::Dword, {1, 0, 0, 0}});
  std::string expected = original;
  // The replaced text is 20 characters long: 14 for the quoted name, one for the equals sign and 5
  // for the quoted number.
  expected.replace(expected.find("\"BitrateAudio\"=\"192\""), 20, "\"BitrateAudio\"=\"256\"");
  // Steps over the 12 characters searched for, line end included. A new value goes directly after
  // the key's last value, before whatever follows it, and takes over the file's CRLF.
  const auto afterPath = expected.find("C:\\\\Films\"\r\n") + 12;
  expected.insert(afterPath, "\"NewValue\"=dword:00000001\r\n");
  EXPECT_EQ(doc->serialise(), expected);
}

TEST(RegDocument, WritesEachTypeInItsForm) {
  // The plain forms are used only where they lose nothing. A string is quoted when its single NUL
  // stands at the end and it has no line break; a NUL inside, a newline or a missing NUL turns it
  // into hex(1). A DWORD needs exactly four bytes, so the two bytes 1, 2 become hex(4):01,02. Long
  // lists wrap: of the 30 bytes in the last row, 22 stand on the first line and 8 on the next.
  struct Row {
    RegValue value;
    const char* line;
  } rows[] = {
      {{"Name", RegType::Sz, {'a', '\\', 'b', '"', 0}}, "\"Name\"=\"a\\\\b\\\"\"\n"},
      {{"", RegType::Sz, {0}}, "@=\"\"\n"},
      {{"I", RegType::Dword, {0xFF, 0xFF, 0xFF, 0xFF}}, "\"I\"=dword:ffffffff\n"},
      {{"I", RegType::Dword, {1, 2}}, "\"I\"=hex(4):01,02\n"},
      {{"E", RegType::ExpandSz, {'%', 0}}, "\"E\"=hex(2):25,00\n"},
      {{"Z", RegType::Sz, {'1', 0, '2', 0}}, "\"Z\"=hex(1):31,00,32,00\n"},
      {{"N", RegType::Sz, {'1', '\n', 0}}, "\"N\"=hex(1):31,0a,00\n"},
      {{"U", RegType::Sz, {'1'}}, "\"U\"=hex(1):31\n"},
      {{"B", RegType::Binary, {}}, "\"B\"=hex:\n"},
      {{"Q", RegType::Qword, {1, 0, 0, 0, 0, 0, 0, 0}}, "\"Q\"=hex(b):01,00,00,00,00,00,00,00\n"},
      {{"W", RegType::Binary, std::vector<std::uint8_t>(30, 0xAB)},
       "\"W\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,\\\n"
       "  ab,ab,ab,ab,ab,ab,ab,ab\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // The second argument is the line end, used after the value and also after the backslash of a
    // wrapped list.
    EXPECT_EQ(formatValueLine(row.value, "\n"), row.line);
    // Each form reads back as the same value.
    auto doc = RegDocument::parse("REGEDIT4\n[" + std::string(kKey) + "]\n" + row.line, kKey);
    // These two checks are fatal, as the lines after them go through the document and the value
    // found.
    ASSERT_TRUE(doc);
    ASSERT_NE(doc->find(row.value.name), nullptr);
    EXPECT_EQ(doc->find(row.value.name)->type, row.value.type);
    EXPECT_EQ(doc->find(row.value.name)->data, row.value.data);
  }
}

// Strictness depends on the place. A bad line inside the wanted key makes the whole text
// unreadable, so a damaged value is never dropped in silence; under another key the same garbage
// is passed over and kept. A dword with nine digits, an empty item in a hex list and text after a
// closing quote all count as damage. A last line without a line end does not.
TEST(RegDocument, EveryMalformedLineHasADefinedOutcome) {
  const std::string key = "[" + std::string(kKey) + "]\n";
  struct Row {
    std::string text;
    bool readable;
    // Compared only for readable rows; in the others there is no document to ask.
    bool hasKey;
  } rows[] = {
      {"", false, false},
      {"Windows Registry Editor Version 5.00\n" + key, true, true},
      {"Windows Registry Editor Version 4.00\n" + key, false, false},
      {"REGEDIT4", true, false},
      {"\xEF\xBB\xBFREGEDIT4\n" + key, true, true},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kandrimo\\Other]\ngarbage here\n", true, false},
      {"REGEDIT4\n" + key + "garbage\n", false, false},
      {"REGEDIT4\n" + key + key, true, true},
      {"REGEDIT4\n[unclosed\n", true, false},
      {"REGEDIT4\n" + key + "\"A\"=\"unterminated\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=\"bad \\n escape\"\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=\"1\" trailing\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=dword:123456789\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=hex:1,zz\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=hex:01,,\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=hex(2:00\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=-x\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=hex:01,\\\n", false, false},  // continued into nothing
      {"\xFF\xFER\0E\0", false, false},                          // UTF-16 of no header
      {"\xFF\xFE\x00\xD8R\0", false, false},                     // an unpaired surrogate
      {"REGEDIT4\n" + key + "  \"A\" = \"1\"  \n; note\n\n", true, true},
      {"REGEDIT4\n" + key + "\"A\"=\"" + std::string(100000, 'x') + "\"", true, true},
      {"REGEDIT4\n" + key + std::string("\"A\"=\"\xff\x01\"\n"), true, true},
  };
  for (const Row& row : rows) {
    // One row is longer than 100000 characters, so the trace shows just its start.
    SCOPED_TRACE(row.text.substr(0, 80));
    const auto doc = RegDocument::parse(row.text, kKey);
    EXPECT_EQ(doc.has_value(), row.readable);
    if (doc) {
      EXPECT_EQ(doc->hasKey(), row.hasKey);
      // With nothing set, writing must return the very bytes read: byte order mark, odd spacing,
      // comments and repeated sections included.
      EXPECT_EQ(doc->serialise(), row.text);
    }
  }
}

// What the registry editor would import from the key's lines.
TEST(RegDocument, ReadsTheKeyAsTheRegistryEditorImportsIt) {
  // The lines take effect from top to bottom. A deletion wipes what came before it and leaves what
  // comes after: "A" set, the parent key deleted, the key opened again with "B" leaves only "B".
  // Paths are compared by whole names, so deleting a key called like ours with "Old" at its end
  // touches nothing.
  const std::string key = "[" + std::string(kKey) + "]\n";
  struct Row {
    const char* name;
    std::string body;  // after the header
    bool hasKey;
    std::vector<std::pair<const char*, const char*>> texts;  // value, its text or null if none
  } rows[] = {
      {"a later value wins, whatever its letter case",
       key + "\"A\"=\"1\"\n\"B\"=\"1\"\n\"a\"=\"2\"\n",
       true,
       {{"A", "2"}, {"B", "1"}}},
      {"a later section of the key adds to it",
       key + "\"A\"=\"1\"\n\"B\"=\"1\"\n[HKEY_CURRENT_USER\\Other]\n\"A\"=\"x\"\n" + key +
           "\"A\"=\"2\"\n",
       true,
       {{"A", "2"}, {"B", "1"}}},
      {"a deletion line deletes",
       key + "\"A\"=\"1\"\n\"B\"=\"1\"\n\"a\"=-\n",
       true,
       {{"A", nullptr}, {"B", "1"}}},
      {"a deleted key loses what came before",
       key + "\"A\"=\"1\"\n[-" + std::string(kKey) + "]\n",
       false,
       {{"A", nullptr}}},
      {"deleting a key above deletes it too",
       key + "\"A\"=\"1\"\n[-HKEY_CURRENT_USER\\Software\\Kandrimo]\n" + key + "\"B\"=\"1\"\n",
       true,
       {{"A", nullptr}, {"B", "1"}}},
      {"a key whose name only starts alike is another key",
       key + "\"A\"=\"1\"\n[-" + std::string(kKey) + "Old]\n",
       true,
       {{"A", "1"}}},
      {"comments after values",
       key + "\"A\"=\"1;2\" ; note\n\"B\"=dword:00000031 ;x\n\"C\"=-;x\n",
       true,
       {{"A", "1;2"}, {"B", "1"}, {"C", nullptr}}},
      {"a hex list may end in a comma", key + "\"A\"=hex(1):31,32,00,\n", true, {{"A", "12"}}},
      {"another key's malformed header",
       "[HKEY_LOCAL_MACHINE\\Broken\n\"X\"=what\n" + key + "\"A\"=\"1\"\n",
       true,
       {{"A", "1"}}},
      {"NUL characters are passed over",
       key + "\"A\"=\"1\"\n" + std::string("\0\0\0", 3),
       true,
       {{"A", "1"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = "REGEDIT4\n" + row.body;
    auto doc = RegDocument::parse(text, kKey);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->hasKey(), row.hasKey);
    for (const auto& [name, expected] : row.texts) {
      const RegValue* value = doc->find(name);
      // Checks both directions, a value that should be there and one that should not, and stops
      // before a null would be used.
      ASSERT_EQ(value != nullptr, expected != nullptr) << name;
      // A DWORD's low byte, read as a character, keeps the table short.
      if (value) {
        // The text ends at the first zero byte. dword:00000031 is stored as 31 00 00 00 and so
        // reads as "1".
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(value->data.data())), expected);
      }
    }
    EXPECT_EQ(doc->serialise(), text);
    // A value written again lands where a new import sees it last.
    if (!doc->hasKey()) doc->addKey(kKey);
    // Takes the other letter case on purpose. Where "A" is set in two sections, changing the
    // earlier line would not do: the later "2" would win on the next import and the 9 would be
    // lost.
    doc->set({"a", RegType::Sz, {'9', 0}});
    const auto again = RegDocument::parse(doc->serialise(), kKey);
    ASSERT_TRUE(again);
    EXPECT_EQ(textOf(again->find("A")), std::string("9\0", 2));
    EXPECT_EQ(again->otherLines(), doc->otherLines());
  }
}

// The registry editor's own export: UTF-16LE with a byte order mark, CRLF, Version 5.00.
std::string unicodeExport(std::string_view body) {
  // Builds the text in ASCII and then widens it, each character becoming its byte and a zero byte:
  // '1' becomes 31 00. This is correct for ASCII only, so a body must not hold other characters.
  std::string ascii = "Windows Registry Editor Version 5.00\r\n\r\n[" + std::string(kKey) + "]\r\n";
  ascii += body;
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

TEST(RegDocument, ReadsAndWritesBackAUnicodeExport) {
  // The eight bytes of Notes are four UTF-16 units, 'O', 'k' and two NULs, and come out as four
  // narrow characters.
  const std::string original =
      unicodeExport("\"BitrateAudio\"=\"192\"\r\n\"Notes\"=hex(7):4f,00,6b,00,00,00,00,00\r\n\r\n");
  auto doc = RegDocument::parse(original, kKey);
  ASSERT_TRUE(doc);
  EXPECT_EQ(textOf(doc->find("BitrateAudio")), std::string("192\0", 4));
  // The string types' hex forms hold UTF-16 here; the program reads narrow text.
  EXPECT_EQ(textOf(doc->find("Notes")), std::string("Ok\0\0", 4));
  EXPECT_EQ(doc->serialise(), original);

  // Writing goes the other way. The narrow bytes 'x', 0, 0 become six bytes in the hex list, and
  // the new line stands before the blank line that ends the section.
  doc->set({"BitrateAudio", RegType::Sz, {'2', '5', '6', 0}});
  doc->set({"Multi", RegType::MultiSz, {'x', 0, 0}});
  EXPECT_EQ(doc->serialise(),
            unicodeExport("\"BitrateAudio\"=\"256\"\r\n\"Notes\"=hex(7):4f,00,6b,00,00,00,00,00\r\n"
                          "\"Multi\"=hex(7):78,00,00,00,00,00\r\n\r\n"));
}

// What cannot be UTF-16 is written as U+FFFD, so that the value still reads back as text: an
// encoded surrogate (CESU-8), a code point past Unicode's.
// Only a hex list goes on over a line that ends in a backslash. Were a comment's backslash to
// continue a value, a value written after it would be swallowed by it when the file is read again.
TEST(RegDocument, ABackslashInACommentContinuesNothing) {
  const std::string key = "[" + std::string(kKey) + "]\r\n";
  auto doc = RegDocument::parse(
      "REGEDIT4\r\n" + key + "\"DiskIndex\"=dword:00000001 ; \\\\\\\\\r\n\r\n", kKey);
  ASSERT_TRUE(doc);
  // Adds a value right after the line whose comment ends in backslashes, the place where a wrongly
  // continued line would take it in.
  doc->set({"BitrateAudio", RegType::Sz, {'1', '9', '2', 0}});
  const auto reread = RegDocument::parse(doc->serialise(), kKey);
  ASSERT_TRUE(reread);
  // Both values must survive the second reading, the one with the comment and the one after it.
  EXPECT_EQ(reread->values().size(), 2u);
  EXPECT_EQ(textOf(reread->find("BitrateAudio")), std::string("192\0", 4));
  // A hex list still goes on.
  const auto wrapped =
      RegDocument::parse("REGEDIT4\r\n" + key + "\"A\"=hex:01,\\\r\n  02\r\n", kKey);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->find("A")->data, (std::vector<std::uint8_t>{1, 2}));
}

TEST(RegDocument, ATextThatIsNoUnicodeReadsBackAsReplacementCharacters) {
  // Starts from a UTF-16 file, because only there must a narrow text be converted when it is
  // written.
  auto doc = RegDocument::parse(unicodeExport("\"x\"=\"1\"\r\n"), kKey);
  ASSERT_TRUE(doc);
  // The literal is split before the b, which would otherwise be read as one more digit of the hex
  // escape. Its middle is a three-byte surrogate and a four-byte code point just above U+10FFFF.
  const std::string written =
      "a\xED\xB9\xAA\xF4\x90\x80\x80"
      "b";
  RegValue value{"Notes", RegType::Sz, {written.begin(), written.end()}};
  value.data.push_back(0);
  value.data.push_back(0);  // also no quoted form: the hex form, in UTF-16
  doc->set(value);
  const auto reread = RegDocument::parse(doc->serialise(), kKey);
  ASSERT_TRUE(reread);
  // Each bad sequence becomes one U+FFFD, which is three bytes in UTF-8. With a, b and the two
  // NULs that makes 1 + 3 + 3 + 1 + 2 = 10.
  EXPECT_EQ(textOf(reread->find("Notes")), std::string("a\xEF\xBF\xBD\xEF\xBF\xBD"
                                                       "b\0\0",
                                                       10));
}

TEST(RegDocument, AddsTheKeyToAFileWithout) {
  // The last line has no line end. It must be completed before the new section starts, or the
  // header would be glued to the value of the other key.
  auto doc = RegDocument::parse("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n\"x\"=\"1\"", kKey);
  ASSERT_TRUE(doc);
  doc->addKey(kKey);
  doc->set({"DiskSize", RegType::Sz, {'1', 0}});
  // CRLF is taken from the file read. The document made from nothing below has no example to
  // follow and writes plain newlines.
  EXPECT_EQ(doc->serialise(), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n\"x\"=\"1\"\r\n\r\n[" +
                                  std::string(kKey) + "]\r\n\"DiskSize\"=\"1\"\r\n\r\n");
  RegDocument fresh;
  fresh.addKey(kKey);
  EXPECT_EQ(fresh.serialise(), "REGEDIT4\n\n[" + std::string(kKey) + "]\n\n");
}

}  // namespace
}  // namespace orvelane::settings
