// SPDX-License-Identifier: MIT
// The yardstick for the window's start-up: a Qt program that shows one empty widget.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare");
  window.resize(640, 291);
  window.show();
  return QApplication::exec();
}
