// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvelane/bitrate_inputs.h"
#include "orvelane/clipboard.h"
#include "orvelane/decimal_separator.h"
#include "orvelane/error_display.h"
#include "orvelane/event_dispatch.h"
#include "orvelane/list_box.h"
#include "orvelane/registry_api.h"
#include "orvelane/shell.h"
#include "orvelane/text_field.h"

namespace orvelane {

// What the form needs of the platform it runs on.
struct Platform {
  Clipboard& clipboard;
  DecimalSeparatorSource& decimalSeparator;
  Shell& shell;
  ErrorDisplay& errorDisplay;
  RegistryApi& registry;
};

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

enum class ControlKind { Label, ListBox, LabeledEdit, Edit };

// One visible control of the form, as a front end builds it: the form's facts about it. Where it
// stands and how it looks is the window description's.
struct FormControl {
  std::string_view name;
  ControlKind kind;
  std::string_view caption;  // a label's text, or the caption above a labeled edit
  TEdit* edit = nullptr;     // Edit and LabeledEdit
  TListBox* list = nullptr;  // ListBox

  bool readOnly() const { return edit != nullptr && edit->readOnly(); }
};

// The calculator's one window, as data: every value lives in its fields' texts.
class TForm1 {
 public:
  explicit TForm1(const Platform& platform);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

 private:
  // Declared ahead of the components, which keep a reference to it.
  EventDispatch events_;

 public:
  // Components, in declaration order.
  TXPManifest XPManifest1;
  TListBox mediaTypeSelect;
  TLabel Label1;
  TLabeledEdit mHour;
  TLabeledEdit mMinute;
  TLabeledEdit mSecond;
  TLabel Label3;
  TLabel Label2;
  TListBox audioBitrateSelect;
  TLabeledEdit audioBitrate;
  TLabeledEdit diskSize;
  TLabel Label4;
  TLabeledEdit tHour;
  TLabeledEdit tMinute;
  TLabeledEdit tSecond;
  TLabel Label5;
  TListBox titlesBitrateSelect;
  TLabeledEdit titlesBitrate;
  TLabeledEdit overheadEdit;
  TLabel Label6;
  TEdit vbrEdit;
  TLabeledEdit diskSizeBytes;
  TLabel Label7;
  TLabel Label8;

  // Handlers and working methods, in declaration order.
  void mediaTypeSelectClick();
  void audioBitrateSelectClick();
  void titlesBitrateSelectClick();
  void Label8Click();
  void diskSizeChange();
  void calculateBitrate();
  static std::string formatDigits(std::string_view text);
  void formatControlDigits();
  void mHourChange();
  void mMinuteChange();
  void mSecondChange();
  void titlesBitrateChange();
  void audioBitrateChange();
  void tHourChange();
  void tMinuteChange();
  void tSecondChange();
  void overheadEditChange();
  void FormClose(TCloseAction& action);
  void FormCreate();

  // The life of the window, as its front end drives it.
  // Loads the settings; an error is shown and creation goes on with what was loaded.
  void create();
  // From now on each change notification is handled on its own.
  void windowShown() { events_.windowShown(); }
  // Saves the settings. False, after showing the error, when the window must stay open.
  bool close();
  // Saves the settings for a program that must end whatever happens: the error, if any, is
  // returned rather than shown.
  std::optional<std::string> closeForTermination();
  // A click on the credit label, as the user's event.
  void userClicksLabel8();

  EventDispatch& events() { return events_; }
  // Where the window shows an error that no handler caught.
  ErrorDisplay& errorDisplay() const { return platform_.errorDisplay; }
  // The values the calculation reads, from fields that hold digit strings.
  BitrateInputs bitrateInputs() const;

  // Every visible control, in declaration order.
  const std::vector<FormControl>& controls() const { return controls_; }
  // The control of that name. A window that names a control the form does not have cannot be
  // built: std::invalid_argument, naming it.
  const FormControl& control(std::string_view name) const;
  // A text field by name; null if there is none.
  TEdit* findEdit(std::string_view name) const;

 private:
  void normaliseAndCalculate();

  Platform platform_;
  std::vector<FormControl> controls_;
};

}  // namespace orvelane
