#include "editor/control/DrawnRows.h"

#include "framework/Graphics.h"
#include "framework/Picture.h"

#include <algorithm>

void MoveRows(Picture& picture, const std::vector<RowMove>& moves, int32_t pitch) {
  Graphics& g = picture.Graphics();
  const int width = picture.Width(), height = picture.Height();
  for (const RowMove& m : moves) {
    const int from = m.from * pitch, to = m.to * pitch;
    const int h = std::min({m.count * pitch, height - from, height - to});
    // Drawing a picture onto itself copies the rows first, so rows that overlap move whole.
    if (h > 0) g.DrawPicture(picture, 0, to, width, h, 0, from, width, h);
  }
}
