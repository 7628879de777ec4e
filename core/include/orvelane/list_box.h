// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "orvelane/event_dispatch.h"
#include "orvelane/type_to_find.h"

namespace orvelane {

// A single-selection list of fixed items. The click handler runs only after a selection by the
// user, never after the program sets the item index.
class TListBox {
 public:
  using ClickHandler = std::function<void()>;
  using Observer = std::function<void(int itemIndex)>;

  TListBox(std::string name, std::vector<std::string> items, EventDispatch& events,
           ClickHandler onClick);
  TListBox(const TListBox&) = delete;
  TListBox& operator=(const TListBox&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<std::string>& items() const { return items_; }
  int count() const { return static_cast<int>(items_.size()); }

  // -1 when no item is selected.
  int itemIndex() const { return itemIndex_; }
  // Selects that item, or none for an index outside the list. Runs no click handler.
  void setItemIndex(int index);

  // Both throw Exception("List index out of bounds (i)") for an index outside the list.
  bool selected(int index) const;
  const std::string& item(int index) const;

  // The user selected an item with the mouse or the keyboard; the control already shows it.
  void userSelect(int index);
  // Type-to-find keys, while the list has the focus.
  void userTypes(char32_t character, TypeToFind::Clock::time_point at);
  void userBackspace(TypeToFind::Clock::time_point at);

  void setObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  void checkBounds(int index) const;
  void selectFound(std::optional<int> found);

  std::string name_;
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  EventDispatch& events_;
  ClickHandler onClick_;
  Observer observer_;
  TypeToFind typeToFind_;
};

}  // namespace orvelane
