// LineManager's consistency checks, run after each edit in test builds (framework/Invariants.h).
// Every edit checks what it touched and the sums the table keeps: the edited line's block (starts
// follow lengths, line ends are the buffer's, lines know their block), the list of blocks, the last
// line's end against the buffer and the longest line. A table of up to kFullCheckLines lines is
// checked whole, every line and every block, as is the edited line's runs and widths.
// The folds are checked after every edit and fold command: they hide what the folded lines and the
// block marks say.
#include "editor/model/LineManager.h"

#include "editor/model/GapBuffer.h"
#include "framework/Invariants.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFullCheckLines = 4096;

std::string Text(int64_t n) { return std::to_string(n); }

}  // namespace

void LineManager::CheckInvariants(const std::string& edit, int32_t touchedLine) const {
  auto fail = [&](const char* invariant, const std::string& detail) { Invariants::Fail(invariant, edit, detail); };
  if (lines.empty()) {
    if (!blocks.empty()) fail("an empty table has no blocks", Text(static_cast<int64_t>(blocks.size())) + " blocks");
    return;
  }
  // The blocks: in order, numbered, together holding every line once.
  int32_t next = 0;
  for (size_t p = 0; p < blocks.size(); ++p) {
    const LineBlock& b = *blocks[p];
    if (b.first != next || b.count <= 0 || b.position != static_cast<int32_t>(p) || b.pending != &mPending)
      fail("blocks follow each other", "block " + Text(static_cast<int64_t>(p)) + " first " + Text(b.first) +
                                           " count " + Text(b.count) + " position " + Text(b.position) +
                                           ", expected first " + Text(next));
    next += b.count;
    if (Count() <= kFullCheckLines && b.longest >= 0) {
      int32_t longest = 0;
      for (int32_t i = b.first; i < b.first + b.count && i < Count(); ++i) longest = std::max(longest, LengthOf(i));
      if (longest != b.longest)
        fail("a block knows its longest line", "block " + Text(static_cast<int64_t>(p)) + " keeps " +
                                                   Text(b.longest) + ", its longest line has " + Text(longest));
    }
  }
  if (next != Count()) fail("blocks hold every line", Text(next) + " lines in blocks, " + Text(Count()) + " in the table");
  if (mPending.amount != 0 && (mPending.from < 0 || mPending.from > static_cast<int32_t>(blocks.size())))
    fail("the pending shift names a block", "from " + Text(mPending.from));

  // The sums: the last line ends the text and alone has no line end.
  const int32_t last = Count() - 1;
  if (StartOf(0) != 0) fail("the first line starts the text", "it starts at " + Text(StartOf(0)));
  if (EndOf(last) != TextLength())
    fail("line lengths add up to the text", "the last line ends at " + Text(EndOf(last)) + ", the text has " +
                                                Text(TextLength()) + " characters");
  if (DelimiterOf(last) != 0) fail("only the last line has no line end", "the last line has one");

  // The longest line: none is longer, and the index names a line of that length.
  if (longestLineIndex >= Count() || longestLineIndex < -1)
    fail("the longest line is a line", "index " + Text(longestLineIndex) + " of " + Text(Count()));
  if (longestLineIndex >= 0 && LengthOf(longestLineIndex) != longestLineLength)
    fail("the longest line's length is kept", "line " + Text(longestLineIndex) + " has " +
                                                  Text(LengthOf(longestLineIndex)) + ", kept " +
                                                  Text(longestLineLength));

  auto checkLines = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
      const LineEntry& entry = lines[static_cast<size_t>(i)];
      const LineBlock* block = blocks[BlockAt(i)].get();
      if (LineOf(entry) && LineOf(entry)->mBlock != block)
        fail("a line knows its block", "line " + Text(i));
      const int32_t length = LengthOf(i), delimiter = DelimiterOf(i), start = StartOf(i);
      if (length < delimiter || delimiter < 0 || delimiter > 2 || (delimiter == 0 && i != last))
        fail("a line ends in a line end", "line " + Text(i) + " length " + Text(length) + " line end " + Text(delimiter));
      if (i > 0 && start != EndOf(i - 1))
        fail("each line starts where the one before ends",
             "line " + Text(i) + " starts at " + Text(start) + ", line " + Text(i - 1) + " ends at " + Text(EndOf(i - 1)));
      if (length > longestLineLength)
        fail("no line is longer than the longest", "line " + Text(i) + " has " + Text(length) + ", the longest " +
                                                       Text(longestLineLength));
      const int32_t end = start + length;
      const char32_t a = TextStorage->UnitAt(end - delimiter), b = TextStorage->UnitAt(end - 1);
      const bool crlf = delimiter == 2 && a == U'\r' && b == U'\n';
      const bool single = delimiter == 1 && (b == U'\r' || b == U'\n');
      if ((delimiter == 2 && !crlf) || (delimiter == 1 && !single))
        fail("a line's line end is the text's", "line " + Text(i) + " ends in " + Text(a) + " " + Text(b));
      if (delimiter == 1 && b == U'\r' && TextStorage->UnitAt(end) == U'\n')
        fail("a CR LF pair is one line end", "line " + Text(i) + " ends between them");
      for (int32_t k = start; k < end - delimiter && length - delimiter <= kFullCheckLines; ++k) {
        const char32_t c = TextStorage->UnitAt(k);
        if (c == U'\r' || c == U'\n') fail("a line holds no line end inside", "line " + Text(i) + " at " + Text(k));
      }
    }
  };
  if (Count() <= kFullCheckLines) {
    checkLines(0, Count());
  } else if (touchedLine >= 0 && touchedLine < Count()) {
    // The edited line's block and the line on either side of it.
    const LineBlock& b = *blocks[BlockAt(touchedLine)];
    checkLines(std::max(b.first - 1, 0), std::min(b.first + b.count + 1, Count()));
  }
  if (touchedLine >= 0 && touchedLine < Count()) {
    if (const TextLine* line = Peek(touchedLine)) {
      std::string problem = line->RunsProblem();
      if (!problem.empty()) fail("a line's runs and widths agree", "line " + Text(touchedLine) + ": " + problem);
    }
  }
}

void LineManager::CheckFolds(const std::string& edit) const {
  // A walk that waits has shown or hidden only part of its block; a large table is not walked.
  if (mFoldWalks > 0 || Count() > kFullCheckLines) return;
  auto fail = [&](const char* invariant, const std::string& detail) { Invariants::Fail(invariant, edit, detail); };
  std::vector<bool> inside(static_cast<size_t>(Count()), false);
  for (int32_t start = 0; start < Count(); ++start) {
    if (!IsFolded(start)) continue;
    const int32_t end = IsBlockStart(start) ? nextBlockEndLine(start, false) : -1;
    if (end < 0)
      fail("a folded line opens a block that something closes",
           "line " + Text(start) + (IsBlockStart(start) ? " opens a block nothing closes" : " opens no block"));
    for (int32_t i = start + 1; i <= end; ++i) inside[static_cast<size_t>(i)] = true;
  }
  for (int32_t i = 0; i < Count(); ++i) {
    if (!IsVisible(i) && !inside[static_cast<size_t>(i)])
      fail("every hidden line lies inside a folded block", "line " + Text(i) + " is hidden");
    if (IsVisible(i) && inside[static_cast<size_t>(i)])
      fail("a folded block hides its lines down to where its block ends now", "line " + Text(i) + " is shown");
  }
}
