// SPDX-License-Identifier: MIT
#include "orvelane/form1.h"
#include "orvelane/presets.h"
#include "orvelane/registry.h"

// Loading and saving the window's values under HKEY_CURRENT_USER\Software\Kandrimo\Orvelane.
namespace orvelane {

namespace {

constexpr std::string_view kSettingsKey = "Software\\Kandrimo\\Orvelane";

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

}  // namespace

void TForm1::FormCreate() {
  TRegistry registry(platform_.registry);
  registry.setRootKey(RootKey::CurrentUser);
  if (!registry.OpenKeyReadOnly(kSettingsKey)) return;
  // Every text before any index: a loaded text runs its field's change chain, an index no click.
  for (const StoredValue& value : kStoredValues) {
    if (value.field && registry.ValueExists(value.name)) {
      value.field(*this).setText(registry.ReadString(value.name));
    }
  }
  for (const StoredValue& value : kStoredValues) {
    if (value.list && registry.ValueExists(value.name)) {
      value.list(*this).setItemIndex(registry.ReadInteger(value.name));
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
