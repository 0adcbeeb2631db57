// LineManager: the code editor's table of lines over its GapBuffer. It follows every edit with as
// little work as possible (after any edit the table equals the one setText would build), tracks the
// longest line, folds code blocks and maps lines to visible rows (LineFolding.cpp). It reports to its
// editor by messages whose type is the table itself:
//   kind 1 line count changed (2: Count; after an edit also 3: its first rebuilt line, 4: the line
//          after the rebuilt ones, 5: lines added, below 0 taken out: the lines from 4 on are the
//          lines that followed the edit, moved by 5)
//   kind 2 lines changed (2: first line, 3: number of lines)
//   kind 3 longest line (2: index, maybe -1)   kind 4 symbols removed (2: Dictionary of TextLine keys)
// Kind 3 comes when a line grows longer than the longest (before the kind 2 of a rebuilt line, after
// that of a character typed) and after the table measured all lines again: a character deleted from
// the longest line, the longest line edited otherwise, rebuilt or taken out.
// The editor changes the buffer first and then tells the table; nothing else changes line offsets.
// Lines are grouped in blocks (LineBlock) whose starts move together, so an edit costs at most half
// a block's lines, and typing at one place adds to one pending shift of the later blocks instead of
// visiting them (an edit elsewhere settles it, one addition per block in between). The table keeps a few
// numbers per line and makes a line's TextLine the first time anyone asks for it (getLine): opening
// a large text makes no line objects; from then on the object holds the line's place. The per-line
// numbers are plain data, so putting a line in near the top of a long text moves them as one block of
// memory, and the table keeps room to grow so the first lines put in do not copy it whole.
#pragma once

#include "editor/model/TextLine.h"
#include "framework/Variant.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Message;
class GapBuffer;
class ModifiedLineRange;
class ModifiedLineRangeManager;

class LineManager {
public:
  // Lines per block: blocks hold from about half of it to twice it.
  static constexpr int32_t kLinesPerBlock = 256;
  // Message kinds (Info 1); the table is the type and the sender of each.
  enum { KindLineCountChanged = 1, KindLinesChanged = 2, KindLongestLine = 3, KindSymbolsRemoved = 4 };

  LineManager(std::shared_ptr<GapBuffer> buffer, int32_t tabWidth, int32_t linesPerBlock = kLinesPerBlock);
  virtual ~LineManager();
  LineManager(const LineManager&) = delete;
  LineManager& operator=(const LineManager&) = delete;

  // Rebuilds the table for the buffer's whole text, of that length in characters.
  void setText(int32_t length);
  // The buffer already holds the new text; the table still describes the old one.
  void replace(int32_t offset, int32_t removedLength, std::string_view insertedText);
  void insert(int32_t offset, std::string_view text) { replace(offset, 0, text); }
  void remove(int32_t offset, int32_t length) { replace(offset, length, {}); }

  int32_t Count() const { return static_cast<int32_t>(lines.size()); }
  // Nil outside the table.
  std::shared_ptr<TextLine> getLine(int32_t index) const;
  // The line that holds the offset; extra is the length just removed there (0 for the editor).
  int32_t getLineNumberForOffset(int32_t offset, int32_t extra) const;
  std::shared_ptr<TextLine> getLongestLine() const { return getLine(longestLineIndex); }
  int32_t LongestLineIdx() const { return longestLineIndex; }
  void rescanLenghts();
  void clearDirtyLines();
  // Reports every line as changed, so all of them are highlighted again.
  void MarkAllLinesAsChanged();

  int32_t TabWidth() const { return mTabwidth; }
  void TabWidth(int32_t width);

  // The editor's queue of changed lines, told of every line put in or taken out so its runs keep
  // naming the same lines (kept weakly; nil: none).
  void ChangedLines(const std::shared_ptr<ModifiedLineRangeManager>& queue) { mChangedLines = queue; }

  // How many edits (and whole new texts) the table has followed: a fiber that finds it unchanged
  // after a yield knows that every line, line number and context it read before is still good.
  int64_t Changes() const { return mChanges; }
  // Keeps the range naming the same lines through lines put in or taken out, for as long as its
  // holder keeps it (ModifiedLineRange::FollowLines): a fiber holds one across a yield to find its
  // place again afterwards.
  void Follow(const std::shared_ptr<ModifiedLineRange>& place);

  // The line end the editor inserts.
  std::string lineEnding = "\n";

