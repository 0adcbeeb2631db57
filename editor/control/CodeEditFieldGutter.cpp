// CodeEditField: the gutter, painted into a picture of its own: line numbers (or line icons), the
// caret line's band, modified-line marks, bookmarks and fold markers on a lighter strip. Rows not
// repainted keep their pixels, like the text rows of the back buffer.
#include "editor/control/CodeEditField.h"

#include "editor/control/EditFieldHelpers.h"
#include "editor/model/EditFieldGlobals.h"
#include "editor/model/TextLine.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"

namespace {

int Px(double v) { return Numbers::RealToInt32(v); }

}  // namespace

// Makes the picture when its size no longer fits, and repaints its background on a full refresh
// or when the top line changed.
void CodeEditField::PrepareGutter(Graphics& g) {
  const int32_t W = LineNumOffset();
  const int32_t F = FoldingOffset();
  if (!Gutter || Gutter->Height() != g.Height() || Gutter->Width() != W) {
    Gutter = std::make_shared<Picture>(W, g.Height(), 32);
    Gutter->Graphics().TextFont(mLinenumberstextfont);
    Gutter->Graphics().TextSize(mLinenumberstextsize);
  }
  if (fullRefresh || mscrollPosition != lastDrawnTopLine) {
    Graphics& gg = Gutter->Graphics();
    gg.ForeColor(EditFieldGlobals::LighterColor(mGutterBackgroundColor, 10));
    gg.FillRect(W - F, 0, F, gg.Height());
    gg.ForeColor(mGutterBackgroundColor);
    gg.FillRect(0, 0, gg.Width() - F, gg.Height());
    gg.ForeColor(mGutterSeparationLineColor);
    gg.DrawLine(W - 1, 0, W - 1, gg.Height());
    lastDrawnTopLine = mscrollPosition;
  }
}

void CodeEditField::PaintGutterRow(int32_t index, TextLine& line, double bottom, int h) {
  if (!Gutter) return;
  Graphics& gg = Gutter->Graphics();
  const int32_t W = LineNumOffset();
  const int32_t F = FoldingOffset();
  const int32_t H = TextHeight();
  const double top = bottom - h;
  if (mEnablelinefoldings) {
    gg.ForeColor(EditFieldGlobals::LighterColor(mGutterBackgroundColor, 10));
    gg.FillRect(W - F, Px(top), F - 1, H);
  }
  if (index == mCaretline) {
    gg.ForeColor(EditFieldGlobals::DarkerColor(mGutterBackgroundColor, 20));
    gg.Bold(true);
  } else {
    gg.ForeColor(mGutterBackgroundColor);
  }
  gg.FillRect(0, Px(top), W - 1 - F, H);
  if (mDisplaydirtylines && line.isDirty) {
    gg.ForeColor(mDirtylinescolor);
    gg.FillRect(W - 4, Px(top), 3, H);
  }
  if (mBookmarktable.count(index)) {
    std::shared_ptr<Picture> mark = UseBookmarkIconForLine ? UseBookmarkIconForLine(index) : nullptr;
    if (!mark) mark = BookmarkImage();
    if (mark) gg.DrawPicture(*mark, 0, Px(top + (h - mark->Height()) / 2.0));
  }
  if (line.icon) {
    gg.DrawPicture(*line.icon, Gutter->Width() - line.icon->Width() - 2 - F,
                   Px(top + (h - line.icon->Height()) / 2.0));
  } else {
    const std::string number = std::to_string(index + 1);
    gg.ForeColor(mLineNumbersColor);
    const double x = W - 2 - gg.StringWidth(number) - F;
    const double y = bottom - (H - gg.TextAscent()) / 2.0;
    gg.DrawString(number, Px(x), Px(y));
  }
  if (mEnablelinefoldings) {
    // A missing marker picture is simply not drawn.
    std::shared_ptr<Picture> marker;
    if (line.isBlockStart)
      marker = line.folded ? BlockFoldedImage() : BlockStartImage();
    else if (line.isBlockEnd)
      marker = BlockEndImage();
    if (marker) gg.DrawPicture(*marker, W - marker->Width() - 1, Px((bottom - H) + (H - marker->Height()) / 2.0 + 1));
  }
  gg.Bold(false);
}
