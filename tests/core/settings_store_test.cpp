// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/presets.h"
#include "orvelane/testing/fakes.h"

namespace orvelane {
namespace {

class SettingsStore : public ::testing::Test {
 protected:
  // Creation as the window's start-up runs it: an error is shown, then creation goes on.
  void create() { f.form.create(); }

  testing::FormFixture f;
  TForm1& form = f.form;
  testing::MemoryRegistry& registry = f.registry;
};

TEST_F(SettingsStore, NoKeyOrAnEmptyKeyLoadsNothing) {
  for (const bool keyExists : {false, true}) {
    testing::FormFixture fresh;
    fresh.registry.keyExists = keyExists;
    fresh.form.create();
    EXPECT_TRUE(fresh.errors.messages.empty());
    EXPECT_TRUE(fresh.clipboard.texts.empty());
    EXPECT_TRUE(fresh.form.vbrEdit.text().empty());
    EXPECT_EQ(fresh.form.mHour.text(), "2");
    EXPECT_EQ(fresh.form.mediaTypeSelect.itemIndex(), -1);
    EXPECT_EQ(fresh.registry.openKeys, 0);
  }
  // The three access masks are tried in order.
  testing::FormFixture fresh;
  fresh.form.create();
  EXPECT_EQ(fresh.registry.openedMasks, (std::vector<std::uint32_t>{0x20019, 0x20009, 0x0001}));
}

TEST_F(SettingsStore, LoadsEveryValueWithItsChangeChains) {
  registry.putText("BitrateAudio", "192");
  registry.putText("BitrateTitles", "200");
  registry.putText("DiskSize", "4450");
  registry.putText("Overhead", "2");
  registry.putText("MovieH", "2");
  registry.putText("MovieM", "1a2");  // cleaned by its change handler
  registry.putText("MovieS", "16");
  registry.putText("TitlesH", "30");  // clamped
  registry.putText("TitlesM", "15");
  registry.putText("TitlesS", "34");
  registry.putDword("TitlesIndex", 0);
  registry.putDword("DiskIndex", 2);  // a different disc than DiskSize: no click copies it
  registry.putDword("AudioIndex", 7);
  registry.deniedMasks = {0x20019};  // falls back to the next mask
  create();

  EXPECT_TRUE(f.errors.messages.empty());
  EXPECT_EQ(form.mMinute.text(), "12");
  EXPECT_EQ(form.tHour.text(), "23");
  EXPECT_EQ(form.diskSize.text(), "4450");
  EXPECT_EQ(form.diskSizeBytes.text(), "4666163200");
  EXPECT_EQ(form.titlesBitrateSelect.itemIndex(), 0);
  EXPECT_EQ(form.mediaTypeSelect.itemIndex(), 2);
  EXPECT_EQ(form.audioBitrateSelect.itemIndex(), 7);
  EXPECT_FALSE(form.vbrEdit.text().empty());
  EXPECT_EQ(f.clipboard.texts.back(), form.vbrEdit.text());
  EXPECT_EQ(registry.openKeys, 0);
  EXPECT_TRUE(registry.writtenNames.empty());  // loading never writes
}

TEST_F(SettingsStore, StoredTextsEqualToTheFieldsRunNothing) {
  registry.putText("MovieH", "2");
  registry.putText("Overhead", "2");
  registry.putText("DiskSize", "");
  create();
  EXPECT_TRUE(f.clipboard.texts.empty());
  EXPECT_TRUE(form.vbrEdit.text().empty());
}

TEST_F(SettingsStore, EmptyStoredHoursBecomeZero) {
  registry.putText("MovieH", "");
  create();
  EXPECT_EQ(form.mHour.text(), "0");
}

TEST_F(SettingsStore, IndexValuesOutsideTheListsSelectNothing) {
  for (const std::int32_t index : {-1, 6, 15, -7, 2147483647}) {
    testing::FormFixture fresh;
    fresh.registry.putDword("TitlesIndex", index);
    fresh.registry.putDword("DiskIndex", index);
    fresh.registry.putDword("AudioIndex", index);
    fresh.form.create();
    SCOPED_TRACE(index);
    EXPECT_TRUE(fresh.errors.messages.empty());
    EXPECT_EQ(fresh.form.titlesBitrateSelect.itemIndex(), -1);
    EXPECT_EQ(fresh.form.mediaTypeSelect.itemIndex(), -1);
    EXPECT_EQ(fresh.form.audioBitrateSelect.itemIndex(), index == 6 ? 6 : -1);
  }
}

// A value that cannot be read, or whose text makes a change chain fail, is reported once and
// skipped; the rest still load, so the next close keeps the user's other values.
TEST_F(SettingsStore, ABadValueCostsOnlyItself) {
  using Store = void (*)(testing::MemoryRegistry&);
  struct Row {
    const char* name;
    Store store;
    std::vector<std::string> messages;
    const char* skipped;  // the bad value's name, saved back from its field
    const char* savedText;
  } rows[] = {
      {"audio as a dword",
       [](testing::MemoryRegistry& r) { r.putDword("BitrateAudio", 1); },
       {"Invalid data type for 'BitrateAudio'"},
       "BitrateAudio",
       "0"},
      {"hours as a dword",
       [](testing::MemoryRegistry& r) { r.putDword("MovieH", 5); },
       {"Invalid data type for 'MovieH'"},
       "MovieH",
       "2"},
      {"binary text",
       [](testing::MemoryRegistry& r) {
         r.values["BitrateTitles"] = {RegType::Binary, {0x31, 0}};
       },
       {"Invalid data type for 'BitrateTitles'"},
       "BitrateTitles",
       "0"},
      {"credits index as text '3'",
       [](testing::MemoryRegistry& r) { r.putText("TitlesIndex", "3"); },
       {"Invalid data type for 'TitlesIndex'"},
       nullptr,
       nullptr},
      {"credits index as text '1234'",
       [](testing::MemoryRegistry& r) { r.putText("TitlesIndex", "1234"); },
       {"Failed to get data for 'TitlesIndex'"},
       nullptr,
       nullptr},
      {"hours past the clamp's integer",
       [](testing::MemoryRegistry& r) { r.putText("MovieH", "2147483648"); },
       {"'2147483648' is not a valid integer value"},
       "MovieH",
       "2"},
      {"hours of 20 digits, cut to 18 before the clamp fails",
       [](testing::MemoryRegistry& r) { r.putText("MovieH", "99999999999999999999"); },
       {"'999999999999999999' is not a valid integer value"},
       "MovieH",
       "2"},
      {"the same failure in two values, shown once",
       [](testing::MemoryRegistry& r) {
         r.putText("MovieH", "2147483648");
         r.putText("TitlesH", "2147483648");
       },
       {"'2147483648' is not a valid integer value"},
       "TitlesH",
       "2"},
      {"credits from 0:00:00, the last of them a division by zero",
       [](testing::MemoryRegistry& r) {
         r.putText("BitrateTitles", "200");
         r.putText("TitlesH", "0");
         r.putText("TitlesM", "0");
         r.putText("TitlesS", "0");
       },
       {"Floating point division by zero"},
       "TitlesS",
       "34"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::FormFixture fresh;
    fresh.registry.putText("DiskSize", "4450");
    fresh.registry.putText("MovieM", "40");
    fresh.registry.putDword("DiskIndex", 1);
    fresh.registry.putDword("AudioIndex", 3);
    row.store(fresh.registry);
    fresh.form.create();
    EXPECT_EQ(fresh.errors.messages, row.messages);
    EXPECT_EQ(fresh.registry.openKeys, 0);
    // The values before and after the bad one are all loaded, and the result is computed.
    EXPECT_EQ(fresh.form.diskSize.text(), "4450");
    EXPECT_EQ(fresh.form.mMinute.text(), "40");
    EXPECT_EQ(fresh.form.mediaTypeSelect.itemIndex(), 1);
    EXPECT_EQ(fresh.form.audioBitrateSelect.itemIndex(), 3);
    EXPECT_FALSE(fresh.form.vbrEdit.text().empty());

    fresh.form.windowShown();
    ASSERT_TRUE(fresh.form.close());
    EXPECT_EQ(fresh.registry.text("DiskSize"), "4450");
    EXPECT_EQ(fresh.registry.text("MovieM"), "40");
    EXPECT_EQ(fresh.registry.dword("DiskIndex"), 1);
    EXPECT_EQ(fresh.registry.dword("AudioIndex"), 3);
    if (row.skipped) {
      EXPECT_EQ(fresh.registry.text(row.skipped), row.savedText);
    }
  }
}

TEST_F(SettingsStore, TextDataOfAnyKind) {
  registry.putText("MovieM", "%PATH%", RegType::ExpandSz);  // taken as stored, then cleaned
  registry.values["MovieS"] = {RegType::Sz, {'4', '0', 0, '9'}};
  registry.values["TitlesS"] = {RegType::Binary, {}};  // no data: the empty text, any type
  create();
  EXPECT_TRUE(f.errors.messages.empty());
  EXPECT_EQ(form.mMinute.text(), "0");
  EXPECT_EQ(form.mSecond.text(), "40");
  EXPECT_EQ(form.tSecond.text(), "0");
}

TEST_F(SettingsStore, SaveWritesAllFifteenValuesInOrder) {
  registry.putText("Foreign", "kept");
  form.windowShown();
  form.mediaTypeSelect.userSelect(1);
  ASSERT_TRUE(form.close());
  EXPECT_EQ(registry.writtenNames, testing::kSavedValueNames);
  EXPECT_EQ(registry.text("DiskSize"), "8060");
  EXPECT_EQ(registry.text("BitrateAudio"), "0");
  EXPECT_EQ(registry.text("AuthorPage"), std::string(kAuthorPage));
  EXPECT_EQ(registry.dword("DiskIndex"), 1);
  EXPECT_EQ(registry.dword("AudioIndex"), -1);
  EXPECT_EQ(registry.values["AudioIndex"].data,
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(registry.text("Foreign"), "kept");
  EXPECT_EQ(registry.openKeys, 0);

  // What a save wrote, the next start loads.
  testing::FormFixture next;
  next.registry.values = registry.values;
  next.registry.keyExists = true;
  next.form.create();
  EXPECT_EQ(next.form.diskSize.text(), "8060");
  EXPECT_EQ(next.form.mediaTypeSelect.itemIndex(), 1);
  EXPECT_EQ(next.form.vbrEdit.text(), form.vbrEdit.text());
}

TEST_F(SettingsStore, AFailedWriteKeepsTheWindowOpenAndALaterCloseSavesAgain) {
  form.windowShown();
  form.diskSize.userEdit("4450");
  registry.failingWrite = 6;  // MovieH
  EXPECT_FALSE(form.close());
  EXPECT_EQ(f.errors.messages, std::vector<std::string>{"Failed to set data for 'MovieH'"});
  EXPECT_EQ(registry.writtenNames.size(), 6u);
  EXPECT_EQ(registry.text("DiskSize"), "4450");
  EXPECT_FALSE(registry.values.contains("MovieH"));
  EXPECT_EQ(registry.openKeys, 0);

  registry.failingWrite.reset();
  registry.writtenNames.clear();
  EXPECT_TRUE(form.close());
  EXPECT_EQ(registry.writtenNames.size(), 15u);
}

// A store that keeps the writes until the close and then cannot store them names the first.
TEST_F(SettingsStore, WritesLostAtTheCloseKeepTheWindowOpenNamingTheFirstValue) {
  form.windowShown();
  registry.failingClose = true;
  EXPECT_FALSE(form.close());
  EXPECT_EQ(f.errors.messages, std::vector<std::string>{"Failed to set data for 'BitrateAudio'"});
  EXPECT_EQ(registry.writtenNames.size(), 15u);
  EXPECT_EQ(registry.openKeys, 0);

  registry.failingClose = false;
  EXPECT_TRUE(form.close());
  EXPECT_EQ(f.errors.messages.size(), 1u);
}

// A program told to end saves once and hands back the failure instead of showing a box.
TEST_F(SettingsStore, ASaveAtTerminationReturnsItsFailureUnshown) {
  form.windowShown();
  registry.failingWrite = 2;  // DiskSize
  EXPECT_EQ(form.closeForTermination(), "Failed to set data for 'DiskSize'");
  EXPECT_TRUE(f.errors.messages.empty());
  EXPECT_EQ(registry.openKeys, 0);

  registry.failingWrite.reset();
  registry.writtenNames.clear();
  EXPECT_EQ(form.closeForTermination(), std::nullopt);
  EXPECT_EQ(registry.writtenNames.size(), 15u);
}

TEST_F(SettingsStore, AKeyThatCannotBeCreatedClosesSilently) {
  registry.creationDenied = true;
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(f.errors.messages.empty());
  EXPECT_TRUE(registry.writtenNames.empty());
}

}  // namespace
}  // namespace orvelane
