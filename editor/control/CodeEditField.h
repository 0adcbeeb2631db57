// CodeEditField: the code-editor control of the SQL editor page, the details page and the view
// editor. An owner-drawn canvas over a gap buffer and its line table, coloured by a background
// highlighter, with a gutter, selection, coloured ranges, folding and a blinking caret. Owners talk
// to it through its properties and its 31 events (std::function members; an unassigned event does
// nothing and a Boolean one answers false).
//
// The class is one object split over several files by family of operations (CodeEditField*.cpp).
// Every selection change goes through changeSelection, every scroll through changeScrollValues,
// every text change through Replace or Remove; each state change ends in InvalidateLine or
// InvalidateAllLines (record only) and Redraw (draw now; from a fiber a paint is asked of the event
// loop; never inside a draw).
#pragma once

#include "editor/control/DrawnRows.h"
#include "editor/model/CharSelection.h"
#include "editor/model/CodeEditorHost.h"
#include "framework/Canvas.h"
#include "framework/Color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class AutocompleteOptions;
class CaretBlinker;
class CharSelectionManager;
class CodeEditFieldPrinter;
class DataRange;
class Dictionary;
class DocumentSymbol;
class DragItem;
class FolderItem;
class GapBuffer;
class Graphics;
class HighlightDefinition;
class LineHighlighter;
class LineManager;
class MenuItem;
class ModifiedLineRange;
class ModifiedLineRangeManager;
class Picture;
class ScrollBar;
class SuggestionWindow;
class TextEncoding;
class TextLine;
class TextPlaceholder;
class TextSegment;
class UndoManager;

// The code block framed under the mouse in the gutter (control pixels, relative to the text area).
struct MouseOverBlockFrame {
  int32_t startLine = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
};

class CodeEditField : public Canvas, public CodeEditorHost {
public:
  explicit CodeEditField(ControlHost host);
  ~CodeEditField() override;

  // ---- Events raised to the owner (besides Canvas's GotFocus, LostFocus, KeyDown, MouseDown,
  // MouseMove, MouseUp and Control's Open, which keep their framework meaning).
  std::function<void()> Close;
  std::function<bool(MenuItem& base, int x, int y)> ConstructContextualMenu;
  std::function<void()> EnableMenuItems;
  std::function<std::shared_ptr<AutocompleteOptions>(const std::string& prefix)> AutocompleteOptionsForPrefix;
  std::function<void(const std::string& open, int32_t openOffset, const std::string& close, int32_t closeOffset)>
      BlockCharsMatched;
  std::function<void(int32_t line, int x, int y)> GutterClicked;
  std::function<void()> HighlightingComplete;
  std::function<void()> HorizontalScrollValueChanged;
  std::function<void()> VerticalScrollValueChanged;
  std::function<void()> ScrollValuesChanged;
  std::function<void(int32_t count)> LineCountChanged;
  std::function<void(float width)> MaxLineLengthChanged;
  std::function<void(int32_t line, Graphics& g, int x, int y, int w, int h)> PaintBelowLine;
  std::function<void(int32_t line, Graphics& g, int x, int y, int w, int h)> PaintAboveLine;
  std::function<void(Graphics& g)> PaintOver;
  std::function<void(const std::string& label, int32_t lineIndex, const std::shared_ptr<TextLine>& line,
                     const std::shared_ptr<TextPlaceholder>& placeholder, bool doubleClick)>
      PlaceholderSelected;
  // Line number 1-based, column from the line's start.
  std::function<void(int32_t line, int32_t column, int32_t length)> SelChanged;
  std::function<bool(int& x, int& y)> ShouldDisplaySuggestionWindowAtPos;
  std::function<bool(const std::string& key, bool hasOptions)> ShouldTriggerAutocomplete;
  std::function<void()> TextChanged;
  std::function<void(int32_t offset, const std::string& text)> TextInserted;
  std::function<void(int32_t offset, const std::string& text)> TextRemoved;
  std::function<bool(int32_t line, Color& color)> UseBackgroundColorForLine;
  std::function<std::shared_ptr<Picture>(int32_t line)> UseBookmarkIconForLine;

