// SPDX-License-Identifier: MIT
#include <algorithm>
#include <string>
#include <vector>

#include "orvelane/error_display.h"
#include "orvelane/form1.h"
#include "orvelane/presets.h"
#include "orvelane/registry.h"
#include "orvelane/settings_key.h"

// Loading and saving the window's values under the settings key.
namespace orvelane {

namespace {

struct StoredValue {
  std::string_view name;
  TEdit& (*field)(TForm1&) = nullptr;    // a field's text, REG_SZ
  TListBox& (*list)(TForm1&) = nullptr;  // a list's item index, REG_DWORD
  std::string_view fixedText = {};       // contact details: written, never read
};

// In save order. Loading reads the same values in the same order, less the fixed texts.
constexpr std::array<StoredValue, 15> kStoredValues{{
    {"BitrateAudio", [](TForm1& f) -> TEdit& { return f.audioBitrate; }},
    {"BitrateTitles", [](TForm1& f) -> TEdit& { return f.titlesBitrate; }},
    {"DiskSize", [](TForm1& f) -> TEdit& { return f.diskSize; }},
    {"Overhead", [](TForm1& f) -> TEdit& { return f.overheadEdit; }},
    {"AuthorPage", nullptr, nullptr, kAuthorPage},
    {"AuthorEmail", nullptr, nullptr, kAuthorEmail},
    {"MovieH", [](TForm1& f) -> TEdit& { return f.mHour; }},
    {"MovieM", [](TForm1& f) -> TEdit& { return f.mMinute; }},
    {"MovieS", [](TForm1& f) -> TEdit& { return f.mSecond; }},
    {"TitlesH", [](TForm1& f) -> TEdit& { return f.tHour; }},
    {"TitlesM", [](TForm1& f) -> TEdit& { return f.tMinute; }},
    {"TitlesS", [](TForm1& f) -> TEdit& { return f.tSecond; }},
    {"TitlesIndex", nullptr, [](TForm1& f) -> TListBox& { return f.titlesBitrateSelect; }},
    {"DiskIndex", nullptr, [](TForm1& f) -> TListBox& { return f.mediaTypeSelect; }},
    {"AudioIndex", nullptr, [](TForm1& f) -> TListBox& { return f.audioBitrateSelect; }},
}};

// The problems of one load, each shown once however many values meet it.
class LoadProblems {
 public:
  explicit LoadProblems(ErrorDisplay& display) : display_(display) {}

  void report(const Exception& error) {
    std::string message = error.message();
    if (std::ranges::find(shown_, message) != shown_.end()) return;
    display_.showError(message);
    shown_.push_back(std::move(message));
  }

 private:
  ErrorDisplay& display_;
  std::vector<std::string> shown_;
};

}  // namespace

// A value that cannot be read, or whose text makes its field's change chain fail, is reported
// and skipped: loading goes on, so the next close stores what was loaded rather than the initial
// texts over the user's other values.
void TForm1::FormCreate() {
  TRegistry registry(platform_.registry);
  registry.setRootKey(RootKey::CurrentUser);
  if (!registry.OpenKeyReadOnly(kSettingsKey)) return;
  LoadProblems problems(platform_.errorDisplay);
  // Every text before any index: a loaded text runs its field's change chain, an index no click.
  for (const StoredValue& value : kStoredValues) {
    if (!value.field || !registry.ValueExists(value.name)) continue;
    std::string text;
    try {
      text = registry.ReadString(value.name);
    } catch (const Exception& error) {
      problems.report(error);
      continue;
    }
    TEdit& field = value.field(*this);
    const std::string before = field.text();
    try {
      field.setText(text);
    } catch (const Exception& error) {
      problems.report(error);
      // The field gets its text back, so that the failing text is not stored again.
      try {
        field.setText(before);
      } catch (const Exception& again) {
        problems.report(again);
      }
    }
  }
  for (const StoredValue& value : kStoredValues) {
    if (!value.list || !registry.ValueExists(value.name)) continue;
    try {
      value.list(*this).setItemIndex(registry.ReadInteger(value.name));
    } catch (const Exception& error) {
      problems.report(error);
    }
  }
  registry.CloseKey();
}

void TForm1::FormClose(TCloseAction& /*action*/) {
  TRegistry registry(platform_.registry);
  registry.setRootKey(RootKey::CurrentUser);
  if (!registry.OpenKey(kSettingsKey)) return;
  for (const StoredValue& value : kStoredValues) {
    if (value.field) {
      registry.WriteString(value.name, value.field(*this).text());
    } else if (value.list) {
      registry.WriteInteger(value.name, value.list(*this).itemIndex());
    } else {
      registry.WriteString(value.name, value.fixedText);
    }
  }
  registry.CloseKey();
}

}  // namespace orvelane
