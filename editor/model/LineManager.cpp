#include "editor/model/LineManager.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/ModifiedLineRangeManager.h"
#include "editor/model/TextUnits.h"
#include "framework/Dictionary.h"
#include "framework/Invariants.h"

#include <algorithm>

namespace {
constexpr char32_t CR = U'\r';
constexpr char32_t LF = U'\n';
}  // namespace

LineManager::LineManager(std::shared_ptr<GapBuffer> buffer, int32_t tabWidth, int32_t linesPerBlock)
    : TextStorage(std::move(buffer)), linesPerBlock(std::max(linesPerBlock, 2)) {
  TabWidth(tabWidth);
}

// Lines may outlive the table (a queued symbols message, the highlighter): they keep their starts.
LineManager::~LineManager() {
  DetachAllLines();
  MessageCenter::forgetSender(this);
}

void LineManager::DetachAllLines() {
  for (auto& entry : lines)
    if (TextLine* line = LineOf(entry)) line->MoveToBlock(nullptr);
}

void LineManager::ReleaseLine(LineEntry& entry) {
  if (entry.made < 0) return;
  auto& made = madeLines[static_cast<size_t>(entry.made)];
  made->MoveToBlock(nullptr);
  made.reset();
  freeMadeLines.push_back(entry.made);
  entry.made = -1;
}

int32_t LineManager::TextLength() const { return TextStorage->Length(); }

std::shared_ptr<TextLine> LineManager::getLine(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  Made(index);
  return madeLines[static_cast<size_t>(lines[static_cast<size_t>(index)].made)];
}

TextLine& LineManager::Made(int32_t index) const {
  LineEntry& entry = lines[static_cast<size_t>(index)];
  if (entry.made < 0) {
    LineBlock* block = blocks[BlockAt(index)].get();
    auto line = std::make_shared<TextLine>(entry.start + block->Delta(), entry.length, entry.delimiter, mTabwidth);
    line->isDirty = entry.dirty;
    line->MoveToBlock(block);
    if (freeMadeLines.empty()) {
      entry.made = static_cast<int32_t>(madeLines.size());
      madeLines.push_back(std::move(line));
    } else {
      entry.made = freeMadeLines.back();
      freeMadeLines.pop_back();
      madeLines[static_cast<size_t>(entry.made)] = std::move(line);
    }
  }
  return *LineOf(entry);
}

int32_t LineManager::StartOf(int32_t index) const {
  const LineEntry& entry = lines[static_cast<size_t>(index)];
  const TextLine* line = LineOf(entry);
  return line ? line->offset() : entry.start + blocks[BlockAt(index)]->Delta();
}

int32_t LineManager::LengthOf(int32_t index) const {
  const LineEntry& entry = lines[static_cast<size_t>(index)];
  const TextLine* line = LineOf(entry);
  return line ? line->length() : entry.length;
}

int32_t LineManager::DelimiterOf(int32_t index) const {
  const LineEntry& entry = lines[static_cast<size_t>(index)];
  const TextLine* line = LineOf(entry);
  return line ? line->delimiterLength : entry.delimiter;
}

void LineManager::SetLength(int32_t index, int32_t length) {
  LineBlock& block = *blocks[BlockAt(index)];
  if (length >= block.longest) {
    if (block.longest >= 0) block.longest = length;
  } else if (LengthOf(index) == block.longest) {
    block.longest = -1;
  }
  LineEntry& entry = lines[static_cast<size_t>(index)];
  if (TextLine* line = LineOf(entry)) {
    line->length(length);
  } else if (entry.length != length) {
    // As a line's own LengthChanged would: a line whose length changed is dirty.
    entry.length = length;
    entry.dirty = true;
  }
}

void LineManager::SetDelimiter(int32_t index, int32_t delimiter) {
  LineEntry& entry = lines[static_cast<size_t>(index)];
  if (TextLine* line = LineOf(entry)) {
    line->delimiterLength = delimiter;
  } else {
    entry.delimiter = static_cast<int8_t>(delimiter);
  }
}

