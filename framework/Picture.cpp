#include "framework/Picture.h"

#include <QImage>
#include <QImageReader>

#include "framework/Exceptions.h"
#include "framework/Graphics.h"

namespace {

bool (*gAllocationCheck)(int, int, int) = nullptr;

QImage::Format FormatForDepth(int depth) {
  return depth == 16 ? QImage::Format_RGB16 : QImage::Format_ARGB32_Premultiplied;
}

// Pictures read from files carry their own resolution; text drawn into them must measure as on
// screen, so every picture uses the default resolution.
void UseDefaultResolution(QImage& image) {
  static const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(probe.dotsPerMeterX());
  image.setDotsPerMeterY(probe.dotsPerMeterY());
}

}  // namespace

Picture::Picture(int width, int height, int depth) : mDepth(depth == 16 ? 16 : 32) {
  width = width < 0 ? 0 : width;
  height = height < 0 ? 0 : height;
  if (width > 0 && height > 0 && gAllocationCheck && !gAllocationCheck(width, height, mDepth))
    throw RuntimeException("Not enough memory for a picture.");
  mImage = std::make_unique<QImage>(width, height, FormatForDepth(mDepth));
  if (width > 0 && height > 0 && mImage->isNull()) throw RuntimeException("Not enough memory for a picture.");
  mImage->fill(Qt::white);
  UseDefaultResolution(*mImage);
  mGraphics.reset(new ::Graphics(*mImage));
}

Picture::Picture(QImage&& image) : mImage(std::make_unique<QImage>(std::move(image))) {
  UseDefaultResolution(*mImage);
  for (int y = 0; y < mImage->height() && !mHasAlpha; ++y) {
    auto* line = reinterpret_cast<const QRgb*>(mImage->constScanLine(y));
    for (int x = 0; x < mImage->width(); ++x)
      if (qAlpha(line[x]) != 255) {
        mHasAlpha = true;
        break;
      }
  }
  mGraphics.reset(new ::Graphics(*mImage));
}

Picture::~Picture() {
  mGraphics.reset();  // ends its painter before the image goes
}

std::shared_ptr<Picture> Picture::Open(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return std::shared_ptr<Picture>(new Picture(std::move(image)));
}

int Picture::Width() const { return mImage->width(); }
int Picture::Height() const { return mImage->height(); }

::Graphics& Picture::Graphics() { return *mGraphics; }

QImage& Picture::NativeImage() {
  mGraphics->Flush();
  return *mImage;
}

std::shared_ptr<Picture> Picture::Mask() {
  if (mMask) return mMask;
  auto mask = std::make_shared<Picture>(Width(), Height(), 32);
  QImage& own = NativeImage();
  QImage& m = mask->NativeImage();
  m.fill(Qt::black);
  if (mHasAlpha) {
    // The picture's own transparency moves into the mask, so it is counted once.
    QImage plain = own.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
      auto* src = reinterpret_cast<QRgb*>(plain.scanLine(y));
      auto* dst = reinterpret_cast<QRgb*>(m.scanLine(y));
      for (int x = 0; x < plain.width(); ++x) {
        int clear = 255 - qAlpha(src[x]);
        dst[x] = qRgb(clear, clear, clear);
        src[x] = qRgb(qRed(src[x]), qGreen(src[x]), qBlue(src[x]));
      }
    }
    own = plain.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    UseDefaultResolution(own);
    mHasAlpha = false;
  }
  mMask = mask;
  return mMask;
}

bool Picture::NeedsComposing() { return mMask || mTransparent == 1 || mHasAlpha; }

QImage Picture::ComposedImage(int srcX, int srcY, int srcWidth, int srcHeight) {
  QImage out = NativeImage().copy(srcX, srcY, srcWidth, srcHeight).convertToFormat(QImage::Format_ARGB32);
  QImage mask;
  if (mMask) mask = mMask->NativeImage().copy(srcX, srcY, srcWidth, srcHeight).convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
    const QRgb* mk = mask.isNull() ? nullptr : reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      int alpha = qAlpha(px[x]);
      if (mk) alpha = alpha * (255 - qGray(mk[x])) / 255;
      if (mTransparent == 1 && (px[x] & 0xFFFFFF) == 0xFFFFFF) alpha = 0;
      px[x] = qRgba(qRed(px[x]), qGreen(px[x]), qBlue(px[x]), alpha);
    }
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void Picture::SetAllocationCheckForTests(bool (*check)(int, int, int)) { gAllocationCheck = check; }
