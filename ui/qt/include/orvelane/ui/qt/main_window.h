// SPDX-License-Identifier: MIT
#pragma once

#include <QScrollArea>
#include <functional>
#include <optional>
#include <string_view>

#include "orvelane/form1.h"
#include "orvelane/ui/form_description.h"
#include "orvelane/ui/qt/film_reading.h"
#include "orvelane/ui/qt/qt_platform.h"
#include "orvelane/ui/window_placement.h"

namespace orvelane::qt {

// The calculator's window, built from the shared form description around one TForm1. The controls
// keep their place at the client area's top left corner; a smaller client area scrolls.
class MainWindow : public QScrollArea {
 public:
  MainWindow(TForm1& form, QtDecimalSeparator& separator);

  // The form loads its settings, the window is shown at its designed outer size centred on the
  // primary screen, and from then on each change is handled on its own.
  void start();

  // A control by its form name; attached labels are "<field>.EditLabel".
  QWidget* control(std::string_view name) const;

  // Reads these films (given at start, or dropped), or says why it cannot.
  void readFilms(const QStringList& paths);
  FilmReading& filmReading() { return filmReading_; }

  // Called once a close has saved the values and gone ahead.
  void whenClosed(std::function<void()> closed) { closed_ = std::move(closed); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // A film dropped anywhere on the window, a field included, is read.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showCentred();
  // From the first result on, each new result is told to a screen reader once it stands still.
  void announceResultChanges();
  void buildControls(QWidget& canvas);
  void nameForScreenReaders(QWidget& control, const ui::ControlDescription& description);
  QRect scaled(const ui::Bounds& bounds) const;
  // The designed outer size, frame included, at this screen's dpi.
  QSize outerSize() const;
  // The window manager tells the frame's size only after the first show.
  void fitOuterSizeOnceFrameKnown();
  // Where a maximise, which the window refuses, puts it back.
  void rememberNormalGeometry();

  TForm1& form_;
  QtDecimalSeparator& separator_;
  int dpi_;
  std::optional<ui::Point> pendingOrigin_;
  QRect lastNormalGeometry_;
  FilmReading filmReading_;
  std::function<void()> closed_;
};

}  // namespace orvelane::qt
