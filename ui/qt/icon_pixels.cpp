// SPDX-License-Identifier: MIT
// Build step: turns one of the icon's PNG files into its plain RGBA bytes, row by row, for the
// window to take as they are: reading a PNG at start-up costs Qt a search of its image plugins.
// Usage: icon_pixels INPUT.png OUTPUT.rgba
#include <QFile>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: icon_pixels INPUT.png OUTPUT.rgba\n", stderr);
    return 2;
  }
  const QImage image = QImage(QString::fromLocal8Bit(argv[1]), "png");
  if (image.isNull() || image.width() != image.height()) {
    std::fprintf(stderr, "icon_pixels: %s is no square PNG image\n", argv[1]);
    return 1;
  }
  // RGBA8888 is byte-ordered: the same file on every host.
  const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
    return 1;
  }
  for (int row = 0; row < pixels.height(); ++row) {
    const auto* bytes = reinterpret_cast<const char*>(pixels.constScanLine(row));
    if (out.write(bytes, pixels.width() * 4) != pixels.width() * 4) return 1;
  }
  return out.flush() ? 0 : 1;
}
