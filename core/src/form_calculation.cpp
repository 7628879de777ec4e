// SPDX-License-Identifier: MIT
#include "orvelane/bitrate.h"
#include "orvelane/form1.h"
#include "orvelane/normalise.h"
#include "orvelane/result_text.h"

namespace orvelane {

// Cleans the form's input fields, reads them as integers, computes the bitrate and puts the result
// into vbrEdit and onto the clipboard. calculateBitrate leads the way: formatControlDigits turns
// the field texts into plain digits, then bitrateInputs parses them, which would throw on an empty
// or mixed text. A field whose text changes during the cleaning runs its own handler, so a whole
// calculation can run nested inside another before the outer one goes on.
std::string TForm1::formatDigits(std::string_view text) {
  return orvelane::formatDigits(text);
}

void TForm1::formatControlDigits() {
  // Each write that changes a text runs that field's handler at once, so every step reads afresh.
  for (TEdit* field : {static_cast<TEdit*>(&diskSize), static_cast<TEdit*>(&diskSizeBytes),
                       static_cast<TEdit*>(&audioBitrate), static_cast<TEdit*>(&mHour),
                       static_cast<TEdit*>(&mMinute), static_cast<TEdit*>(&mSecond),
                       static_cast<TEdit*>(&overheadEdit), static_cast<TEdit*>(&titlesBitrate),
                       static_cast<TEdit*>(&tHour), static_cast<TEdit*>(&tMinute),
                       static_cast<TEdit*>(&tSecond)}) {
    // A text that is already all it may be stays as it is: no copy, no change.
    if (!isFormattedDigits(field->text())) field->setText(formatDigits(field->text()));
  }
  struct Clamp {
    TEdit& field;
    std::int32_t limit;
    std::string_view limitText;
  };
  // Needs the digit pass above, since strToInt throws on an empty text. Excess is cut, not
  // carried: 75 minutes become 59 and add nothing to the hours.
  for (const Clamp& clamp :
       {Clamp{mHour, 23, "23"}, Clamp{mMinute, 59, "59"}, Clamp{mSecond, 59, "59"},
        Clamp{tHour, 23, "23"}, Clamp{tMinute, 59, "59"}, Clamp{tSecond, 59, "59"}}) {
    if (strToInt(clamp.field.text()) > clamp.limit) clamp.field.setText(clamp.limitText);
  }
}

// Expects fields that formatControlDigits has already cleaned; strToInt64 throws on anything but
// an integer.
BitrateInputs TForm1::bitrateInputs() const {
  BitrateInputs in;
  in.audioKbps = strToInt64(audioBitrate.text());
  in.runningSeconds = strToInt64(mSecond.text());
  in.runningMinutes = strToInt64(mMinute.text());
  in.runningHours = strToInt64(mHour.text());
  in.creditsSeconds = strToInt64(tSecond.text());
  in.creditsMinutes = strToInt64(tMinute.text());
  in.creditsHours = strToInt64(tHour.text());
  in.overheadKbps = strToInt64(overheadEdit.text());
  in.creditsKbps = strToInt64(titlesBitrate.text());
  in.discMegabytes = strToInt64(diskSize.text());
  return in;
}

void TForm1::calculateBitrate() {
  formatControlDigits();
  const auto breakdown = computeBitrate<Extended>(bitrateInputs());
  vbrEdit.setText(
      resultText(binaryValue(breakdown.result), platform_.decimalSeparator.decimalSeparator()));
  // Outside setText, so the clipboard gets the text even when the result is the same as before.
  platform_.clipboard.setText(vbrEdit.text());
}

}  // namespace orvelane