  // Folding and visible rows (LineFolding.cpp).
  // Folds or unfolds the block that the line opens or closes; returns its start line or -1.
  int32_t toggleLineFolding(int32_t line);
  void foldAll();
  void unfoldAll();
  // Unfolds the folded blocks that hide the line.
  void revealLine(int32_t line);
  int32_t invisibleLines();
  // Visible row -> line index, and line index -> visible row.
  int32_t getNumberOfLinesNeededToView(int32_t row);
  int32_t getNumberOfVisibleLinesUpToLine(int32_t line);
  int32_t nextVisibleLine(int32_t line);
  int32_t previousVisibleLine(int32_t line);
  // The partner of a block start (end) line, with nesting; fromAnyLine searches from inside a block.
  int32_t nextBlockEndLine(int32_t line, bool fromAnyLine) const;
  int32_t previousBlockStartLine(int32_t line, bool fromAnyLine) const;
  // Shows and hides every line as the folded lines and the block marks say now: a line is hidden
  // exactly when it lies inside a folded block, and a folded line that opens no block (or one that
  // nothing closes) is folded no more. Whatever changes either (an edit that puts lines in or takes
  // them out, a line whose marks changed, a fold walk an edit came into) calls it. Lets no other
  // thread run; reports the line count when anything changed. Costs nothing while no line is folded.
  void SettleFolds();
  // A line's block marks changed: the folds are settled when that can move one. Only a folded or a
  // hidden line's marks can, as a folded block's end is found from its start line through the lines
  // it hides; so a paste of many blocks beside a fold settles nothing line by line.
  void BlockMarksChanged(const TextLine& line) {
    if (line.folded || !line.visible) SettleFolds();
  }

  // Test builds: every hidden line lies inside a folded block, whose lines are all hidden down to
  // where the block ends now, and every folded line opens a block that something closes. Not
  // checked while a fold walk waits for its next turn (framework/Invariants.h).
  void CheckFolds(const std::string& edit) const;

protected:
  void clear();
  // Makes the lines of length characters at offset and puts them in at index first; returns how many.
  // Sends no lines-changed message: the caller does once the offsets after them are right.
  int32_t createLines(int32_t first, int32_t offset, int32_t length);
  void removeLine(int32_t index);
  void RemoveLineSlice(int32_t from, int32_t to);
  void RemoveLineSymbols(int32_t first, int32_t last);
  void fixOffsets(int32_t first, int32_t offset);
  int32_t findLineNumberForOffset(int32_t offset) const;
  int32_t getNumberOfAffectedLines(int32_t line, int32_t offset, int32_t length) const;
  int32_t calcInvisibleLines();
  // Any change of the line count or a rebuild invalidates the hidden-line count and both caches.
  void ForgetVisibleRows();

  void NotifyLineCountChanged();
  // After an edit that rebuilt lines first..next-1 and added `added` lines (below 0: took out).
  void NotifyLineCountChanged(int32_t first, int32_t next, int32_t added);
  void NotifyLineChangedRange(int32_t first, int32_t count);
  void NotifyMaxLineLengthChanged(int32_t index);

  int32_t TextLength() const;

  // One line of the table: its TextLine once asked for (a place in `madeLines`, -1 before), else its
  // place (start relative to its block), whether an edit changed it, and its line end. Plain data:
  // lines put in or taken out move the entries after them with one memory move.
  struct LineEntry {
    int32_t start = 0;
    int32_t length = 0;
    int32_t made = -1;
    int8_t delimiter = 0;
    bool dirty = false;
  };

  int32_t currentInvisibleLines = -1;
  mutable std::vector<LineEntry> lines;
  // The TextLines made so far, at the places their entries name; free places are reused.
  mutable std::vector<std::shared_ptr<TextLine>> madeLines;
  mutable std::vector<int32_t> freeMadeLines;
  int32_t longestLineIndex = 0;
  int32_t longestLineLength = 0;
  std::unordered_map<int32_t, int32_t> neededCache;
  bool needsLongestRescan = false;
  std::shared_ptr<GapBuffer> TextStorage;
  std::unordered_map<int32_t, int32_t> visibleCache;

