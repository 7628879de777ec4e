// SPDX-License-Identifier: MIT
#include "orvelane/ui/form_description.h"

#include <gtest/gtest.h>

#include "orvelane/testing/fakes.h"
#include "orvelane/ui/accessible_names.h"
#include "orvelane/ui/window_placement.h"

namespace orvelane::ui {
namespace {

// The layout places every visible control of the form, and only those.
TEST(FormDescription, PlacesEveryControlOfTheForm) {
  testing::FormFixture fixture;
  const TForm1& form = fixture.form;
  ASSERT_EQ(controlDescriptions().size(), form.controls().size());
  for (const ControlDescription& description : controlDescriptions()) {
    SCOPED_TRACE(std::string(description.name));
    const FormControl& control = form.control(description.name);
    // Only labels never take the focus.
    EXPECT_EQ(description.tabOrder < 0, control.kind == ControlKind::Label);
  }
  EXPECT_THROW(form.control("Label9"), std::invalid_argument);
}

TEST(FormDescription, TabOrderRunsFromTheDiscListToTheByteCount) {
  const auto order = tabOrder();
  ASSERT_EQ(order.size(), 15u);
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(order[i]->tabOrder, static_cast<int>(i));
  EXPECT_EQ(order.front()->name, "mediaTypeSelect");
  EXPECT_EQ(order.back()->name, "diskSizeBytes");
}

TEST(FormDescription, AttachedLabelsStandSixteenPixelsAboveTheirFields) {
  const struct {
    std::string_view field;
    Bounds label;
  } rows[] = {
      {"mHour", {16, 32, 0, 13}},         {"mMinute", {56, 32, 0, 13}},
      {"mSecond", {104, 32, 0, 13}},      {"audioBitrate", {200, 112, 0, 13}},
      {"diskSize", {472, 112, 0, 13}},    {"tSecond", {104, 112, 0, 13}},
      {"overheadEdit", {16, 160, 0, 13}}, {"diskSizeBytes", {472, 152, 0, 13}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.field));
    const Bounds label = attachedLabelBounds(*findControl(row.field));
    EXPECT_EQ(label.left, row.label.left);
    EXPECT_EQ(label.top, row.label.top);
    EXPECT_EQ(label.width, row.label.width);
    EXPECT_EQ(label.height, row.label.height);
  }
}

TEST(FormDescription, ControlsReachToTheResultFieldAndTheDiscColumn) {
  EXPECT_EQ(controlsExtent().width, 609);
  EXPECT_EQ(controlsExtent().height, 237);
}

TEST(WindowPlacement, CentresOnTheScreenAndNeverGoesOffItsTopLeft) {
  const struct {
    int screenWidth, screenHeight, left, top;
  } rows[] = {
      {1920, 1080, 640, 394}, {1024, 768, 192, 238}, {639, 480, 0, 94},
      {641, 292, 0, 0},       {600, 200, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.screenWidth) + "x" + std::to_string(row.screenHeight));
    const Point origin = centredOrigin(row.screenWidth, row.screenHeight, 640, 291);
    EXPECT_EQ(origin.x, row.left);
    EXPECT_EQ(origin.y, row.top);
  }
}

TEST(WindowPlacement, ScalesDesignPixelsToTheScreen) {
  EXPECT_EQ(scaledToDpi(640, 96), 640);
  EXPECT_EQ(scaledToDpi(291, 120), 364);  // 363.75
  EXPECT_EQ(scaledToDpi(21, 144), 32);    // 31.5 rounds away from zero
  EXPECT_EQ(scaledToDpi(-11, 144), -17);  // -16.5
  EXPECT_EQ(scaledToDpi(13, 192), 26);
}

}  // namespace
}  // namespace orvelane::ui

namespace orvelane::ui {
namespace {

// What a screen reader calls each focusable control: captions the window shows, with the group's
// heading in front where a caption alone is shared.
TEST(AccessibleNames, EveryFocusableControlIsNamedFromTheCaptionsShown) {
  testing::FormFixture fixture;
  const struct {
    std::string_view control;
    std::string name;
    std::string_view labelledBy;
  } rows[] = {
      {"mediaTypeSelect", "Тип диска:", "Label1"},
      {"mHour", "Продолжительность, Часы", ""},
      {"mMinute", "Продолжительность, Минуты", ""},
      {"mSecond", "Продолжительность, Секунды", ""},
      {"audioBitrateSelect", "Битрейт аудио", "Label2"},
      {"audioBitrate", "Битрейт аудио, Kbps", ""},
      {"diskSize", "Объем в мегабайтах", ""},
      {"tHour", "Начало титров, Часы", ""},
      {"tMinute", "Начало титров, Минуты", ""},
      {"tSecond", "Начало титров, Секунды", ""},
      {"titlesBitrateSelect", "Битрейт титров", "Label5"},
      {"titlesBitrate", "Битрейт титров, Kbps", ""},
      {"overheadEdit", "Служебные данные (overhead, kbps)", ""},
      {"vbrEdit", "Битрейт видео", "Label6"},
      {"diskSizeBytes", "Объем в байтах", ""},
  };
  ASSERT_EQ(std::size(rows), tabOrder().size());
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.control));
    const AccessibleName named = accessibleName(fixture.form, *findControl(row.control));
    EXPECT_EQ(named.name, row.name);
    EXPECT_EQ(named.labelledBy, row.labelledBy);
  }
}

}  // namespace
}  // namespace orvelane::ui
