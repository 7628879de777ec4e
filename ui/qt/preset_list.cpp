#include "preset_list.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <chrono>

namespace orvelane::qt {

namespace {

bool isTypedText(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = event.text();
  return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c.isPrint(); });
}

}  // namespace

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
    setCurrentRow(-1);
    clearSelection();
  }
  showingProgramSelection_ = false;
}

void PresetList::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  // Qt makes the first row current on entry; with nothing selected, the first arrow key must
  // select the first item, not the second.
  if (list_.itemIndex() < 0) showItemIndex(-1);
}

void PresetList::keyPressEvent(QKeyEvent* event) {
  const auto now = TypeToFind::Clock::now();
  if (event->key() == Qt::Key_Backspace) {
    list_.userBackspace(now);
    event->accept();
    return;
  }
  if (isTypedText(*event)) {
    for (const char32_t character : event->text().toStdU32String())
      list_.userTypes(character, now);
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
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
