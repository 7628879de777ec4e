// SPDX-License-Identifier: MIT
// The yardstick for the window's start-up: a Qt program whose window shows one line of text.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLabel window(QStringLiteral("Битрейт видео: 4082.44240477283"));
  window.setWindowTitle("Bare");
  window.resize(640, 291);
  window.show();
  return QApplication::exec();
}
