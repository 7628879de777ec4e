// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cmath>

#include "orvelane/ui/accessible_names.h"
#include "orvelane/ui/film_fields.h"
#include "orvelane/ui/qt/app_icon.h"
#include "orvelane/ui/qt/credit_label.h"
#include "orvelane/ui/qt/field_edit.h"
#include "orvelane/ui/qt/form_fonts.h"
#include "orvelane/ui/qt/preset_list.h"
#include "orvelane/ui/qt/qt_text.h"
#include "orvelane/ui/qt/result_announcer.h"

namespace orvelane::qt {

namespace {

int screenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch()))
                : ui::windowDescription().pixelsPerInch;
}

// The caption attached above a labeled edit, as the window and its tests find it.
QString attachedLabelName(std::string_view field) {
  return toQString(field) + ".EditLabel";
}

// A self-sizing label is as wide as its text in the font it got: no narrower, so the text shows
// whole, and no wider, so a click beside the text is not a click on the label.
void placeLabel(QLabel& label, const QRect& designed) {
  label.setGeometry(designed);
  label.resize(label.sizeHint().width(), designed.height());
}

}  // namespace

MainWindow::MainWindow(TForm1& form, QtDecimalSeparator& separator)
    : form_(form), separator_(separator), dpi_(screenDpi()), filmReading_(form, *this) {
  const ui::WindowDescription& window = ui::windowDescription();
  setWindowTitle(toQString(window.caption));
  setWindowIcon(applicationIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(formFont(window.font, dpi_));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);

  auto* canvas = new QWidget;
  canvas->setObjectName("Form1");
  // The controls measure their texts as they are made: in the window's font, not the desktop's,
  // which would be one more font to load.
  canvas->setFont(font());
  const ui::Extent extent = ui::controlsExtent();
  canvas->setMinimumSize(ui::scaledToDpi(extent.width, dpi_), ui::scaledToDpi(extent.height, dpi_));
  buildControls(*canvas);
  setWidget(canvas);
  // The scroll area hands the viewport's drag events to this window's handlers.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

QRect MainWindow::scaled(const ui::Bounds& bounds) const {
  return {ui::scaledToDpi(bounds.left, dpi_), ui::scaledToDpi(bounds.top, dpi_),
          ui::scaledToDpi(bounds.width, dpi_), ui::scaledToDpi(bounds.height, dpi_)};
}

void MainWindow::buildControls(QWidget& canvas) {
  QWidget* previousInTabOrder = nullptr;
  for (const ui::ControlDescription& description : ui::controlDescriptions()) {
    const FormControl& control = form_.control(description.name);
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::Label: {
        QLabel* label =
            control.opensDevelopersPage
                ? new CreditLabel(
                      toQString(control.caption), [this] { form_.userClicksLabel8(); }, &canvas)
                : new QLabel(toQString(control.caption), &canvas);
        label->setFont(formFont(description.font, dpi_));
        placeLabel(*label, scaled(description.bounds));
        widget = label;
        break;
      }
      case ControlKind::ListBox:
        widget = new PresetList(
            *control.list, ui::scaledToDpi(ui::windowDescription().listRowHeight, dpi_), &canvas);
        break;
      case ControlKind::LabeledEdit: {
        auto* caption = new QLabel(toQString(control.caption), &canvas);
        caption->setObjectName(attachedLabelName(description.name));
        caption->setFont(formFont(description.font, dpi_));
        placeLabel(*caption, scaled(ui::attachedLabelBounds(description)));
        widget = new FieldEdit(*control.edit, &canvas);
        break;
      }
      case ControlKind::Edit:
        widget = new FieldEdit(*control.edit, &canvas);
        break;
    }
    // A field takes dropped text as it always has, but a dropped file is the window's.
    if (control.edit != nullptr) widget->installEventFilter(this);
    widget->setObjectName(toQString(description.name));
    if (control.kind != ControlKind::Label) {
      widget->setFont(formFont(description.font, dpi_));
      widget->setGeometry(scaled(description.bounds));
    }
    if (description.tabOrder >= 0) {
      nameForScreenReaders(*widget, description);
      widget->setFocusPolicy(Qt::StrongFocus);
      if (previousInTabOrder != nullptr) QWidget::setTabOrder(previousInTabOrder, widget);
      previousInTabOrder = widget;
    }
  }
}

