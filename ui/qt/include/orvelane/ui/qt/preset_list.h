// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>
#include <optional>

#include "orvelane/list_box.h"
#include "orvelane/type_to_find.h"

namespace orvelane::qt {

// When a key was pressed, on the steady clock. A key from the window system carries the time it
// was pressed, so that keys queued behind a slow change are judged by the pause the user made. A
// key an accessibility bridge passes on (as Qt's does while a screen reader listens) carries none,
// and takes the time it is handled.
class KeyClock {
 public:
  TypeToFind::Clock::time_point pressedAt(unsigned long timestamp);

 private:
  std::optional<TypeToFind::Clock::duration> offset_;
};

// A list widget that mirrors one of the form's preset lists. Selections by the user (mouse, arrow
// keys, Home/End, PgUp/PgDn, type-to-find) run its click handler; selections by the program do not.
class PresetList : public QListWidget {
 public:
  PresetList(TListBox& list, int rowHeight, QWidget* parent);
  ~PresetList() override;

  // Type-to-find is the form's own; Qt's search must not move the selection behind its back.
  void keyboardSearch(const QString&) override {}

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // As in a single-selection Windows list box, the user can move the selection but never empty
  // it: Ctrl+click on the selected item, or a click below the items, keeps it.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;

 private:
  void showItemIndex(int index);
  // With nothing selected, the focus mark rests on the first row (paintEvent draws it), which is
  // neither selected nor the current row: Qt's screen-reader interface reports a current row as
  // focused, and so as if it were chosen.
  void clearCurrentRow();

  TListBox& list_;
  KeyClock keyClock_;
  bool showingProgramSelection_ = false;
  int rowBeforePress_ = -1;
};

}  // namespace orvelane::qt