void LineManager::SetStart(int32_t index, int32_t start, const LineBlock& block) {
  LineEntry& entry = lines[static_cast<size_t>(index)];
  if (TextLine* line = LineOf(entry)) {
    line->offset(start);
  } else {
    entry.start = start - block.Delta();
  }
}

void LineManager::TabWidth(int32_t width) {
  mTabwidth = width;
  for (auto& line : madeLines)
    if (line) line->TabWidth(width);
}

void LineManager::Notify(int kind, const Variant& first, const Variant& second, const Variant& third,
                         const Variant& fourth) const {
  // Every key sends a message or two: one no receiver kept is emptied and sent again. It is taken
  // out while it is delivered, so a message sent meanwhile (a receiver changing the table) is new.
  std::shared_ptr<Message> message = std::move(mSpareMessage);
  if (message && message.use_count() == 1) {
    message->Clear();
  } else {
    message = std::make_shared<Message>(this, this);
  }
  message->addInfo(1, kind);
  if (!first.IsNull()) message->addInfo(2, first);
  if (!second.IsNull()) message->addInfo(3, second);
  if (!third.IsNull()) message->addInfo(4, third);
  if (!fourth.IsNull()) message->addInfo(5, fourth);
  MessageCenter::sendMessage(message);
  if (message.use_count() == 1) mSpareMessage = std::move(message);
}

void LineManager::NotifyLineCountChanged() { Notify(KindLineCountChanged, Count()); }
void LineManager::NotifyLineCountChanged(int32_t first, int32_t next, int32_t added) {
  Notify(KindLineCountChanged, Count(), first, next, added);
}
void LineManager::NotifyLineChangedRange(int32_t first, int32_t count) { Notify(KindLinesChanged, first, count); }
void LineManager::NotifyMaxLineLengthChanged(int32_t index) { Notify(KindLongestLine, index); }

void LineManager::RemoveLineSymbols(int32_t first, int32_t last) {
  std::shared_ptr<Dictionary> gone;
  for (int32_t i = std::max(first, 0); i <= last && i < Count(); ++i) {
    const TextLine* line = Peek(i);
    if (!line || !line->LineSymbols || line->LineSymbols->Count() == 0) continue;
    if (!gone) gone = Dictionary::Create();
    gone->Value(Variant(madeLines[static_cast<size_t>(lines[static_cast<size_t>(i)].made)]), Variant());
  }
  if (!gone) return;
  auto message = std::make_shared<Message>(this, this);
  message->addInfo(1, KindSymbolsRemoved);
  message->addInfo(2, Variant(gone));
  // A long run of lines is reported later, on the main thread, so a big delete does not wait on it.
  if (last - first > 2) {
    MessageCenter::queueMessage(message);
  } else {
    MessageCenter::sendMessage(message);
  }
}

void LineManager::LinesMoved(int32_t at, int32_t count) {
  if (auto queue = mChangedLines.lock()) queue->LinesMoved(at, count);
  for (const auto& followed : mFollowed)
    if (auto place = followed.lock()) place->FollowLines(at, count);
}

void LineManager::Follow(const std::shared_ptr<ModifiedLineRange>& place) {
  mFollowed.erase(std::remove_if(mFollowed.begin(), mFollowed.end(),
                                 [](const std::weak_ptr<ModifiedLineRange>& p) { return p.expired(); }),
                  mFollowed.end());
  if (place) mFollowed.push_back(place);
}

void LineManager::clear() {
  RemoveLineSymbols(0, Count() - 1);
  DetachAllLines();
  LinesMoved(0, -Count());
  lines.clear();
  madeLines.clear();
  freeMadeLines.clear();
  blocks.clear();
  mPending = PendingShift();
  longestLineIndex = -1;
  longestLineLength = 0;
  lineEnding.assign(1, '\n');
  ++mFoldChanges;
  mMayHaveFolds = false;
  ForgetVisibleRows();
}

