#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "orvelane/settings/reg_document.h"

namespace orvelane::settings {
namespace {

constexpr std::string_view kKey = "HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane";

std::string fixture(const char* name) {
  std::ifstream in(std::string(ORVELANE_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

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
  EXPECT_EQ(doc->find("AudioIndex")->data, (std::vector<std::uint8_t>{7, 0, 0, 0}));
  EXPECT_EQ(doc->find("Notes")->type, RegType::MultiSz);
  EXPECT_EQ(doc->find("Notes")->data.size(), 26u);
  EXPECT_EQ(textOf(doc->find("Path \"quoted\"")), std::string("C:\\Films\0", 9));
  EXPECT_EQ(doc->find("1"), nullptr);  // a value of a subkey, not of ours
  EXPECT_EQ(doc->serialise(), original);
}

TEST(RegDocument, ChangesOnlyTheValuesWritten) {
  const std::string original = fixture("windows_export.reg");
  auto doc = RegDocument::parse(original, kKey);
  ASSERT_TRUE(doc);
  doc->set({"bitrateAUDIO", RegType::Sz, {'2', '5', '6', 0}});
  doc->set({"NewValue", RegType::Dword, {1, 0, 0, 0}});
  std::string expected = original;
  expected.replace(expected.find("\"BitrateAudio\"=\"192\""), 20, "\"BitrateAudio\"=\"256\"");
  const auto afterPath = expected.find("C:\\\\Films\"\r\n") + 12;
  expected.insert(afterPath, "\"NewValue\"=dword:00000001\r\n");
  EXPECT_EQ(doc->serialise(), expected);
}

TEST(RegDocument, WritesEachTypeInItsForm) {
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
    EXPECT_EQ(formatValueLine(row.value, "\n"), row.line);
    // Each form reads back as the same value.
    auto doc = RegDocument::parse("REGEDIT4\n[" + std::string(kKey) + "]\n" + row.line, kKey);
    ASSERT_TRUE(doc);
    ASSERT_NE(doc->find(row.value.name), nullptr);
    EXPECT_EQ(doc->find(row.value.name)->type, row.value.type);
    EXPECT_EQ(doc->find(row.value.name)->data, row.value.data);
  }
}

TEST(RegDocument, EveryMalformedLineHasADefinedOutcome) {
  const std::string key = "[" + std::string(kKey) + "]\n";
  struct Row {
    std::string text;
    bool readable;
    bool hasKey;
  } rows[] = {
      {"", false, false},
      {"Windows Registry Editor Version 5.00\n" + key, false, false},
      {"REGEDIT4", true, false},
      {"\xEF\xBB\xBFREGEDIT4\n" + key, true, true},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kandrimo\\Other]\ngarbage here\n", true, false},
      {"REGEDIT4\n" + key + "garbage\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=\"1\"\n\"a\"=\"2\"\n", false, false},  // the same name twice
      {"REGEDIT4\n" + key + key, false, false},
      {"REGEDIT4\n[unclosed\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=\"unterminated\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=\"bad \\n escape\"\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=dword:123456789\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=hex:1,zz\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=hex(2:00\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=-\n", false, false},
      {"REGEDIT4\n" + key + "\"A\"=hex:01,\\\n", false, false},  // continued into nothing
      {"REGEDIT4\n" + key + "  \"A\" = \"1\"  \n; note\n\n", true, true},
      {"REGEDIT4\n" + key + "\"A\"=\"" + std::string(100000, 'x') + "\"", true, true},
      {"REGEDIT4\n" + key + std::string("\"A\"=\"\xff\x01\"\n"), true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 80));
    const auto doc = RegDocument::parse(row.text, kKey);
    EXPECT_EQ(doc.has_value(), row.readable);
    if (doc) {
      EXPECT_EQ(doc->hasKey(), row.hasKey);
      EXPECT_EQ(doc->serialise(), row.text);
    }
  }
}

TEST(RegDocument, AddsTheKeyToAFileWithout) {
  auto doc = RegDocument::parse("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n\"x\"=\"1\"", kKey);
  ASSERT_TRUE(doc);
  doc->addKey(kKey);
  doc->set({"DiskSize", RegType::Sz, {'1', 0}});
  EXPECT_EQ(doc->serialise(), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n\"x\"=\"1\"\r\n\r\n[" +
                                  std::string(kKey) + "]\r\n\"DiskSize\"=\"1\"\r\n\r\n");
  RegDocument fresh;
  fresh.addKey(kKey);
  EXPECT_EQ(fresh.serialise(), "REGEDIT4\n\n[" + std::string(kKey) + "]\n\n");
}

}  // namespace
}  // namespace orvelane::settings
