// SourceList: painting. Every paint lays out every shown row (rowTop, painted, triangles, badge
// widths, selectedRow) but draws only the rows whose band meets the graphics; the text settings
// that a drawn row would leave behind are kept for the skipped ones too, since the next row's
// baseline depends on them. Painting never yields and never runs the event loop.
#include "controls/SourceList.h"

#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"
#include "framework/Strings.h"
#include "framework/Window.h"

namespace {

int Whole(double value) { return Numbers::RealToInt32(value); }

constexpr Color kFrame = Color::FromRGB(0xA5A5A5);
constexpr Color kTitleText = Color::FromRGB(0x718299);
constexpr Color kTriangle = Color::FromRGB(0x939BA4);
constexpr Color kWhite = Color::FromRGB(0xFFFFFF);
constexpr Color kBlack = Color::FromRGB(0x000000);

}  // namespace

void SourceList::OnPaint(Graphics& g) {
  gDrawBackground(g);
  dRowTop = 0;
  // Every row loses its painted flag first, including rows in collapsed subtrees, so rows the
  // layout below never reaches cannot be hit.
  removeRowTopEntries(items);
  gDrawRows(g, items);
  gDrawBorder(g);
  // Runs after the layout because it reads the content height this pass has just recorded.
  SetupScroller();
  dRowTop = 0;
}

void SourceList::removeRowTopEntries(SourceListRows& rows) {
  for (const auto& row : rows) {
    if (!row) continue;
    bool known = dynamic_cast<SourceListEntry*>(row.get()) || dynamic_cast<SourceListTitle*>(row.get()) ||
                 dynamic_cast<SourceListDivider*>(row.get());
    if (!known) continue;
    row->rowTop = -1;
    row->painted = false;
    if (SourceListRows* children = row->ChildRows()) removeRowTopEntries(*children);
  }
}

void SourceList::gDrawBackground(Graphics& g) {
  bool active = Window() && Window()->Active();
  g.ForeColor(active ? BackgroundColor() : BackgroundColorDisabled());
  g.FillRect(0, 0, g.Width(), g.Height());
}

void SourceList::gDrawBorder(Graphics& g) {
  g.ForeColor(kFrame);
  g.DrawRect(0, 0, g.Width(), g.Height());
}

void SourceList::gDrawRows(Graphics& g, SourceListRows& rows) {
  for (const auto& row : rows) {
    // Titles and dividers are tested before folders and items; a row of any other kind is skipped
    // and takes no vertical space.
    if (auto* title = dynamic_cast<SourceListTitle*>(row.get()))
      gDrawTitle(g, *title);
    else if (auto* divider = dynamic_cast<SourceListDivider*>(row.get()))
      gDrawDivider(g, *divider);
    else if (auto* folder = dynamic_cast<SourceListFolder*>(row.get()))
      gDrawFolder(g, *folder);
    else if (auto* item = dynamic_cast<SourceListItem*>(row.get()))
      gDrawItem(g, *item);
  }
}

bool SourceList::BandShown(const Graphics& g) const {
  // The selection band reaches one line into the next row.
  int top = dRowTop - mScrolly;
  // With row height 20 and scrollY 50, a row at dRowTop 30 has top -20 and still counts as shown;
  // a row at 29 does not.
  return top + mRowheight >= 0 && top < g.Height();
}

void SourceList::gDrawTitle(Graphics& g, SourceListTitle& title) {
  title.rowTop = dRowTop - mScrolly;
  title.painted = true;
  bool draw = BandShown(g);
  int x = mMargin;
  // The baseline is computed only for a drawn row; a skipped row still gets its triangle and its
  // font settings below.
  int y = draw ? Whole(dRowTop + mRowheight / 2.0 + g.TextHeight() / 2.0 - 2 - mScrolly) : 0;
  if (title.expandable()) {
    title.DisclosureArrow = subDrawDisclosureArrow(g, mMargin + 2, title.expanded(), draw);
    x = mMargin + 14;
  }
  g.Bold(true);
  g.TextFont(mFont);
  g.TextSize(mTextsize);
  if (draw) {
    std::string shown = Uppercase(title.text());
    g.ForeColor(kWhite);
    g.DrawString(shown, x, y + 1);
    g.ForeColor(kTitleText);
    g.DrawString(shown, x, y);
  }
  dRowTop += mRowheight;
  if (title.expanded()) gDrawRows(g, title.Rows());
}

