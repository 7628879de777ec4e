// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "orvelane/event_dispatch.h"

namespace orvelane {

// A single-line text field. The core owns the text; a front end's control only mirrors it.
class TEdit {
 public:
  using ChangeHandler = std::function<void()>;
  using Observer = std::function<void(const std::string&)>;

  // A field without a change handler is read-only to the user.
  TEdit(std::string name, std::string initialText, EventDispatch& events,
        ChangeHandler onChange = {});
  TEdit(const TEdit&) = delete;
  TEdit& operator=(const TEdit&) = delete;

  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }
  bool readOnly() const { return !onChange_; }

  // A write by the program: an equal text does nothing at all; a different one replaces the text
  // and runs the change handler to its end before returning.
  void setText(std::string_view text);

  // The user edited the control, which already shows the new text.
  void userEdit(std::string_view text);

  // Told of every text the program writes, so the control can show it at once.
  void setObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  std::string name_;
  std::string text_;
  EventDispatch& events_;
  ChangeHandler onChange_;
  Observer observer_;
};

// A text field with a caption label standing above it.
class TLabeledEdit : public TEdit {
 public:
  TLabeledEdit(std::string name, std::string caption, std::string initialText,
               EventDispatch& events, ChangeHandler onChange = {})
      : TEdit(std::move(name), std::move(initialText), events, std::move(onChange)),
        caption_(std::move(caption)) {}

  const std::string& caption() const { return caption_; }

 private:
  std::string caption_;
};

// A static text.
struct TLabel {
  std::string name;
  std::string caption;
};

// Stands for the application manifest; it has no place on the screen.
struct TXPManifest {
  std::string name;
};

}  // namespace orvelane
