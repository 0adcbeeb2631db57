#include "editor/control/DrawnRows.h"

#include "framework/Graphics.h"
#include "framework/Picture.h"

#include <algorithm>

void MoveRows(Picture& picture, const std::vector<RowMove>& moves, int32_t pitch) {
  Graphics& g = picture.Graphics();
  const int width = picture.Width(), height = picture.Height();
  for (const RowMove& m : moves) {
    // One row at a time, the row moved first whose old place no row still to come reads: drawing
    // a picture onto itself copies the part drawn first, and a row-sized copy is taken from memory
    // already in use, where a copy of the whole screen would fault in fresh pages on a first move.
    const bool down = m.to > m.from;
    for (int32_t k = 0; k < m.count; ++k) {
      const int32_t i = down ? m.count - 1 - k : k;
      const int from = (m.from + i) * pitch, to = (m.to + i) * pitch;
      const int h = std::min({pitch, height - from, height - to});
      if (h > 0) g.DrawPicture(picture, 0, to, width, h, 0, from, width, h);
    }
  }
}
