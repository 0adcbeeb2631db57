// CodeEditField: what reading and writing each property does, and the measured metrics (row
// height, gutter width, visible rows, desired caret column, default right margin).
#include "editor/control/CodeEditField.h"

#include "editor/control/CaretBlinker.h"
#include "editor/highlight/HighlightDefinition.h"
#include "editor/highlight/LineHighlighter.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/ModifiedLineRange.h"
#include "editor/model/ModifiedLineRangeManager.h"
#include "editor/model/UndoManager.h"
#include "framework/Dictionary.h"
#include "framework/FlagScope.h"
#include "framework/Format.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"
#include "framework/PrinterSetup.h"
#include "framework/Strings.h"
#include "framework/SystemColors.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"

#include <algorithm>

// ---- Appearance: store, then repaint what shows the value.

void CodeEditField::BackColor(Color value) {
  // Every row is marked for repainting before the redraw, because the background shows behind each
  // row.
  mBackColor = value;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::Border(bool value) {
  mDrawFrame = value;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::BorderColor(Color value) {
  mFrameColor = value;
  Redraw(false);
}

void CodeEditField::CaretColor(Color value) {
  mCaretColor = value;
  Redraw(false);
}

void CodeEditField::DirtyLinesColor(Color value) {
  mDirtylinescolor = value;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::DisplayDirtyLines(bool value) {
  mDisplaydirtylines = value;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::DisplayInvisibleCharacters(bool value) {
  mDisplayInvisibleCharacters = value;
  // The caret's remembered column is refreshed, since showing invisible characters moves each
  // character's x.
  updateDesiredColumn(-1);
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::DisplayLineNumbers(bool value) {
  mDisplayLineNumbers = value;
  updateDesiredColumn(-1);
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::DisplayRightMarginMarker(bool value) {
  mDisplayrightmarginmarker = value;
  Redraw(false);
}

void CodeEditField::EnableLineFoldings(bool value) {
  // Turning folding off opens every fold first, so no line stays hidden without a strip to reopen
  // it.
  if (mEnablelinefoldings && !value) lines()->unfoldAll();
  mEnablelinefoldings = value;
  // The gutter width includes FoldingOffset, so clearing it makes LineNumOffset measure again.
  mlineNumOffset = 0;
  updateDesiredColumn(-1);
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::GutterBackgroundColor(Color value) {
  mGutterBackgroundColor = value;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::GutterSeparationLineColor(Color value) {
  mGutterSeparationLineColor = value;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::LeftMarginOffset(int32_t value) {
  mLeftMarginOffset = value;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::LineNumbersColor(Color value) {
  mLineNumbersColor = value;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::LineNumbersTextFont(const std::string& value) {
  mLinenumberstextfont = value;
  // Clearing the cached offset makes the next LineNumOffset measure the gutter in the new font.
  mlineNumOffset = 0;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::LineNumbersTextSize(int32_t value) {
  mLinenumberstextsize = value;
  mlineNumOffset = 0;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::ReadOnly(bool value) {
  mReadOnly = value;
  // The undo history must not move while the text cannot.
  if (mUndomgr) mUndomgr->ReadOnly = value;
  // The caret stops blinking while read-only; turning read-only off does not restart it here.
  if (value) enableBlinker(false);
}

int32_t CodeEditField::RightMarginAtPixel() {
  // A value of 0 means not set: the first read takes the printer setup's page width and keeps it,
  // and setting 0 makes the next read take it again.
  if (mRightmargin == 0) mRightmargin = PrinterSetup().Width();
  return mRightmargin;
}

void CodeEditField::RightMarginAtPixel(int32_t value) {
  mRightmargin = value;
  Redraw(false);
}

void CodeEditField::TextColor(Color value) {
  mTextColor = value;
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::TextSelectionColor(Color value) {
  // The default Color() selects the system highlight colour; nothing is repainted here.
  mTextselectioncolor = value == Color() ? SystemColors::Highlight() : value;
}

// ---- Layout.

void CodeEditField::TextFont(const std::string& value) {
  // The same font, as TextEquals compares it, returns early with no repaint; clearing mTextHeight
  // makes TextHeight measure again.
  if (TextEquals(value, mTextFont)) return;
  mTextFont = value;
  mTextHeight = 0;
  InvalidateAllLines();
  CalculateMaxHorizontalSB();
  CalculateMaxVerticalSB();
  Redraw(false);
}

void CodeEditField::TextSize(int32_t value) {
  if (value == mTextSize) return;
  mTextSize = value;
  mTextHeight = 0;
  // Zeroing both makes OnMaxLineLengthChanged measure again: a longest line of 80 characters
  // differs from 0 by at least 2, and any width differs from 0 pixels, so the event fires and the
  // bar is updated. A longest line of 0 or 1 characters is not measured again.
  lastLongestLineLength = 0;
  lastLongestLinePixels = 0;
  OnMaxLineLengthChanged(lines()->LongestLineIdx());
  CalculateMaxHorizontalSB();
  CalculateMaxVerticalSB();
  InvalidateAllLines();
  Redraw(false);
}

void CodeEditField::TabWidth(int32_t value) {
  // Widths below 1 become 1 before they reach the line table.
  value = std::max(value, 1);
  mTabwidth = value;
  lines()->TabWidth(value);
  updateDesiredColumn(-1);
  InvalidateAllLines();
  Redraw(false);
}

int32_t CodeEditField::TextHeight() {
  // Measured once on the temporary picture and cached until the font or size clears it; one pixel
  // is added between rows, so a text height of 14 gives 15.
  if (mTextHeight == 0) mTextHeight = tmpPicture()->Graphics().TextHeight();
  return mTextHeight + 1;
}

int32_t CodeEditField::LineNumOffset() {
  if (!mDisplayLineNumbers) return 0;
  if (mlineNumOffset == 0) {
    // A 2x2 picture serves only for measuring in the line-number font.
    if (!mGutterMeasure) mGutterMeasure = std::make_shared<Picture>(2, 2, 32);
    Graphics& g = mGutterMeasure->Graphics();
    g.TextFont(mLinenumberstextfont);
    g.TextSize(mLinenumberstextsize);
    g.Bold(true);
    // Measures the line count's digits in bold plus 10 pixels, so 1000 lines measures "1000";
    // OnLineCountChanged clears the cache.
    const double digits = g.StringWidth(std::to_string(lines()->Count()));
    mlineNumOffset = Numbers::RealToInt32(digits + 10);
    if (mEnablelinefoldings) mlineNumOffset += FoldingOffset();
  }
  return mlineNumOffset;
}

int32_t CodeEditField::MaxVisibleLines() {
  // Rows that fit are capped by the line count: height 300 at 15 per row gives 20, but only 12
  // lines give 12.
  const double rows = static_cast<double>(Height()) / TextHeight();
  return Numbers::RealToInt32(std::min(rows, static_cast<double>(lines()->Count())));
}

int32_t CodeEditField::caretDesiredColumn() {
  // Uses the remembered character when one is set, otherwise the caret; x is turned into a text
  // column by removing the gutter and margin and adding the horizontal scroll.
  const int32_t offset = desiredColumnCharPos >= 0 ? desiredColumnCharPos : CaretPos();
  int32_t x = 0, y = 0;
  XYAtCharPos(offset, x, y);
  return x - LineNumOffset() - mLeftMarginOffset + mScrollPositionX;
}

// ---- Text and syntax.

std::string CodeEditField::Text() {
  auto buffer = TextStorage();
  return buffer->getText(0, buffer->Length());
}

// Loading a whole document: nothing is drawn until the new text, its line table and its first
// highlighting request are in place.
void CodeEditField::Text(const std::string& value) {
  {
    // Both flags clear when the block ends, so the Redraw after it can paint; while
    // loadingDocument is set without a syntax definition, receiveMessage records no modified
    // lines.
    FlagScope loading(loadingDocument, FlagScope::Then::Clear);
    FlagScope holding(mIgnorerepaint, FlagScope::Then::Clear);
    mCaretline = 0;
    changeSelection(0, 0, false);
    auto thread = highlighter();
    // A running highlighter is stopped before the buffer is replaced, so it does not keep working
    // on the old lines.
    if (thread->State() == Thread::Running) thread->Kill();
    UndoMgr()->Reset();
    modifiedLines()->Clear();
    TextStorage()->setText(value);
    // The line table is rebuilt from the new buffer length, so it must follow setText.
    lines()->setText(TextStorage()->Length());
    RaiseEvent(TextChanged);
    Highlight();
    InvalidateAllLines();
  }
  Redraw(false);
}

int32_t CodeEditField::TextLength() const {
  // The buffer is made on first use, also by a read.
  return const_cast<CodeEditField*>(this)->TextStorage()->Length();
}

void CodeEditField::SyntaxDefinition(std::shared_ptr<HighlightDefinition> value) {
  mSyntaxDefinition = value;
  // Folds are opened and every line is marked changed, so the new definition's highlighting covers
  // the whole text.
  lines()->unfoldAll();
  InvalidateAllLines();
  if (CurrentDocumentSymbols) CurrentDocumentSymbols->Clear();
  modifiedLines()->Clear();
  auto thread = highlighter();
  if (thread->State() == Thread::Running) thread->Kill();
  thread->definition = value;
  lines()->MarkAllLinesAsChanged();
  VisibleLineRange()->length(-1);
  Highlight();
  // Without a definition, the completion event is raised here at once.
  if (!value) RaiseEvent(HighlightingComplete);
}

std::string CodeEditField::Stats() {
  return TextStorage()->Stats() + EndOfLine + "Last keydown (ms): " + Str(keyDownTime / 1000) +
         ", last redraw (ms): " + Str(redrawTime / 1000) + " Sel start: " + Str(SelStart()) +
         ", Sel length: " + Str(SelLength()) + ", CaretPos:" + Str(CaretPos());
}

// ---- Selection and scrolling: the funnels store and clamp.

void CodeEditField::CaretPos(int32_t value) {
  // Only a different position changes the selection, and no redraw is asked for.
  if (value != mCaretPos) changeSelection(value, 0, false);
}

void CodeEditField::SelStart(int32_t value) {
  changeSelection(value, 0, false);
  Redraw(false);
}

void CodeEditField::SelLength(int32_t value) {
  // The start is kept and only the length changes.
  changeSelection(mSelStart, value, false);
  Redraw(false);
}

std::string CodeEditField::SelText() {
  // An empty or negative length answers an empty string.
  if (mSelLength <= 0) return "";
  return TextStorage()->getText(mSelStart, mSelLength);
}

void CodeEditField::SelText(const std::string& value) {
  mCurrentEventID = 0;
  Replace(mSelStart, mSelLength, InLineEndForm(value), -1);
}

void CodeEditField::ScrollPosition(int32_t value) {
  // The vertical position changes and the horizontal one stays; changeScrollValues clamps both.
  changeScrollValues(mScrollPositionX, value);
  Redraw(false);
}

void CodeEditField::ScrollPositionX(int32_t value) {
  changeScrollValues(value, mscrollPosition);
  Redraw(false);
}