  // ---- Configuration: plain fields.
  bool AutoCloseBrackets = false;
  bool AutocompleteAppliesStandardCase = true;
  bool AutoIndentNewLines = true;
  Color BracketHighlightColor = Color::FromRGB(0xFFFF00);
  bool ClearHighlightedRangesOnTextChange = true;
  bool EnableAutocomplete = false;
  bool HighlightBlocksOnMouseOverGutter = false;
  bool HighlightMatchingBrackets = true;
  // 0: the partner bracket is circled; otherwise marked as a coloured range.
  int32_t HighlightMatchingBracketsMode = 0;
  int32_t RightScrollMargin = 150;
  std::optional<MouseOverBlockFrame> MouseOverBlock;

  // ---- Configuration: computed properties (CodeEditFieldProperties.cpp).
  Color BackColor() const { return mBackColor; }
  void BackColor(Color value);
  bool Border() const { return mDrawFrame; }
  void Border(bool value);
  Color BorderColor() const { return mFrameColor; }
  void BorderColor(Color value);
  Color CaretColor() const { return mCaretColor; }
  void CaretColor(Color value);
  Color DirtyLinesColor() const { return mDirtylinescolor; }
  void DirtyLinesColor(Color value);
  bool DisplayDirtyLines() const { return mDisplaydirtylines; }
  void DisplayDirtyLines(bool value);
  bool DisplayInvisibleCharacters() const { return mDisplayInvisibleCharacters; }
  void DisplayInvisibleCharacters(bool value);
  bool DisplayLineNumbers() const { return mDisplayLineNumbers; }
  void DisplayLineNumbers(bool value);
  bool DisplayRightMarginMarker() const { return mDisplayrightmarginmarker; }
  void DisplayRightMarginMarker(bool value);
  bool EnableLineFoldings() const override { return mEnablelinefoldings; }
  void EnableLineFoldings(bool value);
  Color GutterBackgroundColor() const { return mGutterBackgroundColor; }
  void GutterBackgroundColor(Color value);
  Color GutterSeparationLineColor() const { return mGutterSeparationLineColor; }
  void GutterSeparationLineColor(Color value);
  bool IgnoreRepaint() const { return mIgnorerepaint; }
  void IgnoreRepaint(bool value) { mIgnorerepaint = value; }
  int32_t LeftMarginOffset() const { return mLeftMarginOffset; }
  void LeftMarginOffset(int32_t value);
  Color LineNumbersColor() const { return mLineNumbersColor; }
  void LineNumbersColor(Color value);
  const std::string& LineNumbersTextFont() const { return mLinenumberstextfont; }
  void LineNumbersTextFont(const std::string& value);
  int32_t LineNumbersTextSize() const { return mLinenumberstextsize; }
  void LineNumbersTextSize(int32_t value);
  bool ReadOnly() const override { return mReadOnly; }
  void ReadOnly(bool value);
  // 0 in the field stands for the default page width, measured on read.
  int32_t RightMarginAtPixel();
  void RightMarginAtPixel(int32_t value);
  std::shared_ptr<HighlightDefinition> SyntaxDefinition() const { return mSyntaxDefinition; }
  void SyntaxDefinition(std::shared_ptr<HighlightDefinition> value);
  int32_t TabWidth() const { return mTabwidth; }
  void TabWidth(int32_t value);
  std::string Text();
  void Text(const std::string& value);
  Color TextColor() const { return mTextColor; }
  void TextColor(Color value);
  const std::string& TextFont() const { return mTextFont; }
  void TextFont(const std::string& value);
  Color TextSelectionColor() const { return mTextselectioncolor; }
  void TextSelectionColor(Color value);
  int32_t TextSize() const { return mTextSize; }
  void TextSize(int32_t value);
  bool ThickInsertionPoint() const { return mThickInsertionPoint; }
  void ThickInsertionPoint(bool value) { mThickInsertionPoint = value; }

