#include "orvelane/form1.h"

#include <array>

#include "orvelane/exception.h"
#include "orvelane/presets.h"

namespace orvelane {

namespace {

template <std::size_t N>
std::vector<std::string> itemList(const std::array<std::string_view, N>& texts) {
  return {texts.begin(), texts.end()};
}

std::vector<std::string> discItems() {
  std::vector<std::string> items;
  items.reserve(kDiscPresets.size());
  for (const DiscPreset& preset : kDiscPresets)
    items.emplace_back(preset.itemText);
  return items;
}

}  // namespace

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
      platform_(platform) {}

void TForm1::create() {
  events_.raiseUserEvent([this] { FormCreate(); });
}

bool TForm1::close() {
  TCloseAction action = TCloseAction::caHide;
  bool saved = false;
  events_.raiseUserEvent([&] {
    FormClose(action);
    saved = true;
  });
  return saved && action != TCloseAction::caNone;
}

std::optional<std::string> TForm1::closeForTermination() {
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

TEdit* TForm1::findEdit(std::string_view name) {
  for (TEdit* edit :
       {static_cast<TEdit*>(&mHour), static_cast<TEdit*>(&mMinute), static_cast<TEdit*>(&mSecond),
        static_cast<TEdit*>(&audioBitrate), static_cast<TEdit*>(&diskSize),
        static_cast<TEdit*>(&tHour), static_cast<TEdit*>(&tMinute), static_cast<TEdit*>(&tSecond),
        static_cast<TEdit*>(&titlesBitrate), static_cast<TEdit*>(&overheadEdit), &vbrEdit,
        static_cast<TEdit*>(&diskSizeBytes)}) {
    if (edit->name() == name) return edit;
  }
  return nullptr;
}

TListBox* TForm1::findList(std::string_view name) {
  for (TListBox* list : {&mediaTypeSelect, &audioBitrateSelect, &titlesBitrateSelect}) {
    if (list->name() == name) return list;
  }
  return nullptr;
}

const TLabel* TForm1::findLabel(std::string_view name) const {
  for (const TLabel* label :
       {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8}) {
    if (label->name == name) return label;
  }
  return nullptr;
}

}  // namespace orvelane
