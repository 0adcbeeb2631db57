/*
 * Keeps an image as a QImage sized in device pixels (logical size times scale), with a Graphics
 * that draws into it, a mask picture made on demand and a white-is-clear flag. Pictures come from
 * the size constructor (white and opaque) or from Open, which reads a file as premultiplied ARGB32
 * and notes whether any pixel is not fully opaque. Mask moves that transparency into a separate
 * grey mask once. ComposedImage merges pixels, mask and the white flag into a premultiplied image
 * for drawing elsewhere. NativeImage calls Flush on the Graphics before handing out the pixels.
 */
#include "framework/Picture.h"

#include <QImage>
#include <QImageReader>
#include <QRect>
#include <cmath>

#include "framework/Exceptions.h"
#include "framework/Graphics.h"

namespace {

// Null unless a test sets it; when set, it can refuse an allocation before any QImage is tried.
bool (*gAllocationCheck)(int, int, int) = nullptr;

QImage::Format FormatForDepth(int depth) {
  // Depth 16 maps to RGB16; every other depth maps to premultiplied ARGB32.
  return depth == 16 ? QImage::Format_RGB16 : QImage::Format_ARGB32_Premultiplied;
}

// Pictures read from files carry their own resolution; text drawn into them must measure as on
// screen, so every picture uses the default resolution.
void UseDefaultResolution(QImage& image) {
  // Built once; a fresh QImage carries Qt's default resolution, which is copied onto each picture.
  static const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(probe.dotsPerMeterX());
  image.setDotsPerMeterY(probe.dotsPerMeterY());
}

}  // namespace

// Any depth other than 16 is kept as 32.
Picture::Picture(int width, int height, int depth, double scale) : mDepth(depth == 16 ? 16 : 32) {
  width = width < 0 ? 0 : width;
  height = height < 0 ? 0 : height;
  mWidth = width;
  mHeight = height;
  // A zero or negative scale falls back to 1.
  mScale = scale > 0 ? scale : 1;
  // Device pixels round up: 10 logical pixels at scale 1.5 give 15, and 7 give ceil(10.5) = 11.
  const int pixelsWide = int(std::ceil(width * mScale)), pixelsHigh = int(std::ceil(height * mScale));
  if (width > 0 && height > 0 && gAllocationCheck && !gAllocationCheck(pixelsWide, pixelsHigh, mDepth))
    throw RuntimeException("Not enough memory for a picture.");
  mImage = std::make_unique<QImage>(pixelsWide, pixelsHigh, FormatForDepth(mDepth));
  // A zero size gives a null QImage by nature, so only a real size with a null image counts as out
  // of memory.
  if (width > 0 && height > 0 && mImage->isNull()) throw RuntimeException("Not enough memory for a picture.");
  mImage->fill(Qt::white);
  UseDefaultResolution(*mImage);
  // With the ratio set, painting in logical coordinates lands on the finer device pixels.
  mImage->setDevicePixelRatio(mScale);
  // The Graphics is made last, over the finished image, and is reset first in the destructor.
  mGraphics.reset(new ::Graphics(*mImage));
}

Picture::Picture(QImage&& image) : mImage(std::make_unique<QImage>(std::move(image))) {
  UseDefaultResolution(*mImage);
  // A file's pixels map one to one onto logical pixels.
  mImage->setDevicePixelRatio(1);
  mWidth = mImage->width();
  mHeight = mImage->height();
  // The scan stops at the first pixel whose alpha is below 255; the outer condition then skips the
  // remaining rows.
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
  // A missing or unreadable file gives a null image.
  if (image.isNull()) return nullptr;
  // Premultiplied ARGB32 lets ComposedImage read scanlines directly as QRgb.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return std::shared_ptr<Picture>(new Picture(std::move(image)));
}

int Picture::Width() const { return mWidth; }
int Picture::Height() const { return mHeight; }

::Graphics& Picture::Graphics() { return *mGraphics; }

QImage& Picture::NativeImage() {
  mGraphics->Flush();
  return *mImage;
}