void LineManager::ForgetVisibleRows() {
  currentInvisibleLines = -1;
  neededCache.clear();
  visibleCache.clear();
}

void LineManager::setText(int32_t length) {
  ORVANE_REQUIRE(length == TextLength(), "the table is built for the buffer's whole text",
                 "setText(" + std::to_string(length) + ") over a buffer of " + std::to_string(TextLength()));
  ++mChanges;
  clear();
  int32_t made = createLines(0, 0, length);
  NotifyLineChangedRange(0, made);
  NotifyLineCountChanged();
  NotifyMaxLineLengthChanged(longestLineIndex);
  ORVANE_CHECK_INVARIANTS(CheckInvariants("setText(" + std::to_string(length) + ")", 0));
}

void LineManager::InsertLines(int32_t index, std::vector<LineEntry>& made) {
  const int32_t k = static_cast<int32_t>(made.size());
  if (k == 0) return;
  index = std::min(index, Count());
  // New lines join the block of the line before them (of the first line at the top).
  if (blocks.empty()) blocks.push_back(NewBlock());
  const size_t position = BlockAt(std::max(index - 1, 0));
  LineBlock* block = blocks[position].get();
  // Made lines come without TextLines: their starts are stored relative to the block.
  for (auto& entry : made) entry.start -= block->Delta();
  block->count += k;
  if (block->longest >= 0)
    for (const auto& entry : made) block->longest = std::max(block->longest, entry.length);
  for (size_t p = position + 1; p < blocks.size(); ++p) blocks[p]->first += k;
  // The longest line keeps naming the same line when lines go in before it.
  if (index <= longestLineIndex) longestLineIndex += k;
  if (index >= Count()) {
    if (lines.empty()) {
      lines.swap(made);
    } else {
      lines.insert(lines.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    }
  } else {
    lines.insert(lines.begin() + index, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  }
  made.clear();
  LinesMoved(index, k);
  if (block->count > 2 * linesPerBlock) SplitBlock(position);
  for (int32_t i = index; i < index + k; ++i) {
    if (LengthOf(i) > longestLineLength) {
      longestLineIndex = i;
      longestLineLength = LengthOf(i);
      NotifyMaxLineLengthChanged(i);
    }
  }
}

int32_t LineManager::createLines(int32_t first, int32_t offset, int32_t length) {
  // Named views, not a structured binding: the lambdas below capture them.
  const auto spans = TextStorage->Spans(offset, length);
  const UnitSpan a = spans.first, b = spans.second;
  const size_t total = a.size() + b.size();
  auto at = [&](size_t i) { return i < a.size() ? a[i] : b[i - a.size()]; };
  auto isBreak = [](char32_t c) { return c == CR || c == LF; };
  // The first CR or LF at or after i in the part (its size when none).
  auto breakIn = [&](const UnitSpan& part, size_t i) {
    return part.Visit([&](auto units) {
      return static_cast<size_t>(std::find_if(units.begin() + static_cast<ptrdiff_t>(i), units.end(), isBreak) -
                                 units.begin());
    });
  };
  // The next CR or LF at or after i (total when none), each part of the text searched in one go.
  auto nextBreak = [&](size_t i) {
    if (i < a.size()) {
      const size_t found = breakIn(a, i);
      if (found < a.size()) return found;
      i = a.size();
    }
    return a.size() + breakIn(b, i - a.size());
  };
  // Counted first, so the table's memory is taken once, at its size.
  size_t breaks = 0;
  for (const UnitSpan& part : {a, b})
    breaks += part.Visit([&](auto units) { return static_cast<size_t>(std::count_if(units.begin(), units.end(), isBreak)); });
  std::vector<LineEntry> made;
  // A table made whole keeps a quarter more room: the first lines put in then move entries within
  // it, instead of copying the table to new memory (and faulting all of it in) on the first Return.
  made.reserve(Count() == 0 ? breaks + 1 + breaks / 4 + 64 : breaks + 1);
  int32_t sum = 0;
  size_t start = 0;
  auto add = [&](int32_t lineLength, int32_t delimiter) {
    LineEntry entry;
    entry.start = offset + sum;
    entry.length = lineLength;
    entry.delimiter = static_cast<int8_t>(delimiter);
    made.push_back(std::move(entry));
    sum += lineLength;
  };
  for (size_t i = nextBreak(0); i < total; i = nextBreak(start)) {
    const int32_t delimiter = (at(i) == CR && i + 1 < total && at(i + 1) == LF) ? 2 : 1;
    add(static_cast<int32_t>(i - start) + delimiter, delimiter);
    start = i + static_cast<size_t>(delimiter);
  }
  int32_t k = static_cast<int32_t>(made.size());
  // The text after the last line end is a line of its own, unless lines follow the range.
  if (static_cast<size_t>(sum) <= total && Count() <= first) {
    add(static_cast<int32_t>(total) - sum, 0);
    ++k;
  }
  InsertLines(first, made);
  return k;
}

size_t LineManager::BlockAt(int32_t line) const {
  if (mLastBlock < blocks.size()) {
    const LineBlock& last = *blocks[mLastBlock];
    if (line >= last.first && line < last.first + last.count) return mLastBlock;
  }
  auto after = std::upper_bound(blocks.begin(), blocks.end(), line,
                                [](int32_t l, const std::unique_ptr<LineBlock>& b) { return l < b->first; });
  mLastBlock = static_cast<size_t>(after - blocks.begin()) - 1;
  return mLastBlock;
}

void LineManager::SplitBlock(size_t position) {
  LineBlock& big = *blocks[position];
  const int32_t pieces = big.count / linesPerBlock;
  if (pieces < 2) return;
  SettleShift();
  // Pieces of linesPerBlock lines, the last one taking the rest; all keep the same delta, so the
  // lines that move keep their stored starts.
  std::vector<std::unique_ptr<LineBlock>> made;
  int32_t at = big.first + linesPerBlock;
  const int32_t end = big.first + big.count;
  big.count = linesPerBlock;
  for (int32_t piece = 1; piece < pieces; ++piece) {
    auto block = NewBlock();
    block->delta = big.delta;
    big.longest = -1;
    block->first = at;
    block->count = piece + 1 == pieces ? end - at : linesPerBlock;
    for (int32_t i = at; i < at + block->count; ++i)
      if (TextLine* line = LineOf(lines[static_cast<size_t>(i)])) line->mBlock = block.get();
    at += block->count;
    made.push_back(std::move(block));
  }
  blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(position) + 1, std::make_move_iterator(made.begin()),
                std::make_move_iterator(made.end()));
  Renumber(position + 1);
  // The pieces are counted now, while their lines are at hand: a text just loaded is one block
  // split here, and otherwise the first line that stops being the longest would count them all.
  for (size_t p = position; p < position + static_cast<size_t>(pieces); ++p) {
    LineBlock& piece = *blocks[p];
    piece.longest = 0;
    for (int32_t i = piece.first; i < piece.first + piece.count; ++i)
      piece.longest = std::max(piece.longest, LengthOf(i));
  }
}

void LineManager::MergeSmallBlock(size_t position) {
  if (blocks.size() < 2 || position >= blocks.size() || blocks[position]->count * 2 >= linesPerBlock) return;
  const bool intoPrevious = position > 0 && (position + 1 == blocks.size() ||
                                             blocks[position - 1]->count <= blocks[position + 1]->count);
  LineBlock& small = *blocks[position];
  LineBlock& into = *blocks[intoPrevious ? position - 1 : position + 1];
  if (into.count + small.count > 2 * linesPerBlock) return;
  SettleShift();
  for (int32_t i = small.first; i < small.first + small.count; ++i) {
    LineEntry& entry = lines[static_cast<size_t>(i)];
    if (TextLine* line = LineOf(entry)) {
      line->MoveToBlock(&into);
    } else {
      entry.start += small.delta - into.delta;
    }
  }
  if (!intoPrevious) into.first = small.first;
  into.count += small.count;
  into.longest = into.longest >= 0 && small.longest >= 0 ? std::max(into.longest, small.longest) : -1;
  blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(position));
  Renumber(position);
}

