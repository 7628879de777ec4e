// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/app_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <algorithm>
#include <array>

namespace orvelane::qt {

namespace {

constexpr std::array<int, 7> kSizes{16, 24, 32, 48, 64, 128, 256};

// Makes a size's pixmap only when it is asked for, from the plain pixels compiled in: no image
// file to decode, and so no search of Qt's image plugins.
class CompiledIconEngine : public QIconEngine {
 public:
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    const std::size_t best = bestFor(size);
    const QPixmap& source = pixmapOf(best);
    // As Qt's own icons do: a larger size is scaled down, a smaller one is never blown up.
    if (source.isNull() || (source.width() <= size.width() && source.height() <= size.height()))
      return source;
    return source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min({size.width(), size.height(), kSizes[bestFor(size)]});
    return {side, side};
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const int side : kSizes)
      sizes << QSize(side, side);
    return sizes;
  }

  QIconEngine* clone() const override { return new CompiledIconEngine(*this); }
  QString key() const override { return QStringLiteral("orvelane-compiled"); }

 private:
  // The smallest size that covers the one asked for, else the largest.
  static std::size_t bestFor(const QSize& size) {
    const int wanted = std::max(size.width(), size.height());
    const auto found = std::ranges::find_if(kSizes, [&](int side) { return side >= wanted; });
    return found == kSizes.end() ? kSizes.size() - 1
                                 : static_cast<std::size_t>(found - kSizes.begin());
  }

  const QPixmap& pixmapOf(std::size_t index) {
    QPixmap& pixmap = pixmaps_[index];
    if (pixmap.isNull()) {
      const int side = kSizes[index];
      // Stored uncompressed, so the image reads the program's own pages, with no copy.
      const QResource resource(QStringLiteral(":/icons/orvelane-%1.rgba").arg(side));
      if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression &&
          resource.size() == qint64{side} * side * 4) {
        const QImage image(resource.data(), side, side, side * 4, QImage::Format_RGBA8888);
        pixmap = QPixmap::fromImage(image);
      }
    }
    return pixmap;
  }

  std::array<QPixmap, kSizes.size()> pixmaps_;
};

}  // namespace

QIcon applicationIcon() {
  // Shared by the application and its window, and never destroyed: a pixmap must not outlive
  // the application object, and the process ends with the icon anyway.
  static const auto* const icon = new QIcon(new CompiledIconEngine);
  return *icon;
}

}  // namespace orvelane::qt