  // A line's facts without making its TextLine; a line never asked for is visible, unfolded and
  // marks no block.
  int32_t StartOf(int32_t index) const;
  int32_t LengthOf(int32_t index) const;
  int32_t EndOf(int32_t index) const { return StartOf(index) + LengthOf(index); }
  int32_t DelimiterOf(int32_t index) const;
  const TextLine* Peek(int32_t index) const { return LineOf(lines[static_cast<size_t>(index)]); }
  TextLine* LineOf(const LineEntry& entry) const {
    return entry.made < 0 ? nullptr : madeLines[static_cast<size_t>(entry.made)].get();
  }
  bool IsVisible(int32_t index) const { return !Peek(index) || Peek(index)->visible; }
  bool IsBlockStart(int32_t index) const { return Peek(index) && Peek(index)->isBlockStart; }
  bool IsBlockEnd(int32_t index) const { return Peek(index) && Peek(index)->isBlockEnd; }
  bool IsFolded(int32_t index) const { return Peek(index) && Peek(index)->folded; }
  // The line's TextLine, made now when nobody asked for it before.
  TextLine& Made(int32_t index) const;

private:
  // Test builds: the table's promises after an edit, checked around the touched line (all of them
  // in a small table); a broken one ends the process naming it and the edit
  // (LineManagerInvariants.cpp).
  void CheckInvariants(const std::string& edit, int32_t touchedLine) const;
  static std::string ReplaceText(int32_t offset, int32_t removedLength, std::string_view insertedText);
  void Notify(int kind, const Variant& first, const Variant& second = Variant(), const Variant& third = Variant(),
              const Variant& fourth = Variant()) const;
  // Lets go of the entry's TextLine (taken out of the table; it keeps its last start).
  void ReleaseLine(LineEntry& entry);
  // Puts in lines whose starts are given in the text (not relative to a block).
  void InsertLines(int32_t index, std::vector<LineEntry>& made);
  void SetLength(int32_t index, int32_t length);
  void SetDelimiter(int32_t index, int32_t delimiter);
  // Stores a start given in the text for a line of the block.
  void SetStart(int32_t index, int32_t start, const LineBlock& block);
  // Takes lines from..to-1 out of the table and out of their blocks; they keep their last start.
  void EraseLines(int32_t from, int32_t to);
  // Position in blocks of the block that holds the line; the last one found is tried first, since
  // a key asks for the same line's block several times.
  size_t BlockAt(int32_t line) const;
  // Moves the line's start as stored in its block.
  void ShiftStoredStart(int32_t index, int32_t shift);
  // Moves the lines of the blocks from the position on, through the pending shift.
  void ShiftBlocksFrom(size_t position, int32_t shift);
  // Adds the pending shift to the blocks it waits for: every change of the list of blocks does
  // this first, as it renumbers them.
  void SettleShift();
  void Renumber(size_t from);
  std::unique_ptr<LineBlock> NewBlock();
  void SplitBlock(size_t position);
  // Joins a block that has become small to a neighbour.
  void MergeSmallBlock(size_t position);
  void DetachAllLines();
  // Whether the new text puts a line feed right after the lone carriage return that ends the line
  // before: the two then make one line end, so the edit reaches back into that line.
  bool JoinsPreviousLineEnd(int32_t line, int32_t offset) const;

  // Follows the longest line after the line's length changed in place.
  void LengthChanged(int32_t line);
  // Tells the changed-line queue and the followed ranges that count lines were put in (or taken
  // out, below 0) at a line.
  void LinesMoved(int32_t at, int32_t count);
  // Shows or hides the lines of the block first..last as the fold of its start line says, letting
  // other threads run after each line; an edit or another fold meanwhile has every fold settled at
  // once (SettleFolds) and ends the walk.
  void ApplyFold(int32_t first, int32_t last);
  // A fold found no partner for the line's block mark and took the mark away: the line is queued
  // to be highlighted again.
  void MarkTakenAway(int32_t line);
  // The last line that the folded blocks starting above the line hide, when they hide it (-1 when
  // the line is shown).
  int32_t HiddenAboveTo(int32_t line) const;

  int32_t mTabwidth = 0;
  const int32_t linesPerBlock;
  std::weak_ptr<ModifiedLineRangeManager> mChangedLines;
  std::vector<std::weak_ptr<ModifiedLineRange>> mFollowed;
  int64_t mChanges = 0;
  // How many times folds were made or undone (toggles, unfold all, settlings): a fold walk that finds
  // it changed after a wait knows its plan is stale.
  int64_t mFoldChanges = 0;
  // Some line may be folded; false once a settling found none, so that it costs nothing without folds.
  bool mMayHaveFolds = false;
  // Fold walks waiting for their next turn.
  int32_t mFoldWalks = 0;
  // In line order; together they hold every line of the table exactly once.
  std::vector<std::unique_ptr<LineBlock>> blocks;
  PendingShift mPending;
  mutable size_t mLastBlock = 0;
  // The message sent last, made again for the next one when no receiver kept it.
  mutable std::shared_ptr<Message> mSpareMessage;
};