void LineManager::EraseLines(int32_t from, int32_t to) {
  const size_t first = BlockAt(from);
  size_t past = first;
  for (int32_t i = from; i < to; ++past) {
    LineBlock& block = *blocks[past];
    const int32_t end = std::min(to, block.first + block.count);
    block.count -= end - i;
    block.longest = -1;
    for (; i < end; ++i) ReleaseLine(lines[static_cast<size_t>(i)]);
  }
  lines.erase(lines.begin() + from, lines.begin() + to);
  LinesMoved(from, from - to);
  SettleShift();
  blocks.erase(std::remove_if(blocks.begin() + static_cast<std::ptrdiff_t>(first),
                              blocks.begin() + static_cast<std::ptrdiff_t>(past),
                              [](const std::unique_ptr<LineBlock>& b) { return b->count == 0; }),
               blocks.begin() + static_cast<std::ptrdiff_t>(past));
  int32_t start = first > 0 ? blocks[first - 1]->first + blocks[first - 1]->count : 0;
  for (size_t p = first; p < blocks.size(); ++p) {
    blocks[p]->first = start;
    blocks[p]->position = static_cast<int32_t>(p);
    start += blocks[p]->count;
  }
  // The cut leaves at most two partly emptied blocks, at first and just after it.
  MergeSmallBlock(first + 1);
  MergeSmallBlock(first);
}

