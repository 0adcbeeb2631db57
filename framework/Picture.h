// Picture: an image in memory with its own Graphics and an optional mask, over a QImage.
// Used for off-screen buffers, bundle pictures, icons and masked overlays. The mask is a
// separate picture (black opaque, white clear, grey partly clear); drawing into a picture never
// touches its mask, and the mask only counts when the picture is drawn somewhere else.
#pragma once

#include <memory>
#include <string>

#include "framework/Object.h"

class Graphics;
class QImage;

class Picture : public Object {
public:
  // A new picture is white and opaque. depth is 32 or 16 bits per pixel. Raises RuntimeException
  // when the memory cannot be had; a size of 0 gives an empty picture. scale is the device-pixel
  // ratio of a picture drawn for a high-density screen: sizes and coordinates stay in logical
  // pixels, the pixels themselves are scale times finer.
  Picture(int width, int height, int depth = 32, double scale = 1);
  ~Picture() override;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Reads a BMP or PNG file; nullptr when the file is missing or no picture. A PNG keeps its
  // transparency (it becomes the mask when the mask is first asked for).
  static std::shared_ptr<Picture> Open(const std::string& path);

  int Width() const;
  int Height() const;
  int Depth() const { return mDepth; }
  double Scale() const { return mScale; }
  // The picture's own drawing context, kept for its life.
  ::Graphics& Graphics();

  // The mask, made on first request: fully opaque (black), or from the picture's own
  // transparency when it has one.
  std::shared_ptr<Picture> Mask();
  bool HasMask() const { return mMask != nullptr; }
  // 1: white pixels are clear when the picture is drawn; 0: opaque.
  int Transparent() const { return mTransparent; }
  void Transparent(int value) { mTransparent = value; }

  // Test hook: decides whether an allocation of width x height at depth succeeds.
  static void SetAllocationCheckForTests(bool (*check)(int width, int height, int depth));

  // Framework only: the pixels, with any drawing finished. The image of a 32-bit picture is
  // ARGB32 premultiplied, of a 16-bit one RGB16.
  QImage& NativeImage();
  // Framework only: the pixels as ARGB32 premultiplied with mask and transparency applied, for
  // drawing elsewhere; the region is in picture (logical) coordinates.
  QImage ComposedImage(int srcX, int srcY, int srcWidth, int srcHeight);
  // Framework only: whether ComposedImage differs from the plain pixels.
  bool NeedsComposing();

private:
  explicit Picture(QImage&& image);

  std::unique_ptr<QImage> mImage;
  std::unique_ptr<::Graphics> mGraphics;
  std::shared_ptr<Picture> mMask;
  int mDepth = 32;
  int mWidth = 0, mHeight = 0;  // logical
  double mScale = 1;
  int mTransparent = 0;
  // Drawing only ever blends onto opaque pixels, so only a file read can bring transparency.
  bool mHasAlpha = false;
};
