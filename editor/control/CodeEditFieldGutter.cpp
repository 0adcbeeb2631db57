// CodeEditField: the gutter, painted into a picture of its own: line numbers (or line icons), the
// caret line's band, modified-line marks, bookmarks and fold markers on a lighter strip. Each row
// remembers what it was drawn from (GutterRow) and is painted again only when that differs from
// what the draw wants there, or when its text row is painted.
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

// Makes the picture when its size no longer fits, and repaints its background on a full refresh;
// either way no row of it is trusted any more.
void CodeEditField::PrepareGutter(Graphics& g) {
  const int32_t W = LineNumOffset();
  bool fresh = fullRefresh || mGutterRows.Pitch() != TextHeight();
  if (!Gutter || Gutter->Height() != g.Height() || Gutter->Width() != W) {
    Gutter = std::make_shared<Picture>(W, g.Height(), 32);
    Gutter->Graphics().TextFont(mLinenumberstextfont);
    Gutter->Graphics().TextSize(mLinenumberstextsize);
    fresh = true;
  }
  if (!fresh) return;
  PaintGutterBackground(0, Gutter->Height());
  mGutterRows.Clear(TextHeight());
}

void CodeEditField::PaintGutterBackground(int top, int height) {
  Graphics& gg = Gutter->Graphics();
  const int32_t W = LineNumOffset();
  const int32_t F = FoldingOffset();
  gg.ForeColor(EditFieldGlobals::LighterColor(mGutterBackgroundColor, 10));
  gg.FillRect(W - F, top, F, height);
  gg.ForeColor(mGutterBackgroundColor);
  gg.FillRect(0, top, gg.Width() - F, height);
  gg.ForeColor(mGutterSeparationLineColor);
  gg.DrawLine(W - 1, top, W - 1, top + height);
}

void CodeEditField::ClearGutterRows(int32_t row) {
  if (!Gutter) return;
  const int32_t H = mGutterRows.Pitch();
  for (int32_t r = row; r < mGutterRows.Count(); ++r) {
    if (mGutterRows.At(r).line >= 0) PaintGutterBackground(r * H, H);
  }
  mGutterRows.Truncate(row);
}

CodeEditField::GutterRow CodeEditField::GutterRowFor(int32_t index, const TextLine& line) {
  GutterRow row;
  row.line = index;
  row.caret = index == mCaretline;
  row.dirty = mDisplaydirtylines && line.isDirty;
  if (mBookmarktable.count(index)) {
    row.bookmark = UseBookmarkIconForLine ? UseBookmarkIconForLine(index) : nullptr;
    if (!row.bookmark) row.bookmark = BookmarkImage();
  }
  row.icon = line.icon;
  // A missing marker picture is simply not drawn.
  if (mEnablelinefoldings) {
    if (line.isBlockStart)
      row.marker = line.folded ? BlockFoldedImage() : BlockStartImage();
    else if (line.isBlockEnd)
      row.marker = BlockEndImage();
  }
  return row;
}

void CodeEditField::PaintGutterRow(const GutterRow& row, double bottom, int h) {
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
  if (row.caret) {
    gg.ForeColor(EditFieldGlobals::DarkerColor(mGutterBackgroundColor, 20));
    gg.Bold(true);
  } else {
    gg.ForeColor(mGutterBackgroundColor);
  }
  gg.FillRect(0, Px(top), W - 1 - F, H);
  if (row.dirty) {
    gg.ForeColor(mDirtylinescolor);
    gg.FillRect(W - 4, Px(top), 3, H);
  }
  if (row.bookmark) gg.DrawPicture(*row.bookmark, 0, Px(top + (h - row.bookmark->Height()) / 2.0));
  if (row.icon) {
    gg.DrawPicture(*row.icon, Gutter->Width() - row.icon->Width() - 2 - F, Px(top + (h - row.icon->Height()) / 2.0));
  } else {
    const std::string number = std::to_string(row.line + 1);
    gg.ForeColor(mLineNumbersColor);
    const double x = W - 2 - gg.StringWidth(number) - F;
    const double y = bottom - (H - gg.TextAscent()) / 2.0;
    gg.DrawString(number, Px(x), Px(y));
  }
  if (row.marker)
    gg.DrawPicture(*row.marker, W - row.marker->Width() - 1, Px((bottom - H) + (H - row.marker->Height()) / 2.0 + 1));
  gg.Bold(false);
}