  // ---- State.
  int32_t CaretLine() const { return mCaretline; }
  int32_t CaretPos() const override { return mCaretPos; }
  void CaretPos(int32_t value);
  int32_t GutterWidth() { return LineNumOffset(); }
  int32_t MaxVisibleLines();
  int32_t ScrollPosition() const { return mscrollPosition; }
  void ScrollPosition(int32_t value);
  int32_t ScrollPositionX() const { return mScrollPositionX; }
  void ScrollPositionX(int32_t value);
  int32_t SelLength() const { return mSelLength; }
  void SelLength(int32_t value);
  int32_t SelStart() const { return mSelStart; }
  void SelStart(int32_t value) override;
  std::string SelText();
  // Replaces the selection as typing or a paste does: the text's line ends take LineEnding's form
  // where the owner chose one.
  void SelText(const std::string& value);
  std::string Stats();
  // The font's text height plus one: the row pitch. Setting v fixes it at v + 1; 0 measures again.
  int32_t TextHeight();
  void TextHeight(int32_t value) { mTextHeight = value; }
  int32_t TextLength() const override;
  std::shared_ptr<ModifiedLineRange> VisibleLineRange() override;
  void VisibleLineRange(std::shared_ptr<ModifiedLineRange> value) { mVisibleLineRange = std::move(value); }

  // ---- Class-wide.
  static CodeEditField* CurrentFocusedField() { return mCurrentfocusedfield; }
  static std::shared_ptr<Picture> BlockStartImage();
  static std::shared_ptr<Picture> BlockEndImage();
  static std::shared_ptr<Picture> BlockFoldedImage();
  static std::shared_ptr<Picture> BookmarkImage();
  static std::shared_ptr<Picture> RightMarginLineImage();
  // Tests: where the marker pictures come from (nil restores the bundle); forgets those built.
  static void SetMarkerSourceForTests(std::function<std::shared_ptr<Picture>(const std::string& name)> source);

  // ---- Whole text, lines and files (CodeEditField.cpp).
  std::string GetLine(int32_t index);
  int32_t LineCount();
  // Writes the text atomically (UTF-8 without an encoding); false, with the old file and the
  // dirty state untouched, on any failure.
  bool Save(const std::shared_ptr<FolderItem>& file, const std::string& fileType, const TextEncoding* encoding);
  bool Save(const std::shared_ptr<FolderItem>& file, const TextEncoding* encoding);

  // ---- Drawing and caret (CodeEditFieldCaret.cpp).
  void Redraw(bool blink) override;
  void InvalidateLine(int32_t line) override;
  void InvalidateAllLines();

  // ---- Selection and mapping.
  int32_t CharPosAtLineNum(int32_t line);
  int32_t CharPosAtXY(int x, int y);
  int32_t LineNumAtCharPos(int32_t offset);
  void XYAtCharPos(int32_t offset, int32_t& x, int32_t& y);
  void SetScrollbars(ScrollBar* horizontal, ScrollBar* vertical);

  // ---- Highlighted character ranges (CodeEditFieldRanges.cpp).
  void HighlightCharacterRange(int32_t offset, int32_t length, Color color, bool rounded);
  void ClearHighlightedCharacterRanges();

  // ---- Text changes (CodeEditFieldEditing.cpp).
  void Insert(int32_t offset, const std::string& text) override;
  void Remove(int32_t offset, int32_t length, bool moveCaretBack) override;
  void Replace(int32_t offset, int32_t length, const std::string& text, int32_t eventID) override;
  int32_t CurrentEventID() const override { return mCurrentEventID; }
  bool IsDirty();
  void ResetUndo();
  void ResetUndoDirtyFlag();
  void ClearDirtyLines();