void LineManager::removeLine(int32_t index) {
  ORVANE_REQUIRE(index >= 0 && index < Count(), "the index is a line of the table",
                 "removeLine(" + std::to_string(index) + ") of " + std::to_string(Count()) + " lines");
  if (index < 0 || index >= Count()) return;
  RemoveLineSymbols(index, index);
  EraseLines(index, index + 1);
  if (index == longestLineIndex) {
    needsLongestRescan = true;
  } else if (index < longestLineIndex) {
    --longestLineIndex;
  }
}

void LineManager::RemoveLineSlice(int32_t from, int32_t to) {
  if (from < 0) from += Count();
  if (to < 1) to += Count();
  from = std::max(from, 0);
  to = std::min(to, Count());
  if (from >= to) return;
  RemoveLineSymbols(from, to - 1);
  if (from <= longestLineIndex && longestLineIndex <= to) needsLongestRescan = true;
  if (longestLineIndex >= to) longestLineIndex -= to - from;
  EraseLines(from, to);
}

// Lines after an edit are untouched by it and keep their distances, so they all move by one amount:
// within the edited block the side with fewer lines is visited (the whole block moves and the lines
// before the first one are moved back), and the later blocks take the move through the pending shift.
void LineManager::fixOffsets(int32_t first, int32_t offset) {
  first = std::max(first, 0);
  if (first >= Count()) return;
  const int32_t shift = offset - StartOf(first);
  if (shift == 0) return;
  const size_t position = BlockAt(first);
  const LineBlock& block = *blocks[position];
  const int32_t blockEnd = block.first + block.count;
  if (first - block.first < blockEnd - first) {
    for (int32_t i = block.first; i < first; ++i) ShiftStoredStart(i, -shift);
    ShiftBlocksFrom(position, shift);
  } else {
    for (int32_t i = first; i < blockEnd; ++i) ShiftStoredStart(i, shift);
    ShiftBlocksFrom(position + 1, shift);
  }
}

void LineManager::ShiftStoredStart(int32_t index, int32_t shift) {
  LineEntry& entry = lines[static_cast<size_t>(index)];
  if (TextLine* line = LineOf(entry)) {
    line->ShiftStoredStart(shift);
  } else {
    entry.start += shift;
  }
}