std::shared_ptr<Picture> Picture::Mask() {
  // Made once and cached; later calls return the same mask.
  if (mMask) return mMask;
  auto mask = std::make_shared<Picture>(Width(), Height(), 32, mScale);
  QImage& own = NativeImage();
  QImage& m = mask->NativeImage();
  // Black everywhere means fully opaque, which stays the answer when the picture has no
  // transparency.
  m.fill(Qt::black);
  if (mHasAlpha) {
    // The picture's own transparency moves into the mask, so it is counted once.
    QImage plain = own.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
      auto* src = reinterpret_cast<QRgb*>(plain.scanLine(y));
      auto* dst = reinterpret_cast<QRgb*>(m.scanLine(y));
      for (int x = 0; x < plain.width(); ++x) {
        // The mask's grey level is 255 - alpha: alpha 255 gives black (opaque), 0 gives white
        // (clear) and 64 gives grey 191.
        int clear = 255 - qAlpha(src[x]);
        dst[x] = qRgb(clear, clear, clear);
        // The colour is kept as it is in the non-premultiplied copy, and the alpha is forced to
        // 255.
        src[x] = qRgb(qRed(src[x]), qGreen(src[x]), qBlue(src[x]));
      }
    }
    own = plain.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    UseDefaultResolution(own);
    own.setDevicePixelRatio(mScale);
    // Cleared so that NeedsComposing and ComposedImage see only the mask from now on.
    mHasAlpha = false;
  }
  mMask = mask;
  return mMask;
}

// Composing is needed for a mask, for white-is-clear, or for file transparency not yet moved into
// a mask.
bool Picture::NeedsComposing() { return mMask || mTransparent == 1 || mHasAlpha; }

QImage Picture::ComposedImage(int srcX, int srcY, int srcWidth, int srcHeight) {
  // Logical to device pixels: positions truncate and sizes round up, so at scale 2 the region (3,
  // 4, 5, 5) becomes (6, 8, 10, 10).
  if (mScale != 1) {
    srcX = int(srcX * mScale);
    srcY = int(srcY * mScale);
    srcWidth = int(std::ceil(srcWidth * mScale));
    srcHeight = int(std::ceil(srcHeight * mScale));
  }
  // Read in place, without converted copies: this runs for every masked picture of every paint.
  const QImage& own = NativeImage();
  const QImage* mask = mMask ? &mMask->NativeImage() : nullptr;
  // Clipped to the image; any part of the request outside it stays transparent in out.
  const QRect region = QRect(srcX, srcY, srcWidth, srcHeight).intersected(own.rect());
  QImage out(srcWidth, srcHeight, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  const bool whiteIsClear = mTransparent == 1;
  // Only a premultiplied ARGB32 image can be read as QRgb scanlines; a 16-bit one goes through
  // pixel() instead.
  const bool ownIs32 = own.format() == QImage::Format_ARGB32_Premultiplied;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    const auto* px = ownIs32 ? reinterpret_cast<const QRgb*>(own.constScanLine(y)) : nullptr;
    const QRgb* mk = mask ? reinterpret_cast<const QRgb*>(mask->constScanLine(y)) : nullptr;
    // dst is shifted back by srcX, so dst[x] can be indexed with picture coordinates.
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y - srcY)) - srcX;
    // Runs of one colour under one mask value (veils, flat fills) reuse the last result.
    QRgb lastSource = 0, lastMask = 0, lastResult = 0;
    bool haveLast = false;
    for (int x = region.left(); x <= region.right(); ++x) {
      const QRgb raw = px ? px[x] : own.pixel(x, y);
      // Without a mask, every pixel counts as lying under opaque black.
      const QRgb m = mk ? mk[x] : 0xFF000000u;
      if (haveLast && raw == lastSource && m == lastMask) {
        dst[x] = lastResult;
        continue;
      }
      // Only the premultiplied scanline data needs unpremultiplying; pixel() already returns plain
      // colour.
      const QRgb c = px ? qUnpremultiply(raw) : raw;
      QRgb result;
      const bool clearWhite = whiteIsClear && (c & 0xFFFFFF) == 0xFFFFFF;
      if (m == 0xFF000000u && qAlpha(c) == 255 && !clearWhite) {
        result = c;  // opaque under a black mask stays as it is
      } else {
        int alpha = qAlpha(c);
        // The mask's grey scales alpha down: grey 0 keeps it and 255 clears it; alpha 255 under
        // grey 128 gives 255 * 127 / 255 = 127.
        if (mk) alpha = alpha * (255 - qGray(qUnpremultiply(m))) / 255;
        // White-is-clear overrides the mask for a pure white pixel.
        if (clearWhite) alpha = 0;
        result = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
      }
      dst[x] = result;
      lastSource = raw;
      lastMask = m;
      lastResult = result;
      haveLast = true;
    }
  }
  // The output carries the same ratio as the pixels, so it is placed in logical coordinates.
  out.setDevicePixelRatio(own.devicePixelRatio());
  return out;
}

// The setting is process-wide; passing nullptr turns the check off.
void Picture::SetAllocationCheckForTests(bool (*check)(int, int, int)) { gAllocationCheck = check; }