  void AppendText(const std::string& text);
  bool CanRedo();
  bool CanUndo();
  void Paste();
  void Redo();
  void Undo();
  void ReHighlight();

  // ---- Edit commands (CodeEditFieldEditCommands.cpp).
  void Copy();
  // ---- Indentation (CodeEditFieldIndent.cpp).
  void ReindentText();
  void ReindentText(int32_t first, int32_t last);
  // ---- Mouse selection (CodeEditFieldMouse.cpp) and keys (CodeEditFieldKeys.cpp).
  void SelectAll();
  void SelectLine(int32_t line, bool redraw);
  void SelectNextPlaceholder();
  // ---- Brackets and blocks (CodeEditFieldBrackets.cpp).
  void CreateMouseOverBlockHighlight(int32_t line);
  // ---- Folding, bookmarks and line icons (CodeEditFieldFolding.cpp).
  void AddBookmark(int32_t line);
  std::vector<int32_t> BookmarkList();
  void ClearBookmark(int32_t line);
  void ClearBookmarks();
  void ClearLineIcons();
  bool LineHasBookmark(int32_t line);
  std::shared_ptr<Picture> LineIcon(int32_t line);
  void LineIcon(int32_t line, std::shared_ptr<Picture> icon);
  void FoldAllLines();
  void FoldBlockAtCaretPos();
  void ToggleLineFold(int32_t line);
  void UnfoldAllLines();
  // ---- Find (CodeEditFieldFind.cpp): the text literally, from an offset (negative: the end of
  // the selection) on; selects and shows the match and answers its offset, or -1.
  int32_t Find(const std::string& text, bool ignoreCase, bool wrapAround, bool redraw, int32_t startOffset);
  // ---- Document symbols (CodeEditFieldSymbols.cpp): new objects with offsets in the whole text.
  // DocumentSymbols answers nothing (nullopt) until a line with symbols has been highlighted;
  // SymbolCount counts lines with symbols; SymbolAtLine walks up through enclosing blocks.
  std::shared_ptr<DocumentSymbol> CaretSymbol();
  std::optional<std::vector<std::shared_ptr<DocumentSymbol>>> DocumentSymbols();
  std::shared_ptr<DocumentSymbol> SymbolAtLine(int32_t line);
  int32_t SymbolCount();
  // ---- Printing (CodeEditFieldPrinter.cpp): sets g to the control's font and answers a printer
  // that draws this control's lines on g (g must outlive the printer).
  std::shared_ptr<CodeEditFieldPrinter> CodeEditFieldPrinterFor(Graphics& g);

  // Edit menu commands, installed as the control's menu handlers by item name; true when handled.
  bool EditClearAction();
  bool EditCopyAction();
  bool EditCutAction();
  bool EditPasteAction();
  bool EditSelectAllAction();
  bool EditUndoAction();
  bool EditRedoAction();