void MainWindow::nameForScreenReaders(QWidget& control, const ui::ControlDescription& description) {
  const ui::AccessibleName named = ui::accessibleName(form_, description);
  control.setAccessibleName(toQString(named.name));
  // The label that names the control has it as its buddy: the labelled-by relation.
  const QString label =
      named.labelledBy.empty() ? attachedLabelName(description.name) : toQString(named.labelledBy);
  auto* shown = control.parentWidget()->findChild<QLabel*>(label, Qt::FindDirectChildrenOnly);
  if (shown == nullptr) return;
  shown->setBuddy(&control);
  // Orca speaks a field by the name of the label it is labelled by, not by its own: a caption
  // that two fields share ("Часы") names its group too, as the field's own name does.
  if (named.labelledBy.empty() && named.name != form_.control(description.name).caption)
    shown->setAccessibleName(toQString(named.name));
}

QWidget* MainWindow::control(std::string_view name) const {
  return widget()->findChild<QWidget*>(toQString(name), Qt::FindDirectChildrenOnly);
}

QSize MainWindow::outerSize() const {
  const ui::WindowDescription& window = ui::windowDescription();
  return {ui::scaledToDpi(window.outerWidth, dpi_), ui::scaledToDpi(window.outerHeight, dpi_)};
}

void MainWindow::start() {
  form_.create();
  showCentred();
  form_.windowShown();
  announceResultChanges();
}

void MainWindow::announceResultChanges() {
  const ui::ControlDescription& result = *ui::findControl("vbrEdit");
  auto* announcer =
      new ResultAnnouncer(toQString(ui::accessibleName(form_, result).name), widget());
  connect(static_cast<QLineEdit*>(control(result.name)), &QLineEdit::textChanged, announcer,
          &ResultAnnouncer::resultChanged);
}

void MainWindow::showCentred() {
  const QSize outer = outerSize();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const ui::Point origin =
      ui::centredOrigin(screen.width(), screen.height(), outer.width(), outer.height());
  pendingOrigin_ = ui::Point{screen.left() + origin.x, screen.top() + origin.y};

  resize(outer);
  move(pendingOrigin_->x, pendingOrigin_->y);
  show();
  if (QWidget* first = control(ui::tabOrder().front()->name)) first->setFocus(Qt::OtherFocusReason);
  fitOuterSizeOnceFrameKnown();
}

void MainWindow::fitOuterSizeOnceFrameKnown() {
  if (!pendingOrigin_) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame.width() <= 0 && frame.height() <= 0) return;
  resize(outerSize() - frame);
  move(pendingOrigin_->x, pendingOrigin_->y);
  pendingOrigin_.reset();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QScrollArea::moveEvent(event);
  fitOuterSizeOnceFrameKnown();
  rememberNormalGeometry();
}

void MainWindow::readFilms(const QStringList& paths) {
  filmReading_.read(paths);
}

namespace {

bool carriesFiles(const QMimeData* data) {
  return data != nullptr && data->hasUrls();
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (carriesFiles(event->mimeData()) && !filmReading_.busy()) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (carriesFiles(event->mimeData()) && !filmReading_.busy()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  event->acceptProposedAction();
  QStringList paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) {
      form_.errorDisplay().showError(ui::notALocalFile(url.toString().toStdString()));
      return;
    }
    paths << url.toLocalFile();
  }
  readFilms(paths);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (carriesFiles(static_cast<QDropEvent*>(event)->mimeData())) {
        // QDragEnterEvent and QDragMoveEvent are drop events too.
        auto* drop = static_cast<QDropEvent*>(event);
        if (event->type() == QEvent::Drop) {
          dropEvent(drop);
        } else if (!filmReading_.busy()) {
          drop->acceptProposedAction();
        } else {
          drop->ignore();
        }
        return true;
      }
      break;
    default:
      break;
  }
  return QScrollArea::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (form_.close()) {
    event->accept();
    if (closed_) closed_();
  } else {
    event->ignore();
  }
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) separator_.reload();
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
    // The window has no maximised state; a window manager that offers one anyway is undone.
    QTimer::singleShot(0, this, [this, before = lastNormalGeometry_] {
      setWindowState(windowState() & ~Qt::WindowMaximized);
      if (before.isValid()) setGeometry(before);
    });
  }
  QScrollArea::changeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  rememberNormalGeometry();
}

void MainWindow::rememberNormalGeometry() {
  if (isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
    lastNormalGeometry_ = geometry();
  }
}

}  // namespace orvelane::qt
