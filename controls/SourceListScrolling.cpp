// SourceList: which row lies at a height (from the last paint's records), the scroll offset,
// and the adopted scroll bar's range, steps, place and visibility.
#include "controls/SourceList.h"

#include "controls/SourceListScroller.h"
#include "framework/Window.h"

namespace {

// Titles, folders and items can be hit; dividers and plain elements never.
bool Hittable(const SourceListElement& row) {
  return dynamic_cast<const SourceListEntry*>(&row) || dynamic_cast<const SourceListTitle*>(&row);
}

bool Takes(const SourceListElement& row) {
  return Hittable(row) || dynamic_cast<const SourceListDivider*>(&row);
}

bool Open(SourceListElement& row) {
  if (auto* title = dynamic_cast<SourceListTitle*>(&row)) return title->expanded();
  if (auto* folder = dynamic_cast<SourceListFolder*>(&row)) return folder->expanded();
  return false;
}

// Counts the shown rows before target, in painting order; false when target is not shown.
bool CountShownBefore(SourceListRows& rows, const SourceListElement* target, int& count) {
  for (const auto& row : rows) {
    if (!row || !Takes(*row)) continue;
    if (row.get() == target) return true;
    ++count;
    if (SourceListRows* children = row->ChildRows())
      if (Open(*row) && CountShownBefore(*children, target, count)) return true;
  }
  return false;
}

}  // namespace

bool SourceList::Hit(const SourceListElement& row, int y) const {
  return row.painted && row.rowTop <= y && y < row.rowTop + mRowheight;
}

std::shared_ptr<SourceListElement> SourceList::getRowFromY(SourceListRows& rows, int y) {
  for (const auto& row : rows) {
    // A row the last paint did not lay out holds no laid-out rows either.
    if (!row || !row->painted || !Hittable(*row)) continue;
    if (Hit(*row, y)) return row;
    if (SourceListRows* children = row->ChildRows())
      if (std::shared_ptr<SourceListElement> found = getRowFromY(*children, y)) return found;
  }
  return nullptr;
}

int SourceList::getRowIndexFromY(SourceListRows& rows, int y) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (!row || !row->painted || !Hittable(*row)) continue;
    if (Hit(*row, y)) return int(i);
    if (SourceListRows* children = row->ChildRows()) {
      int found = getRowIndexFromY(*children, y);
      if (found >= 0) return found;
    }
  }
  return -1;
}

std::shared_ptr<SourceListElement> SourceList::RowUnderPoint(int y) {
  if (y < 0 || y >= Height()) return nullptr;
  return getRowFromY(items, y);
}

int SourceList::ContentHeight() {
  int count = 0;
  CountShownBefore(items, nullptr, count);
  return count * mRowheight;
}

void SourceList::ScrollIntoView(const SourceListElement& row) {
  if (!Scroller) return;
  int before = 0;
  if (!CountShownBefore(items, &row, before)) return;  // hidden rows never move the list
  // The bar's range may still be the one of rows painted before a rebuild.
  int content = ContentHeight();
  if (content > Height() && Scroller->Maximum() < content - Height()) {
    Scroller->Minimum(0);
    Scroller->Maximum(content - Height());
  }
  int top = before * mRowheight - mScrolly;
  if (Height() < top + mRowheight) Scroller->Value(Scroller->Value() + top + mRowheight - Height());
  if (top < 0) Scroller->Value(Scroller->Value() + top);
}

void SourceList::scrollY(int value) {
  mScrolly = value;
  Refresh(false);
}

void SourceList::SetupScroller() {
  if (!Scroller) return;
  int fit = mRowheight == 0 ? 0 : Height() / mRowheight;
  Scroller->LineStep(mRowheight);
  Scroller->PageStep(fit * mRowheight);
  mScrollerWanted = Height() < dRowTop;
  if (mScrollerWanted) {
    Scroller->Minimum(0);
    Scroller->Maximum(dRowTop - Height());
  } else {
    Scroller->Minimum(0);
    Scroller->Value(0);
    Scroller->Maximum(0);
  }
  // Resizing a widget inside its own paint is refused by the toolkit: do it right after.
  if (Painting())
    mScrollerLayout.Mode(Timer::ModeSingle);
  else
    ApplyScrollerGeometry();
}

void SourceList::ApplyScrollerGeometry() {
  if (!Scroller) return;
  if (mScrollerWanted) {
    if (!Scroller->Visible() && !windowsEventOrderBugOverride) {
      windowsEventOrderBugOverride = true;
      Width(Width() - Scroller->Width());
    }
    Scroller->Left(Left() + Width() - 1);
    Scroller->Visible(true);
  } else {
    if (Scroller->Visible() && windowsEventOrderBugOverride) {
      windowsEventOrderBugOverride = false;
      Width(Width() + Scroller->Width());
    }
    Scroller->Visible(false);
  }
}

void SourceList::AdoptScroller() {
  ::Window* window = Window();
  if (!window) return;
  for (int i = 0; i < window->ControlCount(); ++i) {
    // A bar names its tree when it is made, so it always opens after the tree.
    auto* bar = dynamic_cast<SourceListScroller*>(window->Control(i));
    if (!bar || bar->mParentList != this) continue;
    Scroller = bar;
    bar->Left(Left() + Width() - 1);
    bar->Top(Top() + 1);
    bar->Height(Height() - 2);
    return;
  }
}

bool SourceList::OnMouseWheel(int, int, int, int dy) {
  if (Scroller) Scroller->Value(Scroller->Value() + dy * mRowheight);
  return false;
}
