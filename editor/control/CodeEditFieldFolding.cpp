// CodeEditField: folding commands (the folds live in the line table), bookmarks (line indices kept
// by the control, which stay on their index when lines move) and line icons (a picture on a line
// object, which moves with its line). Public operations for the owners; a click on the fold strip
// toggles a fold.
#include "editor/control/CodeEditField.h"

#include "editor/highlight/LineHighlighter.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "framework/Invariants.h"
#include "framework/Picture.h"
#include "framework/Thread.h"

void CodeEditField::ToggleLineFold(int32_t line) {
  if (!mEnablelinefoldings) return;
  ReadPendingBlockMarks();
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
  ORVANE_CHECK_INVARIANTS(table->CheckFolds("ToggleLineFold(" + std::to_string(line) + ")"));
}

void CodeEditField::FoldBlockAtCaretPos() {
  if (!mEnablelinefoldings) return;
  ReadPendingBlockMarks();
  const int32_t start = OpeningBlockLineForLine(mCaretline);
  if (start >= 0) ToggleLineFold(start);
}

void CodeEditField::FoldAllLines() {
  if (!mEnablelinefoldings) return;
  ReadPendingBlockMarks();
  lines()->foldAll();
}

// A fold command reads the block marks of lines the highlighter has not come to yet: an edit just
// made has them read now, so the fold takes the blocks the text holds.
void CodeEditField::ReadPendingBlockMarks() {
  if (!mHighlighter || mHighlighter->State() != Thread::Running) return;
  if (mHighlighter->ReadPendingBlockMarks()) InvalidateAllLines();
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