void SourceList::gDrawFolder(Graphics& g, SourceListFolder& folder) {
  gDrawEntry(g, folder, &folder);
  if (folder.expanded()) gDrawRows(g, folder.Rows());
}

void SourceList::gDrawItem(Graphics& g, SourceListItem& item) { gDrawEntry(g, item, nullptr); }

void SourceList::gDrawEntry(Graphics& g, SourceListEntry& row, SourceListFolder* folder) {
  int x = row.indentLevel() * mIndentamount;
  row.rowTop = dRowTop - mScrolly;
  row.painted = true;
  bool draw = BandShown(g);
  if (row.selected()) {
    if (draw) subDrawSelection(g);
    // Reset on every paint, so selectedRow ends up as the last selected row this pass lays out.
    selectedRow = std::static_pointer_cast<SourceListElement>(row.shared_from_this());
  }
  // The triangle is rebuilt even for an undrawn row, so the recorded shape always matches this
  // pass's scroll offset.
  if (folder) folder->DisclosureArrow = subDrawDisclosureArrow(g, x, folder->expanded(), draw);
  if (draw) subDrawIcon(g, x, PaintIcon(row));
  // reserved is the badge width from the previous paint, because the badges are measured only
  // after the text.
  subDrawText(g, x, row.text(), row.selected(), row.extrasWidths, draw);
  subDrawRowExtras(g, row, row.selected(), draw);
  dRowTop += mRowheight;
}

void SourceList::gDrawDivider(Graphics& g, SourceListDivider& divider) {
  // dRowTop advances first, so rowTop is the band's bottom edge. With row height 20, dRowTop goes
  // from 40 to 60 and the line is drawn at 50 minus scrollY.
  dRowTop += mRowheight;
  divider.rowTop = dRowTop - mScrolly;
  divider.painted = true;
  int y = Whole(dRowTop - mRowheight / 2.0 - mScrolly);
  if (y < 0 || y >= g.Height()) return;
  g.ForeColor(kFrame);
  g.DrawLine(pDividerIndent, y, Width() - pDividerIndent, y);
}

void SourceList::subDrawSelection(Graphics& g) {
  bool active = Window() && Window()->Active();
  Color start = active ? selectionGradientStart() : selectionGradientStartDisabled();
  Color finish = active ? selectionGradientFinish() : selectionGradientFinishDisabled();
  // steps is the row height, and the loop draws steps+1 lines, so the band reaches one line into
  // the next row.
  gradient(g, 1, dRowTop - mScrolly, Width() - 1, mRowheight, start, finish, finish);
}

void SourceList::gradient(Graphics& g, int x1, int y, int x2, int steps, Color start, Color finish, Color line) {
  auto channel = [steps](int s, int f, int i) {
    if (steps <= 0) return f;
    return Whole(f * double(i) / steps + s * double(steps - i) / steps);
  };
  for (int i = 0; i <= steps; ++i) {
    g.ForeColor(RGB(channel(start.Red, finish.Red, i), channel(start.Green, finish.Green, i),
                    channel(start.Blue, finish.Blue, i)));
    g.DrawLine(x1, y + i, x2, y + i);
  }
  g.ForeColor(line);
  g.DrawLine(x1, y, x2, y);
}

std::shared_ptr<Polygon> SourceList::subDrawDisclosureArrow(Graphics& g, int x, bool expanded, bool draw) {
  int a = x + mMargin;
  // With margin 10 and x 10, a is 20. The collapsed triangle points right from x 9 to its tip at
  // (17, b+5). The expanded one points down, with its tip at (14, b+10).
  int b = Whole(dRowTop + mRowheight / 2.0 - 5 - mScrolly);
  auto arrow = std::make_shared<Polygon>();
  if (expanded) {
    arrow->AddPoint(a - 11, b + 2);
    arrow->AddPoint(a - 1, b + 2);
    arrow->AddPoint(a - 6, b + 10);
  } else {
    arrow->AddPoint(a - 11, b);
    arrow->AddPoint(a - 3, b + 5);
    arrow->AddPoint(a - 11, b + 10);
  }
  if (draw) {
    g.ForeColor(kTriangle);
    g.FillPolygon(arrow->Points);
  }
  return arrow;
}

