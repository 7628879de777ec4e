// SPDX-License-Identifier: MIT
#include "orvelane/disc_bytes.h"
#include "orvelane/extended.h"
#include "orvelane/form1.h"
#include "orvelane/normalise.h"
#include "orvelane/presets.h"

// What each user action does to the form; the working methods they call (the digit cleaning and
// the calculation) are in form_calculation.cpp.
namespace orvelane {

void TForm1::mediaTypeSelectClick() {
  for (int i = 0; i < static_cast<int>(kDiscPresets.size()); ++i) {
    if (mediaTypeSelect.selected(i)) {
      diskSize.setText(kDiscPresets[static_cast<std::size_t>(i)].megabytes);
    }
  }
}

void TForm1::audioBitrateSelectClick() {
  audioBitrate.setText(audioBitrateSelect.item(audioBitrateSelect.itemIndex()));
}

void TForm1::titlesBitrateSelectClick() {
  titlesBitrate.setText(titlesBitrateSelect.item(titlesBitrateSelect.itemIndex()));
}

void TForm1::Label8Click() {
  platform_.shell.openUrl(std::string(kContactPage));
}

void TForm1::diskSizeChange() {
  if (diskSize.text().empty()) return;
  formatControlDigits();
  diskSizeBytes.setText(discBytes(strToInt64(diskSize.text())).str());
  calculateBitrate();
}

void TForm1::normaliseAndCalculate() {
  formatControlDigits();
  calculateBitrate();
}

void TForm1::mHourChange() {
  normaliseAndCalculate();
}
void TForm1::mMinuteChange() {
  normaliseAndCalculate();
}
void TForm1::mSecondChange() {
  normaliseAndCalculate();
}
void TForm1::titlesBitrateChange() {
  normaliseAndCalculate();
}
void TForm1::audioBitrateChange() {
  normaliseAndCalculate();
}
void TForm1::tHourChange() {
  normaliseAndCalculate();
}
void TForm1::tMinuteChange() {
  normaliseAndCalculate();
}
void TForm1::tSecondChange() {
  normaliseAndCalculate();
}
void TForm1::overheadEditChange() {
  normaliseAndCalculate();
}

}  // namespace orvelane
