// SPDX-License-Identifier: MIT
#include "orvelane/list_box.h"

#include "orvelane/exception.h"
#include "orvelane/messages.h"

namespace orvelane {

// Keeps a list's items and its selected index, where -1 means no selection. Changes are split by
// source: setItemIndex serves program code and tells observer_ without a click, while userSelect
// runs onClick_ through events_ without telling observer_. A match found by typing does both, by
// way of selectFound.
TListBox::TListBox(std::string name, std::vector<std::string> items, EventDispatch& events,
                   ClickHandler onClick)
    : name_(std::move(name)),
      items_(std::move(items)),
      events_(events),
      onClick_(std::move(onClick)) {}

void TListBox::setItemIndex(int index) {
  // With 5 items, 5 and -2 both become -1, so itemIndex_ stays a valid position or -1.
  const int selected = index >= 0 && index < count() ? index : -1;
  if (selected == itemIndex_) return;
  itemIndex_ = selected;
  if (observer_) observer_(itemIndex_);
}

void TListBox::checkBounds(int index) const {
  if (index < 0 || index >= count()) throw Exception(messages::listIndexOutOfBounds(index));
}

bool TListBox::selected(int index) const {
  checkBounds(index);
  return index == itemIndex_;
}

const std::string& TListBox::item(int index) const {
  checkBounds(index);
  return items_[static_cast<std::size_t>(index)];
}

void TListBox::userSelect(int index) {
  if (index < 0 || index >= count()) return;
  itemIndex_ = index;
  // Runs even when the same item is chosen again, so its value can be put back into an edited
  // field.
  if (onClick_) events_.raiseUserEvent(onClick_);
}

void TListBox::selectFound(std::optional<int> found) {
  // Typing that matches nothing leaves the selection alone and raises no click.
  if (!found) return;
  setItemIndex(*found);
  if (onClick_) events_.raiseUserEvent(onClick_);
}

void TListBox::userTypes(char32_t character, TypeToFind::Clock::time_point at) {
  selectFound(typeToFind_.character(character, at, items_));
}

void TListBox::userBackspace(TypeToFind::Clock::time_point at) {
  selectFound(typeToFind_.backspace(at, items_));
}

}  // namespace orvelane
