// Pictures made for a high-density screen and pictures turned about their centre.
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/PixmapShape.h"

// The picture is 10 by 6 logical pixels at scale 2, so its native image is 20 pixels wide. Its
// Graphics draws and reads in logical coordinates.
TEST(PictureScale, AScaledPictureKeepsLogicalSizesWithFinerPixels) {
  Picture dense(10, 6, 32, 2);
  EXPECT_EQ(dense.Width(), 10);
  EXPECT_EQ(dense.Height(), 6);
  EXPECT_EQ(dense.Graphics().Width(), 10);
  EXPECT_EQ(dense.Graphics().ScaleFactor(), 2);
  EXPECT_EQ(dense.NativeImage().width(), 20);
  dense.Graphics().ForeColor(RGB(200, 0, 0));
  // The fill covers logical columns 0 to 4 and rows 0 to 2, so (4, 2) is red while (5, 2) keeps
  // the white the picture starts with.
  dense.Graphics().FillRect(0, 0, 5, 3);
  EXPECT_EQ(dense.Graphics().Pixel(4, 2), RGB(200, 0, 0));
  EXPECT_EQ(dense.Graphics().Pixel(5, 2), RGB(255, 255, 255));
  // Logical pixel (4, 2) covers native pixels 8 to 9 by 4 to 5, so native (9, 5) is red. Masking
  // with 0xFFFFFF drops the alpha byte, and 0xC80000 is RGB(200, 0, 0).
  EXPECT_EQ(dense.NativeImage().pixel(9, 5) & 0xFFFFFF, 0xC80000u) << "one logical pixel is two by two";
  EXPECT_EQ(dense.Mask()->Scale(), 2);
  // Drawn into an ordinary picture it takes its logical size, mask and all.
  dense.Mask()->Graphics().ForeColor(RGB(255, 255, 255));
  dense.Mask()->Graphics().FillRect(0, 0, 1, 1);
  Picture plain(12, 8);
  plain.Graphics().ForeColor(RGB(0, 0, 200));
  plain.Graphics().FillRect(0, 0, 12, 8);
  // Drawn at (1, 1), the dense picture covers plain (1, 1) to (10, 6): its logical size, not its
  // 20 by 12 pixels. Its masked pixel (0, 0) lands on (1, 1), where the blue shows through, and
  // (11, 7) lies outside it.
  plain.Graphics().DrawPicture(dense, 1, 1);
  EXPECT_EQ(plain.Graphics().Pixel(1, 1), RGB(0, 0, 200)) << "clear through the mask";
  EXPECT_EQ(plain.Graphics().Pixel(2, 2), RGB(200, 0, 0));
  EXPECT_EQ(plain.Graphics().Pixel(10, 6), RGB(255, 255, 255));
  EXPECT_EQ(plain.Graphics().Pixel(11, 7), RGB(0, 0, 200));
}

// acos(-1) is pi, so the rotation is a quarter turn clockwise. The 4 by 2 picture, rotated, is 2
// by 4, and centred at (1, 2), the middle of the 2 by 4 target, it covers the target exactly. The
// green top row ends up as the right column.
TEST(PixmapShape, AQuarterTurnClockwiseMovesTheTopRowToTheRightColumn) {
  auto flat = std::make_shared<Picture>(4, 2);
  flat->Graphics().ForeColor(RGB(0, 150, 0));
  flat->Graphics().FillRect(0, 0, 4, 1);
  Picture target(2, 4);
  PixmapShape shape(flat);
  shape.Rotation = std::acos(-1.0) / 2;
  shape.X = 1;
  shape.Y = 2;
  shape.Draw(target.Graphics(), 0, 0);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(target.Graphics().Pixel(1, y), RGB(0, 150, 0));
    EXPECT_EQ(target.Graphics().Pixel(0, y), RGB(255, 255, 255));
  }
  // Negating the angle turns the picture counter-clockwise, so the green row lands in the left
  // column instead.
  shape.Rotation = -shape.Rotation;
  Picture other(2, 4);
  shape.Draw(other.Graphics(), 0, 0);
  EXPECT_EQ(other.Graphics().Pixel(0, 0), RGB(0, 150, 0)) << "counter-clockwise: the top row goes left";
  EXPECT_EQ(other.Graphics().Pixel(1, 0), RGB(255, 255, 255));
}
