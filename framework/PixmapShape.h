// PixmapShape: a picture drawn turned about its centre. Used by the tab strip to stand a tab's
// content on end for the vertical facings. The picture itself is never changed.
#pragma once

#include <memory>

class Graphics;
class Picture;

class PixmapShape {
public:
  explicit PixmapShape(std::shared_ptr<Picture> picture) : mPicture(std::move(picture)) {}

  // Where the picture's centre goes, relative to the point given to Draw.
  double X = 0, Y = 0;
  // Radians; a positive angle turns clockwise on the screen.
  double Rotation = 0;

  // Draws the turned picture through its mask with its centre at (x + X, y + Y); the top left
  // corner drops its fraction. Raises NilObjectException without a picture.
  void Draw(Graphics& g, int x, int y) const;

private:
  std::shared_ptr<Picture> mPicture;
};
