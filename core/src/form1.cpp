// SPDX-License-Identifier: MIT
#include "orvelane/form1.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "orvelane/exception.h"
#include "orvelane/presets.h"

namespace orvelane {

namespace {

// Builds the form's components with their starting texts, wires each handler to a method, and
// drives creation, closing and lookup by name. The lists take their items from the preset tables,
// and the components are then described once more in controls_, which the lookups search.
// Creation, an ordinary close and the credit click pass through events_, so an Exception ends at
// the error display; closing for termination catches it directly and returns its message.
template <std::size_t N>
std::vector<std::string> itemList(const std::array<std::string_view, N>& texts) {
  return {texts.begin(), texts.end()};
}

// Keeps the table's order, so an item index in the list is also the index into kDiscPresets.
std::vector<std::string> discItems() {
  std::vector<std::string> items;
  items.reserve(kDiscPresets.size());
  for (const DiscPreset& preset : kDiscPresets)
    items.emplace_back(preset.itemText);
  return items;
}

}  // namespace

// events_ is initialised first because the components take a reference to it. The handlers capture
// this, which holds because the form cannot be copied. vbrEdit and diskSizeBytes get no handler,
// and that alone makes them read-only.
TForm1::TForm1(const Platform& platform)
    : events_(platform.errorDisplay),
      XPManifest1{"XPManifest1"},
      mediaTypeSelect("mediaTypeSelect", discItems(), events_, [this] { mediaTypeSelectClick(); }),
      Label1{"Label1", "Тип диска:"},
      mHour("mHour", "Часы", "2", events_, [this] { mHourChange(); }),
      mMinute("mMinute", "Минуты", "25", events_, [this] { mMinuteChange(); }),
      mSecond("mSecond", "Секунды", "16", events_, [this] { mSecondChange(); }),
      Label3{"Label3", "Продолжительность"},
      Label2{"Label2", "Битрейт аудио"},
      audioBitrateSelect("audioBitrateSelect", itemList(kAudioBitrates), events_,
                         [this] { audioBitrateSelectClick(); }),
      audioBitrate("audioBitrate", "Kbps", "", events_, [this] { audioBitrateChange(); }),
      diskSize("diskSize", "Объем в мегабайтах", "", events_, [this] { diskSizeChange(); }),
      Label4{"Label4", "Начало титров"},
      tHour("tHour", "Часы", "2", events_, [this] { tHourChange(); }),
      tMinute("tMinute", "Минуты", "15", events_, [this] { tMinuteChange(); }),
      tSecond("tSecond", "Секунды", "34", events_, [this] { tSecondChange(); }),
      Label5{"Label5", "Битрейт титров"},
      titlesBitrateSelect("titlesBitrateSelect", itemList(kCreditsBitrates), events_,
                          [this] { titlesBitrateSelectClick(); }),
      titlesBitrate("titlesBitrate", "Kbps", "", events_, [this] { titlesBitrateChange(); }),
      overheadEdit("overheadEdit", "Служебные данные (overhead, kbps)", "2", events_,
                   [this] { overheadEditChange(); }),
      Label6{"Label6", "Битрейт видео"},
      vbrEdit("vbrEdit", "", events_),
      diskSizeBytes("diskSizeBytes", "Объем в байтах", "", events_),
      Label7{"Label7", "Kbps"},
      Label8{"Label8", "Разработчик: Жуварнис"},
      platform_(platform) {
  using enum ControlKind;
  // The component is taken by reference because FormControl holds views of its strings; a view
  // into a by-value parameter would dangle once the lambda returned.
  const auto label = [](const TLabel& l) { return FormControl{l.name, Label, l.caption}; };
  const auto labeled = [](TLabeledEdit& e) {
    return FormControl{e.name(), LabeledEdit, e.caption(), &e};
  };
  const auto list = [](TListBox& l) { return FormControl{l.name(), ListBox, {}, nullptr, &l}; };
  const auto edit = [](TEdit& e) { return FormControl{e.name(), Edit, {}, &e}; };
  // Follows the declaration order of the members, leaving out XPManifest1, which has no place on
  // the screen.
  controls_ = {
      list(mediaTypeSelect),  label(Label1),         labeled(mHour), labeled(mMinute),
      labeled(mSecond),       label(Label3),         label(Label2),  list(audioBitrateSelect),
      labeled(audioBitrate),  labeled(diskSize),     label(Label4),  labeled(tHour),
      labeled(tMinute),       labeled(tSecond),      label(Label5),  list(titlesBitrateSelect),
      labeled(titlesBitrate), labeled(overheadEdit), label(Label6),  edit(vbrEdit),
      labeled(diskSizeBytes), label(Label7),         label(Label8),
  };
  // Relies on Label8 being the last entry; a control added after it would become the link instead.
  controls_.back().opensDevelopersPage = true;
}

void TForm1::create() {
  // Raised as a user event because the window is not yet shown: raiseChange would let the error
  // escape to the front end. Text sets nested in FormCreate do throw through it, so the first
  // error ends the loading there.
  events_.raiseUserEvent([this] { FormCreate(); });
}

bool TForm1::close() {
  TCloseAction action = TCloseAction::caHide;
  bool saved = false;
  events_.raiseUserEvent([&] {
    FormClose(action);
    // Reached only if FormClose returns. The dispatcher swallows an Exception after showing it, so
    // this flag is the only sign here that saving failed.
    saved = true;
  });
  // Either a shown error or a handler that chose caNone keeps the window open.
  return saved && action != TCloseAction::caNone;
}

std::optional<std::string> TForm1::closeForTermination() {
  // Required by FormClose but not read afterwards: a caNone answer cannot stop a termination.
  TCloseAction action = TCloseAction::caHide;
  try {
    FormClose(action);
  } catch (const Exception& error) {
    return error.message();
  }
  return std::nullopt;
}

void TForm1::userClicksLabel8() {
  events_.raiseUserEvent([this] { Label8Click(); });
}

const FormControl& TForm1::control(std::string_view name) const {
  // Names must match exactly, including letter case.
  const auto found = std::ranges::find(controls_, name, &FormControl::name);
  if (found == controls_.end()) {
    throw std::invalid_argument("the window describes a control '" + std::string(name) +
                                "' that the form does not have");
  }
  return *found;
}

TEdit* TForm1::findEdit(std::string_view name) const {
  const auto found = std::ranges::find(controls_, name, &FormControl::name);
  // Null also for a control that is not a text field: "Label4" is found, but its edit pointer was
  // never set.
  return found == controls_.end() ? nullptr : found->edit;
}

}  // namespace orvelane