  // Framework: the message centre's delivery.
  void receiveMessage(Message& message) override;

protected:
  // ---- Framework events.
  void OnOpen() override;
  void DoClose() override;
  void OnGotFocus() override;
  void OnLostFocus() override;
  void OnPaint(Graphics& g) override;
  bool OnKeyDown(const std::string& key) override;
  bool OnMouseDown(int x, int y) override;
  void OnMouseDrag(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseUp(int x, int y) override;
  bool OnMouseWheel(int x, int y, int dx, int dy) override;
  bool OnConstructContextualMenu(MenuItem& base, int x, int y) override;
  bool OnDragEnter(DragItem& item, int action) override;
  bool OnDragOver(int x, int y, DragItem& item, int action) override;
  void OnDropObject(DragItem& item, int action) override;
  void OnEnableMenuItems() override;

  // ---- Companions, made on first read (CodeEditFieldCompanions.cpp).
  std::shared_ptr<GapBuffer> TextStorage() override;
  std::shared_ptr<LineManager> lines() override;
  std::shared_ptr<LineHighlighter> highlighter();
  std::shared_ptr<UndoManager> UndoMgr() override;
  std::shared_ptr<ModifiedLineRangeManager> modifiedLines() override;
  std::shared_ptr<CharSelectionManager> HighlightedRanges();
  std::unordered_set<int32_t>& invalidLines() { return mInvalidlines; }
  std::set<int32_t>& BookmarkTable() { return mBookmarktable; }
  // The gutter width (0 without line numbers), measured and cached; any write clears the cache.
  int32_t LineNumOffset();
  void LineNumOffset(int32_t) { mlineNumOffset = 0; }
  int32_t caretDesiredColumn();
  void CurrentEventID(int32_t value) { mCurrentEventID = value; }

  // ---- Drawing (CodeEditFieldDrawing.cpp, CodeEditFieldGutter.cpp, CodeEditFieldCaret.cpp).
  void DrawContents(Graphics& G);
  void PaintCaret(int32_t offset, Graphics& g);
  void enableBlinker(bool on);
  std::shared_ptr<Picture> tmpPicture();

  // ---- Selection and scrolling (CodeEditFieldSelection.cpp, CodeEditFieldScrolling.cpp).
  void changeSelection(int32_t start, int32_t length, bool doubleClick);
  void changeScrollValues(int32_t x, int32_t y);
  void CalculateMaxHorizontalSB();
  void CalculateMaxVerticalSB();
  int32_t FoldingOffset();
  void getFieldXY(int32_t& x, int32_t& y);

  // ---- Position mapping (CodeEditFieldMapping.cpp).
  float XposForOffset(TextLine& line, int32_t offset);
  void XYAtCharPos(int32_t offset, int32_t line, int32_t& x, int32_t& y);
  int32_t offsetForXPos(TextLine& line, int32_t x);
  void ViewToCharPos(int32_t offset);
  void ViewToCharPos(int32_t line, int32_t offset);
  // Makes sure every run of the line knows its drawn width (see the mapping file).
  void MeasureLine(TextLine& line);

  // ---- Notifications (CodeEditFieldNotifications.cpp). The owner events of the same names are
  // raised from these.
  void OnLineCountChanged(int32_t count);
  // The text's lines were renumbered (lines first..next-1 rebuilt, the lines after them `added`
  // further on): rows already drawn keep their pixels under their lines' new numbers, to be moved
  // on screen by the next draw (MoveRowsToTheirLines).
  void FollowRenumberedLines(int32_t first, int32_t next, int32_t added);
  // Empties invalidLines (once the draw or a move of the lines has taken them in).
  void ForgetInvalidLines();
  void OnMaxLineLengthChanged(int32_t line);
  void LineHighlighted(int32_t line);
  void LineSymbolsRemoved(const std::shared_ptr<Dictionary>& removed);

  // ---- Text changes (CodeEditFieldEditing.cpp).
  void Highlight();
  void HandleTextChanged();
  void updateDesiredColumn(int32_t offset);

  // ---- Keys (CodeEditFieldKeys.cpp).
  bool HandleKeyDown(const std::string& key);
  // The earlier dispatch: the key is known by the physical key held down, and Home, End, Page Up and
  // Page Down only scroll (ScrollHome, ScrollEnd, PageUp, PageDown). No part of the program uses it.
  bool HandleKeyDownOriginal(const std::string& key);
  void DeleteChars(bool forward);
  // ---- Caret movement and paging (CodeEditFieldCaretMoves.cpp).
  void moveCaretDown();
  void moveCaretLeft();
  void moveCaretRight();
  void moveCaretUp();
  // Home, End, Page Up or Page Down (a key code): the caret moves as on a Linux desktop.
  void moveCaretForKey(int code);
  // The view moves a page, to the first row or to the last full page; the caret, the selection and
  // the desired column stay.
  void PageDown();
  void PageUp();
  void ScrollEnd();
  void ScrollHome();
  // ---- Mouse (CodeEditFieldMouse.cpp) and text drag (CodeEditFieldDragDrop.cpp).
  void handleDoubleClick();
  void HandleDragOnGutter(int x, int y);
  void HandleHorizontalMouseDrag(int x, int y);
  void HandleVerticalMouseDrag(int x, int y);
  void HandleTextDrag(int x, int y);
  std::shared_ptr<Picture> SelectedTextDragImage();
  // ---- Indentation (CodeEditFieldIndent.cpp).
  int32_t IndentBlockEndLine(int32_t line, bool keepCaret);
  int32_t IndentNewLine(int32_t line, const std::shared_ptr<TextLine>& textLine, bool moveCaret);
  std::string indentStr(int32_t count);
  int32_t ReindentLine(int32_t line);
  // ---- Character-class scanners (CodeEditFieldScanners.cpp).
  bool IsAlpha(const std::string& character);
  bool IsWhitespace(const std::string& character);
  bool matchesRegex(const std::string& pattern, const std::string& text);
  int32_t nextAlpha(int32_t offset);
  int32_t nextCharInSet(int32_t position, const std::string& pattern);
  int32_t nextNonAlpha(int32_t offset);
  int32_t nextNonWhitespace(int32_t offset, int32_t limit);
  int32_t previousAlpha(int32_t offset);
  int32_t previousCharInSet(int32_t position, const std::string& pattern);
  int32_t previousNonAlpha(int32_t offset);
  int32_t previousNonWhitespace(int32_t offset);
  // ---- Bracket and block matching (CodeEditFieldBrackets.cpp).
  void HighlightClosingBlock(const std::string& character, int32_t offset);
  void HighlightOpeningBlock(const std::string& character, int32_t offset);
  bool IsBlockChar(const std::string& character);
  int32_t NextBlockChar(const std::string& character, int32_t offset, std::string& found);
  int32_t PreviousBlockChar(const std::string& character, int32_t offset, std::string& found);
  int32_t OpeningBlockLineForLine(int32_t line);
  void PaintHighlightedBlock(Graphics& g);
  // The block marks of the lines the highlighter has yet to colour, read now for a fold command
  // (CodeEditFieldFolding.cpp).
  void ReadPendingBlockMarks();
  std::string Reverse(const std::string& text);
  // Word completion (CodeEditFieldCompletion.cpp).
  void AutocompleteCancelled(bool refocus);
  void AutocompleteEOL();
  void AutocompleteManual();
  void AutocompleteOptionSelected(const std::string& option);
  std::shared_ptr<AutocompleteOptions> CurrentAutocompleteOptions();
  std::shared_ptr<TextSegment> CurrentWord();
  bool fetchAutocompleteOptions();

  // ---- Fields.
  int32_t AutocompleteSuggestionInsertionX = 0;
  int32_t blockBeginPosX = -1, blockBeginPosY = -1;
  std::unique_ptr<CaretBlinker> caretBlinker;
  std::shared_ptr<Dictionary> CurrentDocumentSymbols;
  int32_t mCurrentEventID = 0;
  std::shared_ptr<SuggestionWindow> currentSuggestionWindow;
  bool cursorIsIbeam = true;
  int32_t desiredColumnCharPos = 0;
  bool DragTextOnDrag = false;
  int32_t DragTextPos = 0;
  std::shared_ptr<DataRange> DragTextSelection;
  bool fullRefresh = false;
  std::shared_ptr<Picture> Gutter;
  bool hasFocus = false;
  ScrollBar* horizontalSB = nullptr;
  ScrollBar* verticalSB = nullptr;
  double keyDownTime = 0;
  int32_t lastClickTicks = 0;
  int32_t lastDragTicks = 0;
  int32_t lastLongestLineLength = 0;
  float lastLongestLinePixels = 0;
  int32_t linesOnScreen = 0;
  std::shared_ptr<CharSelection> MatchingBlockHighlight;
  std::shared_ptr<CharSelection> previouslyDrawnSelection;
  std::string trailingSuggestion;
  bool typing = false;

  // Class-wide: the control a text drag started from.
  static CodeEditField* DragSource;

private:
  void Shutdown();
  // What a row of the back buffer and of the gutter was drawn from: a row that shows what the draw
  // wants there keeps its pixels. A gutter row's number goes with its row, the rest with its line.
  struct TextRow {
    int32_t line = -1;
  };
  struct GutterRow {
    int32_t line = -1;
    bool caret = false;
    bool dirty = false;
    std::shared_ptr<Picture> bookmark, icon, marker;
    bool operator==(const GutterRow&) const = default;
  };
  // Gutter steps of one draw (CodeEditFieldGutter.cpp); h is the back buffer's text height.
  void PrepareGutter(Graphics& g);
  GutterRow GutterRowFor(int32_t index, const TextLine& line);
  void PaintGutterRow(const GutterRow& row, double bottom, int h);
  // Gutter rows from `row` on show no line any more.
  void ClearGutterRows(int32_t row);
  void PaintGutterBackground(int top, int height);
  // One coloured range on one row of the back buffer.
  void PaintRange(Graphics& g, const CharSelection& range, int32_t index, int top);
  void PaintFoldedTrail(Graphics& g, int32_t index, TextLine& line, double x0, double baseline);
  void PaintMouseOverBlock(Graphics& G);
  // The lines of the rows to draw, from `first` on, as many as start above the bottom edge;
  // counts `linesOnScreen`.
  void RowsToDraw(int32_t first, int32_t last, int rowHeight);
  // Moves the rows of the back buffer and of the gutter that show lines now wanted in other rows.
  void MoveRowsToTheirLines(Graphics& g);
  // The bottom of the draw: what the whole draw needs once the rows are done; `below` is the top of
  // the first row not drawn.
  void FinishDraw(Graphics& G, Graphics& g, const std::shared_ptr<CharSelection>& selection, int32_t first,
                  double below);
  // changeSelection's steps for folded lines and placeholders (CodeEditFieldSelection.cpp).
  bool StepOverFoldedLines(int32_t& start, int32_t& length, int32_t& L, std::shared_ptr<TextLine>& Q,
                           int32_t oldStart, int32_t oldLength);
  std::shared_ptr<TextPlaceholder> SnapToPlaceholder(int32_t& start, int32_t& length,
                                                     const std::shared_ptr<TextLine>& Q, int32_t oldStart,
                                                     int32_t oldLength);
  bool checkDoubleClick(int x, int y);
  // The one key dispatch (CodeEditFieldKeys.cpp), for a key code of Keyboard::KeyCode (0: typed
  // text) in either key map, and its shared steps: the undo grouping of a deletion, the completion
  // trigger (true when completion took the key), and typing with its indentation.
  enum class KeyMap { Linux, HeldKeys };
  bool DispatchKey(const std::string& key, int code, KeyMap map);
  void DeleteKey(bool forward);
  bool CompletionTakesKey(const std::string& key);
  void TypeKey(const std::string& key);
  // What Undo and Redo share (CodeEditFieldEditing.cpp).
  void RunUndoStep(bool redo);
  // A line's indentation and where it ends (CodeEditFieldIndent.cpp).
  std::string LeadingWhitespace(const TextLine& line);
  int32_t LeadingWhitespaceEnd(const TextLine& line);
  std::string IndentationAfter(const TextLine& above);
  void SetIndentation(const TextLine& line, const std::string& indentation);
  // Caret moves (CodeEditFieldCaretMoves.cpp) by a step: One character or line, a Word, to the
  // Line's end, a Page, to the Text's end; extend moves the end away from the caret. The bracket
  // right of the caret gets its partner marked.
  enum class CaretStep { One, Word, Line, Page, Text };
  void moveCaretLeftBy(CaretStep step, bool extend);
  void moveCaretRightBy(CaretStep step, bool extend);
  void moveCaretVertically(bool up, CaretStep step, bool extend);
  void moveCaretByArrow(bool up);
  void moveCaretByPage(bool up, bool extend);
  // Home, End, Page Up or Page Down (a key code) as scrolling alone.
  void ScrollForKey(int code);
  void MatchBracketAtCaret();
  // Marks a matched bracket for the next draw (CodeEditFieldBrackets.cpp).
  void MarkPartner(int32_t offset);
  // The Edit commands as the control's menu handlers (CodeEditFieldEditCommands.cpp).
  void InstallEditMenuHandlers();

  Color mBackColor;
  Color mCaretColor;
  int32_t mCaretline = 0;
  int32_t mCaretPos = 0;
  Color mDirtylinescolor = Color::FromRGB(0xFF9999);
  bool mDisplaydirtylines = false;
  bool mDisplayInvisibleCharacters = false;
  bool mDisplayLineNumbers = false;
  bool mDisplayrightmarginmarker = false;
  bool mDrawFrame = false;
  bool mEnablelinefoldings = false;
  Color mFrameColor;
  Color mGutterBackgroundColor;
  Color mGutterSeparationLineColor;
  std::shared_ptr<CharSelectionManager> mHighlightedranges;
  std::shared_ptr<LineHighlighter> mHighlighter;
  bool mIgnorerepaint = false;
  std::unordered_set<int32_t> mInvalidlines;
  std::set<int32_t> mBookmarktable;
  int32_t mLeftMarginOffset = 0;
  Color mLineNumbersColor;
  std::string mLinenumberstextfont = "System";
  int32_t mLinenumberstextsize = 9;
  int32_t mlineNumOffset = 0;
  std::shared_ptr<LineManager> mLines;
  std::shared_ptr<ModifiedLineRangeManager> mModifiedlines;
  bool mReadOnly = false;
  int32_t mRightmargin = 0;
  int32_t mscrollPosition = 0;
  int32_t mScrollPositionX = 0;
  int32_t mSelLength = 0;
  int32_t mSelStart = 0;
  std::shared_ptr<HighlightDefinition> mSyntaxDefinition;
  int32_t mTabwidth = 4;
  Color mTextColor;
  std::string mTextFont;
  int32_t mTextHeight = 0;
  Color mTextselectioncolor;
  int32_t mTextSize = 0;
  std::shared_ptr<GapBuffer> mTextstorage;
  bool mThickInsertionPoint = true;
  std::shared_ptr<UndoManager> mUndomgr;
  std::shared_ptr<ModifiedLineRange> mVisibleLineRange;

  std::string blockCharsPattern;
  bool CaretState = false;
  bool Dragging = false;
  int32_t lastMouseUpX = 0, lastMouseUpY = 0;
  int32_t lastMouseDownX = 0, lastMouseDownY = 0;
  bool loadingDocument = false;
  std::shared_ptr<Picture> mBackBuffer;
  std::shared_ptr<AutocompleteOptions> mCurrentAutocompleteOptions;
  std::string OptionForTrailingSuggestion;
  double redrawTime = 0;
  int32_t selectedLine = -1;
  std::shared_ptr<Picture> sharedTmpPicture;
  // Measures the line count for the gutter's width in the line numbers' bold font, which it keeps:
  // the width is measured again whenever the count changes, and a font made afresh is costly.
  std::shared_ptr<Picture> mGutterMeasure;
  // True while DrawContents runs: a Redraw asked for meanwhile is dropped, never nested.
  bool mDrawing = false;
  DrawnRows<TextRow> mTextRows;
  DrawnRows<GutterRow> mGutterRows;
  // Where the text area started in the draw that made mTextRows (a move of it repaints every row).
  int32_t mDrawnTextX = 0;
  // The lines of the current draw's rows.
  std::vector<int32_t> mRowLines;

  static CodeEditField* mCurrentfocusedfield;
};