const Picture& SourceList::PaintIcon(const SourceListEntry& row) {
  if (std::shared_ptr<Picture> own = row.OwnIcon()) return *own;
  const auto& stored = dynamic_cast<const SourceListFolder*>(&row) ? mDefaultfoldericon : mDefaultitemicon;
  if (stored) return *stored;
  // The getters answer a new placeholder on every read; painting makes one per look.
  if (!mPaintPlaceholder) mPaintPlaceholder = Placeholder();
  return *mPaintPlaceholder;
}

void SourceList::subDrawIcon(Graphics& g, int x, const Picture& picture) {
  int side = mRowheight - 4;
  // The icon box is square with side rowHeight-4 and is centred: row height 20 gives side 16, left
  // at x+margin+2, and top 2 below the band's top.
  int left = x + mMargin + Whole(mRowheight / 2.0 - side / 2.0);
  int top = Whole(dRowTop + mRowheight / 2.0 - side / 2.0 - mScrolly);
  if (ScaleIcon)
    g.DrawPicture(picture, left, top, side, side, 0, 0, picture.Width(), picture.Height());
  else
    g.DrawPicture(picture, left, top);
}

void SourceList::setupForText(Graphics& g) {
  g.ForeColor(kBlack);
  g.TextSize(mTextsize);
  g.TextFont(mFont);
  g.Bold(false);
}

void SourceList::subDrawText(Graphics& g, int x, const std::string& text, bool selected, int reserved, bool draw) {
  // Only the first bar splits the text, and the second line ends at the next bar, so in A|(b)|c
  // the c is never shown.
  size_t bar = mSplitRowText ? text.find('|') : std::string::npos;
  bool twoLines = bar != std::string::npos;
  std::string first = twoLines ? text.substr(0, bar) : text;
  std::string second;
  if (twoLines) {
    size_t end = text.find('|', bar + 1);
    second = text.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
  }
  // TextHeight is read before setupForText, so it reflects whatever font the previous row left
  // set, such as the small font after a two-line row.
  int y = draw ? Whole(dRowTop + mRowheight / 2.0 + g.TextHeight() / 2.0 - 2 - mScrolly) : 0;
  if (twoLines) y -= 8;
  setupForText(g);
  int tx = x + mMargin + mRowheight + 3;
  int width = g.Width() - tx - mMargin - reserved;
  // Returns with the text settings already applied, so the rows that follow see the same state as
  // after a drawn row.
  if (width <= 0) return;
  if (selected) g.Bold(true);
  // The black shadow sits one pixel lower for a single line; for two lines it lies exactly under
  // the white text.
  if (draw && selected) g.DrawString(first, tx, twoLines ? y : y + 1, width, true);  // the shadow
  if (selected) g.ForeColor(kWhite);
  if (draw) g.DrawString(first, tx, y, width, true);
  if (!twoLines) return;
  g.TextFont("SmallSystem");
  g.TextSize(9);
  // Any other second line keeps the first line's colour, which is white when the row is selected.
  if (!second.empty() && second[0] == '(') g.ForeColor(Color::FromRGB(selected ? 0xFF6666 : 0xFF0000));
  if (draw) g.DrawString(second, tx, y + 15, width, true);
}

void SourceList::subDrawRowExtras(Graphics& g, SourceListElement& row, bool selected, bool draw) {
  g.Bold(true);
  // rowTop already has the scroll offset applied, so the 14-pixel pill is centred in the band
  // without subtracting scrollY again.
  int top = Whole(row.rowTop + (mRowheight - 14) / 2.0);
  int t = 4;
  // Badges are laid out from the right end, the last one outermost. Widths 20 then 30 put the
  // pills at Width()-24 and Width()-58 and leave t at 62; a row without badges leaves 4.
  for (auto it = row.Badges.rbegin(); it != row.Badges.rend(); ++it) {
    const SourceListBadge& badge = **it;
    std::string shown = badge.display.StringValue();
    int w = Whole(g.StringWidth(shown)) + 14;
    if (draw) {
      g.ForeColor(selected ? kWhite : badge.badgeColor);
      g.FillRoundRect(Width() - t - w, top, w, 14, 14, 14);
      g.ForeColor(selected ? cSelectionGradientStart : kWhite);
      // The baseline is one pixel higher when the shown text's numeric value is not positive.
      int baseline = top + g.TextAscent() - (Numbers::Val(shown) > 0 ? 0 : 1);
      g.DrawString(shown, Width() - t - w + 7, baseline);
    }
    t += w + 4;
  }
  row.extrasWidths = t;
  g.Bold(false);
}
