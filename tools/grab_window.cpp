// SPDX-License-Identifier: MIT
// Saves a picture of one X window, frame included, for the README's screenshot.
// Usage: grab_window WINDOW-ID OUTPUT.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: grab_window WINDOW-ID OUTPUT.png\n");
    return 2;
  }
  bool valid = false;
  const WId window = QString::fromLocal8Bit(argv[1]).toULongLong(&valid, 0);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!valid || screen == nullptr) return 2;
  const QPixmap picture = screen->grabWindow(window);
  return !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
