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

// What the close handler leaves the window to do: caNone keeps it open, caHide lets it go.
enum class TCloseAction { caNone, caHide };

enum class ControlKind { Label, ListBox, LabeledEdit, Edit };

// One visible control of the form, as a front end builds it: the form's facts about it. Where it
// stands and how it looks is the window description's.
struct FormControl {
  std::string_view name;
  ControlKind kind;
  std::string_view caption;  // a label's text, or the caption above a labeled edit
  TEdit* edit = nullptr;     // Edit and LabeledEdit
  TListBox* list = nullptr;  // ListBox
  // A label that opens the developer's page when clicked: drawn as a link, in the selection
  // colour with a hand cursor, and read to screen readers as one.
  bool opensDevelopersPage = false;

  bool readOnly() const { return edit != nullptr && edit->readOnly(); }
};

// The calculator's one window, as data: every value lives in its fields' texts.
//
// The form and its members keep the names the program has always had (TForm1, Label4, mHour,
// tHour): the stored settings, the window's object names that screen readers and tests find,
// and the tests rely on them. What each one is, is said beside it.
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
  // The application manifest (the Windows build's visual styles); nothing on the screen. It
  // stays so that the components are the window's as they always were, in their order.
  TXPManifest XPManifest1;
  TListBox mediaTypeSelect;      // the disc list
  TLabel Label1;                 // the disc column's heading
  TLabeledEdit mHour;            // the running time's hours
  TLabeledEdit mMinute;          // the running time's minutes
  TLabeledEdit mSecond;          // the running time's seconds
  TLabel Label3;                 // the running time's heading
  TLabel Label2;                 // the audio column's heading
  TListBox audioBitrateSelect;   // the audio bitrate list
  TLabeledEdit audioBitrate;     // the audio bitrate, Kbps
  TLabeledEdit diskSize;         // the disc's capacity, MB
  TLabel Label4;                 // the credits start's heading
  TLabeledEdit tHour;            // the credits start's hours
  TLabeledEdit tMinute;          // the credits start's minutes
  TLabeledEdit tSecond;          // the credits start's seconds
  TLabel Label5;                 // the credits column's heading
  TListBox titlesBitrateSelect;  // the credits bitrate list
  TLabeledEdit titlesBitrate;    // the credits' video bitrate, Kbps
  TLabeledEdit overheadEdit;     // the container overhead, Kbps
  TLabel Label6;                 // the result's heading
  TEdit vbrEdit;                 // the result: the main part's video bitrate (read-only)
  TLabeledEdit diskSizeBytes;    // the disc's capacity in bytes (read-only)
  TLabel Label7;                 // "Kbps" after the result
  TLabel Label8;                 // the credit line, which opens the developer's page

  // Handlers and working methods, in declaration order.
  void mediaTypeSelectClick();
  void audioBitrateSelectClick();
  void titlesBitrateSelectClick();
  void Label8Click();
  void diskSizeChange();
  void calculateBitrate();
  // The form's own name for the digit cleaning, as its handlers call it.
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