void LineManager::ShiftBlocksFrom(size_t position, int32_t shift) {
  const auto from = static_cast<int32_t>(position);
  const auto end = static_cast<int32_t>(blocks.size());
  if (shift == 0 || from >= end) return;
  if (mPending.amount == 0) mPending.from = from;
  if (from <= mPending.from) {
    // The blocks between the two places take this move at once; the pending one grows.
    for (int32_t p = from; p < mPending.from; ++p) blocks[static_cast<size_t>(p)]->delta += shift;
  } else {
    // The blocks between take what was pending; the pending move starts at this edit from now on.
    for (int32_t p = mPending.from; p < from; ++p) blocks[static_cast<size_t>(p)]->delta += mPending.amount;
    mPending.from = from;
  }
  mPending.amount += shift;
}

void LineManager::SettleShift() {
  if (mPending.amount != 0) {
    for (size_t p = static_cast<size_t>(mPending.from); p < blocks.size(); ++p) blocks[p]->delta += mPending.amount;
  }
  mPending = PendingShift();
}

void LineManager::Renumber(size_t from) {
  for (size_t p = from; p < blocks.size(); ++p) blocks[p]->position = static_cast<int32_t>(p);
}

std::unique_ptr<LineBlock> LineManager::NewBlock() {
  auto block = std::make_unique<LineBlock>();
  block->pending = &mPending;
  return block;
}

int32_t LineManager::findLineNumberForOffset(int32_t offset) const {
  if (lines.empty()) return -1;
  int32_t low = 0, high = Count() - 1;
  while (low < high) {
    int32_t mid = low + (high - low) / 2;
    int32_t start = StartOf(mid);
    if (offset < start) {
      high = mid - 1;
    } else if (start < offset) {
      low = mid + 1;
    } else {
      low = mid;
      break;
    }
  }
  return offset < StartOf(low) ? low - 1 : low;
}

int32_t LineManager::getLineNumberForOffset(int32_t offset, int32_t extra) const {
  if (offset == 0) return 0;
  if (offset == TextLength() + extra) {
    if (lines.empty()) return 0;
    return DelimiterOf(Count() - 1) == 0 ? Count() - 1 : Count();
  }
  return findLineNumberForOffset(offset);
}

int32_t LineManager::getNumberOfAffectedLines(int32_t line, int32_t offset, int32_t length) const {
  if (length == 0 || line < 0 || line >= Count() || DelimiterOf(line) == 0) return 1;
  int32_t end = offset + length;
  int32_t lineEnd = EndOf(line);
  if (end < lineEnd) return 1;
  if (end == lineEnd) return 2;
  return getLineNumberForOffset(end, 0) - line + 1;
}

bool LineManager::JoinsPreviousLineEnd(int32_t line, int32_t offset) const {
  if (line < 1 || StartOf(line) != offset || DelimiterOf(line - 1) != 1) return false;
  return TextStorage->UnitAt(offset - 1) == CR && TextStorage->UnitAt(offset) == LF;
}

// An edit as the checks name it.
std::string LineManager::ReplaceText(int32_t offset, int32_t removedLength, std::string_view insertedText) {
  return "replace(offset " + std::to_string(offset) + ", removed " + std::to_string(removedLength) + ", inserted \"" +
         std::string(insertedText.substr(0, 40)) + "\")";
}

