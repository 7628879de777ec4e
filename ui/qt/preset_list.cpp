// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/preset_list.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <chrono>
#include <utility>

namespace orvelane::qt {

namespace {

bool isTypedText(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = event.text();
  return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c.isPrint(); });
}

}  // namespace

TypeToFind::Clock::time_point KeyClock::pressedAt(unsigned long timestamp) {
  const TypeToFind::Clock::time_point now = TypeToFind::Clock::now();
  if (timestamp == 0) return now;
  const std::chrono::milliseconds stamp(timestamp);
  // The shortest wait yet between a press and its handling ties the two clocks together.
  const TypeToFind::Clock::duration offset = now.time_since_epoch() - stamp;
  if (!offset_ || offset < *offset_) offset_ = offset;
  return TypeToFind::Clock::time_point(stamp + *offset_);
}

PresetList::PresetList(TListBox& list, int rowHeight, QWidget* parent)
    : QListWidget(parent), list_(list) {
  setObjectName(QString::fromStdString(list.name()));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  for (const std::string& text : list.items()) {
    auto* item = new QListWidgetItem(QString::fromStdString(text), this);
    item->setSizeHint(QSize(0, rowHeight));
  }
  showItemIndex(list.itemIndex());

  list_.setObserver([this](int index) { showItemIndex(index); });
  // Only a change of selection counts: Qt also moves the current row without selecting.
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (showingProgramSelection_) return;
    const QList<QListWidgetItem*> selected = selectedItems();
    if (!selected.isEmpty()) list_.userSelect(row(selected.front()));
  });
}

PresetList::~PresetList() {
  list_.setObserver({});
}

void PresetList::showItemIndex(int index) {
  showingProgramSelection_ = true;
  if (index >= 0 && index < count()) {
    setCurrentRow(index);
  } else {
    clearSelection();
    clearCurrentRow();
  }
  showingProgramSelection_ = false;
}

void PresetList::clearCurrentRow() {
  setCurrentIndex(QModelIndex());
}

void PresetList::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  if (list_.itemIndex() < 0) {
    const bool wasShowing = std::exchange(showingProgramSelection_, true);
    clearSelection();
    clearCurrentRow();
    showingProgramSelection_ = wasShowing;
  }
}

void PresetList::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (!hasFocus() || list_.itemIndex() >= 0 || count() == 0) return;
  // The first row as the list draws its current row: on the list's base, with the focus mark.
  const QModelIndex first = model()->index(0, 0);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(first);
  option.rect.setWidth(std::min(viewport()->width(), option.rect.width()));
  option.state |= QStyle::State_HasFocus;
  option.palette.setCurrentColorGroup(QPalette::Normal);
  QPainter painter(viewport());
  painter.fillRect(option.rect, palette().brush(QPalette::Base));
  itemDelegateForIndex(first)->paint(&painter, option, first);
}

void PresetList::keyPressEvent(QKeyEvent* event) {
  const auto at = keyClock_.pressedAt(event->timestamp());
  if (event->key() == Qt::Key_Backspace) {
    list_.userBackspace(at);
    event->accept();
    return;
  }
  if (isTypedText(*event)) {
    for (const char32_t character : event->text().toStdU32String())
      list_.userTypes(character, at);
    event->accept();
    return;
  }
  // With nothing selected, the first arrow key selects the row the focus mark is on, and the
  // page and end keys move from it.
  if (list_.itemIndex() < 0 && count() > 0) {
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
      showItemIndex(0);
      list_.userSelect(0);
      event->accept();
      return;
    }
    // Moving the current row alone selects nothing, so no click is raised here.
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp ||
        event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
      selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
  }
  QListWidget::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags PresetList::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
    return QItemSelectionModel::ClearAndSelect;
  }
  return flags;
}

void PresetList::mousePressEvent(QMouseEvent* event) {
  rowBeforePress_ = currentRow();
  QListWidget::mousePressEvent(event);
}

void PresetList::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  // A click on the item that was already selected changes no row, yet it is a selection by the
  // user: it copies the preset into its field again.
  const QListWidgetItem* item = itemAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && item != nullptr && row(item) == rowBeforePress_ &&
      row(item) == currentRow())
    list_.userSelect(row(item));
}

}  // namespace orvelane::qt
