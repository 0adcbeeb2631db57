// SourceList: selection, expansion, double clicks, arrow keys and the mouse and key handlers.
// Every handler works on the row positions that the last paint recorded; the owner hears of
// everything through the list's events, in the order the database window relies on.
#include "controls/SourceList.h"

#include "framework/Clock.h"
#include "framework/FlagScope.h"
#include "framework/Numbers.h"
#include "framework/System.h"

namespace {

// The divider laid out across y (a divider's rowTop is its bottom edge), or nil.
SourceListDivider* DividerAt(SourceListRows& rows, int y, int rowHeight) {
  for (const auto& row : rows) {
    if (!row || !row->painted) continue;
    if (auto* divider = dynamic_cast<SourceListDivider*>(row.get()))
      if (divider->rowTop - rowHeight <= y && y < divider->rowTop) return divider;
    if (SourceListRows* children = row->ChildRows())
      if (SourceListDivider* found = DividerAt(*children, y, rowHeight)) return found;
  }
  return nullptr;
}

}  // namespace

void SourceList::CallItemSelected(const std::shared_ptr<SourceListItem>& item) { RaiseEvent(ItemSelected, item); }

void SourceList::DeselectAll() {
  ClearSelections(items);
  // The window enables its row commands from selectedRow: nothing is selected any more.
  selectedRow.reset();
  Refresh(true);
}

void SourceList::ClearSelections(SourceListRows& rows) {
  // Set until the outermost pass over the rows ends, also when a handler throws.
  FlagScope scope(refreshing);
  // A copy: the owner's ItemSelected may rebuild the rows while they are walked.
  SourceListRows walk = rows;
  for (const auto& row : walk) {
    if (auto* folder = dynamic_cast<SourceListFolder*>(row.get())) {
      folder->selected(false);
      ClearSelections(folder->Rows());
    } else if (auto* title = dynamic_cast<SourceListTitle*>(row.get())) {
      ClearSelections(title->Rows());
    } else if (auto* item = dynamic_cast<SourceListItem*>(row.get())) {
      item->selected(false);
    }
  }
}

bool SourceList::DisclosureClick() {
  std::shared_ptr<SourceListElement> row = RowUnderPoint(mouseDownY);
  if (auto* folder = dynamic_cast<SourceListFolder*>(row.get())) {
    if (!folder->DisclosureArrow || !folder->DisclosureArrow->IsWithin(mouseDownX, mouseDownY)) return false;
    folder->expanded(!folder->expanded());
    return true;
  }
  if (auto* title = dynamic_cast<SourceListTitle*>(row.get())) {
    if (!title->DisclosureArrow || !title->DisclosureArrow->IsWithin(mouseDownX, mouseDownY)) return false;
    title->expanded(!title->expanded());
    return true;
  }
  return false;
}

bool SourceList::DoubleClicked(const std::shared_ptr<SourceListElement>& row) {
  if (row != mouseDownOnRow || Ticks() - FirstClickTime >= doubleClickTime()) return false;
  FirstClickTime = 0;
  return true;
}

int SourceList::doubleClickTime() const { return System::DoubleClickTicks(); }

void SourceList::SelectNextRow() {
  auto* from = dynamic_cast<SourceListEntry*>(selectedRow.get());
  if (!from || !from->painted) return;
  SelectRowAt(Numbers::RealToInt32(from->rowTop + mRowheight + mRowheight / 2.0), mRowheight);
}

void SourceList::SelectPriorRow() {
  auto* from = dynamic_cast<SourceListEntry*>(selectedRow.get());
  if (!from || !from->painted) return;
  SelectRowAt(Numbers::RealToInt32(from->rowTop - mRowheight / 2.0), -mRowheight);
}

// Selects the folder or item laid out across y, passing over dividers in the direction of step;
// a title or the end of the rows stops the move.
void SourceList::SelectRowAt(int y, int step) {
  std::shared_ptr<SourceListElement> row = getRowFromY(items, y);
  while (!row && step != 0 && DividerAt(items, y, mRowheight)) {
    y += step;
    row = getRowFromY(items, y);
  }
  if (auto folder = std::dynamic_pointer_cast<SourceListFolder>(row)) {
    selectedRow = folder;
    folder->selected(true);
    RaiseEvent(FolderSelected, folder);
  } else if (auto item = std::dynamic_pointer_cast<SourceListItem>(row)) {
    ChooseItem(item);
  }
}

void SourceList::ChooseItem(const std::shared_ptr<SourceListItem>& item) {
  selectedRow = item;
  if (item->selected())
    RaiseEvent(ItemSelected, item);
  else
    item->selected(true);
}

bool SourceList::OnMouseDown(int x, int y) {
  SetFocus();
  mouseDownX = x;
  mouseDownY = y;
  if (IsContextualClick() && ContextualClickOnRow) {
    ContextualClickOnRow(RowUnderPoint(y));
    return false;
  }
  if (DisclosureClick()) return false;
  std::shared_ptr<SourceListElement> row = RowUnderPoint(y);
  if (DoubleClicked(row)) {
    if (auto item = std::dynamic_pointer_cast<SourceListItem>(mouseDownOnRow))
      RaiseEvent(ItemDoubleClicked, item);
    else if (auto folder = std::dynamic_pointer_cast<SourceListFolder>(mouseDownOnRow))
      RaiseEvent(FolderDoubleClicked, folder);
    return true;
  }
  FirstClickTime = Ticks();
  mouseDownOnRow = row;
  return true;
}

void SourceList::OnMouseUp(int, int y) {
  std::shared_ptr<SourceListElement> row = RowUnderPoint(y);
  if (!row || row != mouseDownOnRow) return;
  if (auto item = std::dynamic_pointer_cast<SourceListItem>(row)) {
    ChooseItem(item);
  } else if (auto folder = std::dynamic_pointer_cast<SourceListFolder>(row)) {
    folder->selected(true);
    selectedRow = folder;
    RaiseEvent(FolderSelected, folder);
  }
}

bool SourceList::OnKeyDown(const std::string& key) {
  auto code = [&key](int c) { return key.size() == 1 && key[0] == char(c); };
  if (code(30)) {
    SelectPriorRow();
    return true;
  }
  if (code(31)) {
    SelectNextRow();
    return true;
  }
  if (code(28) || code(29)) {
    auto* folder = dynamic_cast<SourceListFolder*>(selectedRow.get());
    bool expand = code(29);
    if (folder && folder->expanded() != expand) folder->expanded(expand);
    return true;
  }
  return RaiseBoolEvent(KeyDown, key);
}