void LineManager::replace(int32_t offset, int32_t removedLength, std::string_view insertedText) {
  ++mChanges;
  const auto insertedLength = static_cast<int32_t>(TextUnits::CountChars(insertedText));
  // The table still describes the text before the edit; the buffer already holds it changed. A
  // table never built (an editor typed into before its text was ever assigned) is built below.
  ORVANE_REQUIRE(Count() == 0 || (offset >= 0 && removedLength >= 0 && offset + removedLength <= EndOf(Count() - 1) &&
                                  EndOf(Count() - 1) - removedLength + insertedLength == TextLength()),
                 "the edit is a range of the table's text, and the buffer holds that text with it made",
                 ReplaceText(offset, removedLength, insertedText) + " on a table of " + std::to_string(Count()) +
                     " lines, " + std::to_string(Count() > 0 ? EndOf(Count() - 1) : 0) + " characters, over a buffer of " +
                     std::to_string(TextLength()));
  int32_t line = getLineNumberForOffset(offset, removedLength);
  const int32_t oldCount = Count();
  if (line < 0 || line >= Count() || removedLength < 0) {
    // Not a range of the table's text: start again from the buffer rather than guess.
    setText(TextLength());
    return;
  }
  const bool insertsLineEnd = insertedText.find_first_of("\r\n") != std::string_view::npos;
  const int32_t textEnd = EndOf(line) - DelimiterOf(line);
  // An edit inside one line's text that neither puts in nor takes out a line end (nor splits or
  // joins a CR LF pair) keeps the line and its runs; so does deleting a one-character line end,
  // which joins the next line to it. Anything else rebuilds the touched lines.
  // A folded line keeps its fold only through single characters typed or deleted.
  const bool oneCharacter = insertedLength + removedLength == 1;
  const bool inPlace = !insertsLineEnd && offset + removedLength <= textEnd && (removedLength > 0 || insertedLength > 0) &&
                       (oneCharacter || !IsFolded(line));
  bool lineEndDeleted = false;
  std::shared_ptr<HighlightContext> keptContext;
  if (removedLength > 0) {
    int32_t n = getNumberOfAffectedLines(line, offset, removedLength);
    n = std::max(1, std::min(n, Count() - line));
    lineEndDeleted = removedLength == 1 && insertedLength == 0 && n == 2 && DelimiterOf(line) == 1;
    const int32_t last = line + n - 1;
    if (const TextLine* lastLine = Peek(last)) keptContext = lastLine->Context;
    if (lineEndDeleted) {
      // The joined line's text follows where the line end was.
      if (TextLine* joined = LineOf(lines[static_cast<size_t>(line)]))
        joined->TextEdited(textEnd - StartOf(line), 1, EndOf(last) - StartOf(last));
    }
    SetLength(line, EndOf(last) - StartOf(line));
    SetDelimiter(line, DelimiterOf(last));
    // The merged line ends where the last touched line ended, so it leaves open what that one did.
    if (keptContext || Peek(line)) Made(line).Context = keptContext;
    RemoveLineSlice(line + 1, line + n);
  } else if (const TextLine* first = Peek(line)) {
    keptContext = first->Context;
  }
  const bool joinsPrevious = JoinsPreviousLineEnd(line, offset);
  // The lines rebuilt (or edited in place), first..next-1, for the line-count message.
  int32_t rebuiltFirst = line, rebuiltNext = line + 1;
  if ((inPlace || lineEndDeleted) && !joinsPrevious) {
    const bool wasLongest = line == longestLineIndex;
    RemoveLineSymbols(line, line);
    if (inPlace) {
      if (TextLine* edited = LineOf(lines[static_cast<size_t>(line)]))
        edited->TextEdited(offset - StartOf(line), removedLength, insertedLength);
    }
    SetLength(line, LengthOf(line) + insertedLength - removedLength);
    fixOffsets(line + 1, EndOf(line));
    if (oneCharacter) {
      NotifyLineChangedRange(line, 1);
      // A character deleted from the longest line has every line measured again.
      if (removedLength == 1 && wasLongest)
        needsLongestRescan = true;
      else
        LengthChanged(line);
    } else {
      // Reported as rebuilding the line would: a new longest line first, then the change, and the
      // longest line edited is measured again with the others.
      LengthChanged(line);
      NotifyLineChangedRange(line, 1);
      if (wasLongest) needsLongestRescan = true;
    }
  } else {
    const int32_t start = joinsPrevious ? line - 1 : line;
    // A folded line that is rebuilt would leave its hidden lines without a fold marker.
    for (int32_t i = line; i >= start; --i) {
      if (IsFolded(i)) toggleLineFolding(i);
    }
    const int32_t regionOffset = StartOf(start);
    const int32_t oldLength = EndOf(line) - regionOffset;
    const int32_t newLength = oldLength + insertedLength - removedLength;
    for (int32_t i = line; i >= start; --i) removeLine(i);
    const int32_t made = createLines(start, regionOffset, newLength);
    rebuiltFirst = start;
    rebuiltNext = start + made;
    for (int32_t i = start; i < start + made; ++i) {
      if (TextLine* made = LineOf(lines[static_cast<size_t>(i)])) {
        made->isDirty = true;
      } else {
        lines[static_cast<size_t>(i)].dirty = true;
      }
    }
    if (made > 0) fixOffsets(start + made, EndOf(start + made - 1));
    ForgetVisibleRows();
    // The last new line ends where the old touched lines ended: it takes over what they left open,
    // before anyone hears of the new lines, so the highlighter sees a context that is closed or gone.
    const int32_t lastMade = start + made - 1;
    if (made > 0 && keptContext) Made(lastMade).Context = keptContext;
    NotifyLineChangedRange(start, made);
    // The context the removal's last line left open is news for the highlighter.
    if (removedLength > 0 && keptContext && made > 0) NotifyLineChangedRange(start, 1);
  }
  if (needsLongestRescan) rescanLenghts();
  if (Count() != oldCount) {
    ForgetVisibleRows();
    NotifyLineCountChanged(rebuiltFirst, rebuiltNext, Count() - oldCount);
  }
  // Lines put in, taken out or made anew: the folds around them hide what the blocks hold now.
  if (!inPlace || joinsPrevious) SettleFolds();
  ORVANE_CHECK_INVARIANTS({
    const std::string edit = ReplaceText(offset, removedLength, insertedText);
    CheckInvariants(edit, std::min(line, Count() - 1));
    CheckFolds(edit);
  });
}

