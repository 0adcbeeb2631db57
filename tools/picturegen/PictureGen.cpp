/*
 * Writes pictures to disk and builds marker images. BMP output goes through RGB32 and loses alpha,
 * while PNG output goes through ARGB32 and keeps it. Both pass through one save step that prints
 * each file's name and size or ends the run.
 */
#include "PictureGen.h"

#include <QDir>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace PictureGen {

namespace {

void Save(const QImage& image, const QString& path, const char* format) {
  if (!image.save(path, format)) {
    // A failed write exits with status 1, so no later picture is written.
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
  std::printf("%s %dx%d\n", qPrintable(QDir(path).dirName()), image.width(), image.height());
}

}  // namespace

void SaveBmp(const QImage& image, const QString& folder, const QString& name) {
  Save(image.convertToFormat(QImage::Format_RGB32), QDir(folder).filePath(name + ".bmp"), "BMP");
}

void SavePng(const QImage& image, const QString& folder, const QString& file) {
  Save(image.convertToFormat(QImage::Format_ARGB32), QDir(folder).filePath(file), "PNG");
}

QImage Blank(int width, int height, QColor fill) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

QImage MaskFromCoverage(const QImage& coverage) {
  QImage mask(coverage.size(), QImage::Format_RGB32);
  for (int y = 0; y < coverage.height(); ++y) {
    for (int x = 0; x < coverage.width(); ++x) {
      // Alpha 255 gives black, alpha 0 gives white, and alpha 128 gives grey 127.
      const int v = 255 - qAlpha(coverage.pixel(x, y));
      mask.setPixel(x, y, qRgb(v, v, v));
    }
  }
  return mask;
}

QImage SideBySide(const QImage& image, const QImage& mask) {
  QImage both(image.width() * 2, image.height(), QImage::Format_RGB32);
  QPainter p(&both);
  p.drawImage(0, 0, image);
  p.drawImage(image.width(), 0, mask);
  return both;
}

}  // namespace PictureGen
