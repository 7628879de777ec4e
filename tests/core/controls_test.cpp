// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/error_display.h"
#include "orvelane/list_box.h"
#include "orvelane/testing/fakes.h"
#include "orvelane/text_field.h"

namespace orvelane {
namespace {

using namespace std::chrono_literals;

struct Counters {
  testing::RecordingErrorDisplay errors;
  EventDispatch events{errors};
  int changes = 0;
  int clicks = 0;
};

TEST(TextField, SetsRunTheHandlerOnlyForADifferentText) {
  Counters c;
  TEdit hours("mHour", "2", c.events, [&] { ++c.changes; });
  hours.setText("2");
  EXPECT_EQ(c.changes, 0);
  hours.setText("02");  // leading zeros make a different text
  EXPECT_EQ(c.changes, 1);
  EXPECT_EQ(hours.text(), "02");
  hours.userEdit("02");  // a user edit always notifies
  EXPECT_EQ(c.changes, 2);

  TEdit result("vbrEdit", "", c.events);
  EXPECT_TRUE(result.readOnly());
  result.setText("1.5");
  EXPECT_EQ(result.text(), "1.5");
}

TEST(TextField, HandlerFinishesBeforeTheSetReturns) {
  Counters c;
  std::string seenInHandler;
  TEdit* self = nullptr;
  TEdit field("mMinute", "25", c.events, [&] { seenInHandler = self->text(); });
  self = &field;
  std::string shown;
  field.setObserver([&](const std::string& text) { shown = text; });
  field.setText("26");
  EXPECT_EQ(seenInHandler, "26");
  EXPECT_EQ(shown, "26");
}

TEST(EventDispatch, ErrorsLeaveThroughTheSetUntilTheWindowIsShown) {
  Counters c;
  TEdit field("mHour", "2", c.events, [] { throw Exception("boom"); });
  EXPECT_THROW(field.setText("3"), Exception);
  EXPECT_TRUE(c.errors.messages.empty());

  c.events.windowShown();
  EXPECT_NO_THROW(field.setText("4"));
  EXPECT_EQ(c.errors.messages, std::vector<std::string>{"boom"});
  field.userEdit("5");
  EXPECT_EQ(c.errors.messages.size(), 2u);
}

TEST(ListBox, IndexSelectionAndBounds) {
  Counters c;
  TListBox list("titlesBitrateSelect", {"200", "300"}, c.events, [&] { ++c.clicks; });
  EXPECT_EQ(list.itemIndex(), -1);
  list.setItemIndex(1);
  EXPECT_TRUE(list.selected(1));
  EXPECT_FALSE(list.selected(0));
  for (int outside : {2, -1, 7}) {
    list.setItemIndex(outside);
    EXPECT_EQ(list.itemIndex(), -1);
  }
  EXPECT_EQ(c.clicks, 0);
  try {
    list.item(2);
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.message(), "List index out of bounds (2)");
  }
  EXPECT_THROW(list.selected(-1), Exception);
  list.userSelect(0);
  EXPECT_EQ(c.clicks, 1);
  EXPECT_EQ(list.itemIndex(), 0);
}

TEST(TypeToFind, PrefixesPausesAndBackspace) {
  const std::vector<std::string> discs = {"DVD-R (4.37 гБайт)", "DVD-R DL (8.5 гБайт)",
                                          "BD-R (25 гБайт)", "BD-R DL (50 гБайт)"};
  const std::vector<std::string> audio = {"48",  "56",  "64",  "96",  "112", "128", "160", "192",
                                          "256", "320", "384", "448", "640", "755", "1509"};
  struct Key {
    char32_t character;  // U'\b' for Backspace
    int atMs;
    int expected;  // -1: nothing selected, no click
  };
  struct Row {
    const char* name;
    const std::vector<std::string>& items;
    std::vector<Key> keys;
  } rows[] = {
      {"letter, any case", discs, {{U'b', 0, 2}}},
      {"upper case", discs, {{U'B', 0, 2}}},
      {"digit", audio, {{U'1', 0, 4}}},
      {"two quick keys", audio, {{U'1', 0, 4}, {U'5', 499, 14}}},
      {"a pause starts again", audio, {{U'1', 0, 4}, {U'5', 500, 1}}},
      {"no match keeps the prefix", audio, {{U'1', 0, 4}, {U'7', 100, -1}, {U'\b', 200, 4}}},
      {"same item found again", audio, {{U'1', 0, 4}, {U'1', 100, 4}}},
      {"backspace to nothing picks the first", audio, {{U'6', 0, 2}, {U'\b', 100, 0}}},
      {"backspace after a pause", discs, {{U'b', 0, 2}, {U'\b', 900, 0}}},
      {"longer prefix",
       discs,
       {{U'd', 0, 0},
        {U'v', 10, 0},
        {U'd', 20, 0},
        {U'-', 30, 0},
        {U'r', 40, 0},
        {U' ', 50, 0},
        {U'd', 60, 1}}},
  };
  const TypeToFind::Clock::time_point start{};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TypeToFind find;
    for (const Key& key : row.keys) {
      const auto at = start + std::chrono::milliseconds(key.atMs);
      const auto found = key.character == U'\b' ? find.backspace(at, row.items)
                                                : find.character(key.character, at, row.items);
      EXPECT_EQ(found.value_or(-1), key.expected) << "key at " << key.atMs;
    }
  }
}

TEST(TypeToFind, ClicksThroughTheListEvenWhenAlreadySelected) {
  Counters c;
  TListBox list("audioBitrateSelect", {"48", "112", "1509"}, c.events, [&] { ++c.clicks; });
  int shownIndex = -2;
  list.setObserver([&](int index) { shownIndex = index; });
  const TypeToFind::Clock::time_point t0{};
  list.userTypes(U'1', t0);
  EXPECT_EQ(list.itemIndex(), 1);
  EXPECT_EQ(shownIndex, 1);
  list.userTypes(U'x', t0 + 1s);
  EXPECT_EQ(list.itemIndex(), 1);
  EXPECT_EQ(c.clicks, 1);
  list.userTypes(U'1', t0 + 2s);
  EXPECT_EQ(c.clicks, 2);
}

TEST(ErrorBoxText, FullStopRule) {
  struct Row {
    const char* message;
    const char* shown;
  } rows[] = {
      {"Floating point division by zero", "Floating point division by zero."},
      {"Already ends.", "Already ends."},
      {"Failed to set data for 'MovieH'", "Failed to set data for 'MovieH'"},
      {"List index out of bounds (7)", "List index out of bounds (7)"},
      {"Why?", "Why?."},
      {"Number 5", "Number 5."},
      {"Wow!", "Wow!"},
      {"", ""},
      {"Кириллица", "Кириллица."},
  };
  for (const Row& row : rows)
    EXPECT_EQ(errorBoxText(row.message), row.shown) << row.message;
}

TEST(DecimalSeparator, OneCharacterOrAFullStop) {
  EXPECT_EQ(decimalSeparatorFrom(U","), U',');
  EXPECT_EQ(decimalSeparatorFrom(U"٫"), U'٫');
  EXPECT_EQ(decimalSeparatorFrom(U""), U'.');
  EXPECT_EQ(decimalSeparatorFrom(U",,"), U'.');
}

}  // namespace
}  // namespace orvelane
