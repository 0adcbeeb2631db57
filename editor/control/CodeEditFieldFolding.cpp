// CodeEditField: folding commands (the folds live in the line table), bookmarks (line indices kept
// by the control, which stay on their index when lines move) and line icons (a picture on a line
// object, which moves with its line). Public operations for the owners; a click on the fold strip
// toggles a fold.
#include "editor/control/CodeEditField.h"

#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/Picture.h"
#include "framework/Thread.h"

void CodeEditField::ToggleLineFold(int32_t line) {
  if (!mEnablelinefoldings) return;
  auto table = lines();
  const int32_t start = table->toggleLineFolding(line);
  if (start < 0) {
    InvalidateLine(line);
    return;
  }
  // A caret hidden by the fold goes to the start of the block's first line.
  auto caretLine = table->getLine(table->getLineNumberForOffset(mCaretPos, 0));
  if (caretLine && !caretLine->visible) {
    if (auto first = table->getLine(start)) changeSelection(first->offset(), 0, false);
  }
  InvalidateAllLines();
}

void CodeEditField::FoldBlockAtCaretPos() {
  if (!mEnablelinefoldings) return;
  const int32_t start = OpeningBlockLineForLine(mCaretline);
  if (start >= 0) ToggleLineFold(start);
}

void CodeEditField::FoldAllLines() {
  if (mEnablelinefoldings) lines()->foldAll();
}

void CodeEditField::UnfoldAllLines() {
  if (mEnablelinefoldings) lines()->unfoldAll();
}

void CodeEditField::AddBookmark(int32_t line) {
  mBookmarktable.insert(line);
  InvalidateLine(line);
  Redraw(false);
}

void CodeEditField::ClearBookmark(int32_t line) {
  if (mBookmarktable.erase(line) == 0) return;
  InvalidateLine(line);
  Redraw(false);
}

void CodeEditField::ClearBookmarks() {
  mBookmarktable.clear();
  InvalidateAllLines();
  Redraw(false);
}

bool CodeEditField::LineHasBookmark(int32_t line) { return mBookmarktable.count(line) > 0; }

std::vector<int32_t> CodeEditField::BookmarkList() { return {mBookmarktable.begin(), mBookmarktable.end()}; }

std::shared_ptr<Picture> CodeEditField::LineIcon(int32_t line) {
  auto found = lines()->getLine(line);
  return found ? found->icon : nullptr;
}

void CodeEditField::LineIcon(int32_t line, std::shared_ptr<Picture> icon) {
  auto found = lines()->getLine(line);
  if (!found) return;
  found->icon = std::move(icon);
  InvalidateLine(line);
  Redraw(false);
}

void CodeEditField::ClearLineIcons() {
  auto table = lines();
  for (int32_t i = 0; i < table->Count(); ++i) {
    if (auto line = table->getLine(i)) line->icon = nullptr;
    Thread::YieldPoint();
  }
  InvalidateAllLines();
}