// A line edited in place: a line that outgrows the longest takes its place and is reported, and the
// longest line that shrinks has the table measured again. Nothing while a measuring is due: it
// reports the longest line itself.
void LineManager::LengthChanged(int32_t line) {
  if (needsLongestRescan) return;
  if (LengthOf(line) > longestLineLength) {
    longestLineIndex = line;
    longestLineLength = LengthOf(line);
    NotifyMaxLineLengthChanged(line);
  } else if (line == longestLineIndex && LengthOf(line) < longestLineLength) {
    needsLongestRescan = true;
  }
}

// The first of the longest lines: the blocks know their longest line (counted again only where an
// edit shortened it), so only the first block that reaches the longest length is walked line by line.
void LineManager::rescanLenghts() {
  longestLineIndex = -1;
  longestLineLength = -1;
  const LineBlock* first = nullptr;
  for (const auto& block : blocks) {
    if (block->longest < 0) {
      block->longest = 0;
      for (int32_t i = block->first; i < block->first + block->count; ++i)
        block->longest = std::max(block->longest, LengthOf(i));
    }
    if (block->longest > longestLineLength) {
      longestLineLength = block->longest;
      first = block.get();
    }
  }
  for (int32_t i = first ? first->first : 0; first && i < first->first + first->count; ++i) {
    if (LengthOf(i) == longestLineLength) {
      longestLineIndex = i;
      break;
    }
  }
  needsLongestRescan = false;
  if (longestLineIndex >= 0) NotifyMaxLineLengthChanged(longestLineIndex);
}

void LineManager::clearDirtyLines() {
  for (auto& entry : lines) {
    entry.dirty = false;
    if (TextLine* line = LineOf(entry)) line->isDirty = false;
  }
}

void LineManager::MarkAllLinesAsChanged() { NotifyLineChangedRange(0, Count()); }
