#include "editor/model/LineManager.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/TextUnits.h"
#include "framework/Dictionary.h"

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
LineManager::~LineManager() { DetachAllLines(); }

void LineManager::DetachAllLines() {
  for (auto& line : lines) line->MoveToBlock(nullptr);
}

int32_t LineManager::TextLength() const { return TextStorage->Length(); }

std::shared_ptr<TextLine> LineManager::getLine(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return lines[index];
}

void LineManager::TabWidth(int32_t width) {
  mTabwidth = width;
  for (auto& line : lines) line->TabWidth(width);
}

void LineManager::Notify(int kind, const Variant& first, const Variant& second) const {
  auto message = std::make_shared<Message>(this, this);
  message->addInfo(1, kind);
  if (!first.IsNull()) message->addInfo(2, first);
  if (!second.IsNull()) message->addInfo(3, second);
  MessageCenter::sendMessage(message);
}

void LineManager::NotifyLineCountChanged() { Notify(1, Count()); }
void LineManager::NotifyLineChangedRange(int32_t first, int32_t count) { Notify(2, first, count); }
void LineManager::NotifyMaxLineLengthChanged(int32_t index) { Notify(3, index); }

void LineManager::RemoveLineSymbols(int32_t first, int32_t last) {
  std::shared_ptr<Dictionary> gone;
  for (int32_t i = std::max(first, 0); i <= last && i < Count(); ++i) {
    const auto& line = lines[i];
    if (!line->LineSymbols || line->LineSymbols->Count() == 0) continue;
    if (!gone) gone = Dictionary::Create();
    gone->Value(Variant(line), Variant());
  }
  if (!gone) return;
  auto message = std::make_shared<Message>(this, this);
  message->addInfo(1, 4);
  message->addInfo(2, Variant(gone));
  // A long run of lines is reported later, on the main thread, so a big delete does not wait on it.
  if (last - first > 2) {
    MessageCenter::queueMessage(message);
  } else {
    MessageCenter::sendMessage(message);
  }
}

void LineManager::clear() {
  RemoveLineSymbols(0, Count() - 1);
  DetachAllLines();
  lines.clear();
  blocks.clear();
  longestLineIndex = -1;
  longestLineLength = 0;
  lineEnding.assign(1, '\n');
  ForgetVisibleRows();
}

void LineManager::ForgetVisibleRows() {
  currentInvisibleLines = -1;
  neededCache.clear();
  visibleCache.clear();
}

void LineManager::setText(int32_t length) {
  clear();
  int32_t made = createLines(0, 0, length);
  NotifyLineChangedRange(0, made);
  NotifyLineCountChanged();
  NotifyMaxLineLengthChanged(longestLineIndex);
}

void LineManager::InsertLines(int32_t index, std::vector<std::shared_ptr<TextLine>>& made) {
  const int32_t k = static_cast<int32_t>(made.size());
  if (k == 0) return;
  index = std::min(index, Count());
  // New lines join the block of the line before them (of the first line at the top).
  if (blocks.empty()) blocks.push_back(std::make_unique<LineBlock>());
  const size_t position = BlockAt(std::max(index - 1, 0));
  LineBlock* block = blocks[position].get();
  for (auto& line : made) line->MoveToBlock(block);
  block->count += k;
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
  if (block->count > 2 * linesPerBlock) SplitBlock(position);
  for (int32_t i = index; i < index + k; ++i) {
    if (lines[i]->length() > longestLineLength) {
      longestLineIndex = i;
      longestLineLength = lines[i]->length();
      NotifyMaxLineLengthChanged(i);
    }
  }
}

int32_t LineManager::createLines(int32_t first, int32_t offset, int32_t length) {
  auto [a, b] = TextStorage->Spans(offset, length);
  const size_t total = a.size() + b.size();
  auto at = [&](size_t i) { return i < a.size() ? a[i] : b[i - a.size()]; };
  std::vector<std::shared_ptr<TextLine>> made;
  int32_t sum = 0;
  size_t start = 0;
  for (size_t i = 0; i < total; ++i) {
    char32_t c = at(i);
    int32_t delimiter;
    if (c == CR) {
      delimiter = (i + 1 < total && at(i + 1) == LF) ? 2 : 1;
    } else if (c == LF) {
      delimiter = 1;
    } else {
      continue;
    }
    int32_t lineLength = static_cast<int32_t>(i - start) + delimiter;
    made.push_back(std::make_shared<TextLine>(offset + sum, lineLength, delimiter, mTabwidth));
    sum += lineLength;
    i += delimiter - 1;
    start = i + 1;
  }
  int32_t k = static_cast<int32_t>(made.size());
  // The text after the last line end is a line of its own, unless lines follow the range.
  if (static_cast<size_t>(sum) <= total && Count() <= first) {
    made.push_back(std::make_shared<TextLine>(offset + sum, static_cast<int32_t>(total) - sum, 0, mTabwidth));
    ++k;
  }
  InsertLines(first, made);
  return k;
}

size_t LineManager::BlockAt(int32_t line) const {
  auto after = std::upper_bound(blocks.begin(), blocks.end(), line,
                                [](int32_t l, const std::unique_ptr<LineBlock>& b) { return l < b->first; });
  return static_cast<size_t>(after - blocks.begin()) - 1;
}

void LineManager::SplitBlock(size_t position) {
  LineBlock& big = *blocks[position];
  const int32_t pieces = big.count / linesPerBlock;
  if (pieces < 2) return;
  // Pieces of linesPerBlock lines, the last one taking the rest; all keep the same delta, so the
  // lines that move keep their stored starts.
  std::vector<std::unique_ptr<LineBlock>> made;
  int32_t at = big.first + linesPerBlock;
  const int32_t end = big.first + big.count;
  big.count = linesPerBlock;
  for (int32_t piece = 1; piece < pieces; ++piece) {
    auto block = std::make_unique<LineBlock>();
    block->delta = big.delta;
    block->first = at;
    block->count = piece + 1 == pieces ? end - at : linesPerBlock;
    for (int32_t i = at; i < at + block->count; ++i) lines[i]->mBlock = block.get();
    at += block->count;
    made.push_back(std::move(block));
  }
  blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(position) + 1, std::make_move_iterator(made.begin()),
                std::make_move_iterator(made.end()));
}

void LineManager::MergeSmallBlock(size_t position) {
  if (blocks.size() < 2 || position >= blocks.size() || blocks[position]->count * 2 >= linesPerBlock) return;
  const bool intoPrevious = position > 0 && (position + 1 == blocks.size() ||
                                             blocks[position - 1]->count <= blocks[position + 1]->count);
  LineBlock& small = *blocks[position];
  LineBlock& into = *blocks[intoPrevious ? position - 1 : position + 1];
  if (into.count + small.count > 2 * linesPerBlock) return;
  for (int32_t i = small.first; i < small.first + small.count; ++i) lines[i]->MoveToBlock(&into);
  if (!intoPrevious) into.first = small.first;
  into.count += small.count;
  blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(position));
}

void LineManager::EraseLines(int32_t from, int32_t to) {
  const size_t first = BlockAt(from);
  size_t past = first;
  for (int32_t i = from; i < to; ++past) {
    LineBlock& block = *blocks[past];
    const int32_t end = std::min(to, block.first + block.count);
    block.count -= end - i;
    for (; i < end; ++i) lines[i]->MoveToBlock(nullptr);
  }
  lines.erase(lines.begin() + from, lines.begin() + to);
  blocks.erase(std::remove_if(blocks.begin() + static_cast<std::ptrdiff_t>(first),
                              blocks.begin() + static_cast<std::ptrdiff_t>(past),
                              [](const std::unique_ptr<LineBlock>& b) { return b->count == 0; }),
               blocks.begin() + static_cast<std::ptrdiff_t>(past));
  int32_t start = first > 0 ? blocks[first - 1]->first + blocks[first - 1]->count : 0;
  for (size_t p = first; p < blocks.size(); ++p) {
    blocks[p]->first = start;
    start += blocks[p]->count;
  }
  // The cut leaves at most two partly emptied blocks, at first and just after it.
  MergeSmallBlock(first + 1);
  MergeSmallBlock(first);
}

void LineManager::removeLine(int32_t index) {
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

void LineManager::fixOffsets(int32_t first, int32_t offset) {
  const int32_t count = Count();
  first = std::max(first, 0);
  if (first >= count) return;
  const size_t position = BlockAt(first);
  const int32_t blockEnd = blocks[position]->first + blocks[position]->count;
  for (int32_t i = first; i < blockEnd; ++i) {
    // Every line is an object of its own: fetch a few ahead so the walk is not one miss per line.
    if (i + 8 < blockEnd) __builtin_prefetch(lines[i + 8].get(), 1);
    TextLine& line = *lines[i];
    line.offset(offset);
    offset += line.length();
  }
  if (blockEnd >= count) return;
  // The lines of later blocks are untouched by the edit and keep their distances: each whole block
  // moves by the same amount.
  const int32_t shift = offset - lines[blockEnd]->offset();
  if (shift == 0) return;
  for (size_t p = position + 1; p < blocks.size(); ++p) blocks[p]->delta += shift;
}

int32_t LineManager::findLineNumberForOffset(int32_t offset) const {
  if (lines.empty()) return -1;
  int32_t low = 0, high = Count() - 1;
  while (low < high) {
    int32_t mid = low + (high - low) / 2;
    int32_t start = lines[mid]->offset();
    if (offset < start) {
      high = mid - 1;
    } else if (start < offset) {
      low = mid + 1;
    } else {
      low = mid;
      break;
    }
  }
  return offset < lines[low]->offset() ? low - 1 : low;
}

int32_t LineManager::getLineNumberForOffset(int32_t offset, int32_t extra) const {
  if (offset == 0) return 0;
  if (offset == TextLength() + extra) {
    if (lines.empty()) return 0;
    return lines.back()->delimiterLength == 0 ? Count() - 1 : Count();
  }
  return findLineNumberForOffset(offset);
}

int32_t LineManager::getNumberOfAffectedLines(int32_t line, int32_t offset, int32_t length) const {
  auto l = getLine(line);
  if (length == 0 || !l || l->delimiterLength == 0) return 1;
  int32_t end = offset + length;
  int32_t lineEnd = l->EndOffset();
  if (end < lineEnd) return 1;
  if (end == lineEnd) return 2;
  return getLineNumberForOffset(end, 0) - line + 1;
}

bool LineManager::JoinsPreviousLineEnd(int32_t line, int32_t offset) const {
  if (line < 1 || lines[line]->offset() != offset || lines[line - 1]->delimiterLength != 1) return false;
  return TextStorage->UnitAt(offset - 1) == CR && TextStorage->UnitAt(offset) == LF;
}

void LineManager::replace(int32_t offset, int32_t removedLength, std::string_view insertedText) {
  int32_t line = getLineNumberForOffset(offset, removedLength);
  const int32_t oldCount = Count();
  std::shared_ptr<TextLine> first = getLine(line);
  if (!first || removedLength < 0) {
    // Not a range of the table's text: start again from the buffer rather than guess.
    setText(TextLength());
    return;
  }
  const std::u32string inserted = TextUnits::ToUnits(insertedText);
  const int32_t textEnd = first->EndOffset() - first->delimiterLength;
  // One character typed or deleted keeps the lines as they are when it is no line end and does not
  // split or join a CR LF pair; anything else rebuilds the touched lines.
  bool oneCharTyped = removedLength == 0 && inserted.size() == 1 && inserted[0] != CR && inserted[0] != LF &&
                      offset <= textEnd;
  bool oneCharDeleted = false;
  std::shared_ptr<HighlightContext> keptContext;
  if (removedLength > 0) {
    int32_t n = getNumberOfAffectedLines(line, offset, removedLength);
    n = std::max(1, std::min(n, Count() - line));
    if (removedLength == 1 && inserted.empty()) {
      oneCharDeleted = (n == 1 && offset < textEnd) || (n == 2 && first->delimiterLength == 1);
    }
    const auto& last = lines[line + n - 1];
    keptContext = last->Context;
    first->length(last->EndOffset() - first->offset());
    first->delimiterLength = last->delimiterLength;
    // The merged line ends where the last touched line ended, so it leaves open what that one did.
    first->Context = keptContext;
    RemoveLineSlice(line + 1, line + n);
  } else {
    keptContext = first->Context;
  }
  const bool joinsPrevious = JoinsPreviousLineEnd(line, offset);
  if (oneCharTyped) {
    RemoveLineSymbols(line, line);
    first->length(first->length() + 1);
    fixOffsets(line + 1, first->EndOffset());
    NotifyLineChangedRange(line, 1);
    if (longestLineLength < first->length()) {
      longestLineIndex = line;
      longestLineLength = first->length();
      NotifyMaxLineLengthChanged(line);
    }
  } else if (oneCharDeleted && !joinsPrevious) {
    RemoveLineSymbols(line, line);
    first->length(first->length() - 1);
    fixOffsets(line + 1, first->EndOffset());
    NotifyLineChangedRange(line, 1);
    if (line == longestLineIndex) {
      needsLongestRescan = true;
    } else if (first->length() > longestLineLength) {
      // Deleting a line end joins two lines into one that may outgrow the longest.
      longestLineIndex = line;
      longestLineLength = first->length();
      NotifyMaxLineLengthChanged(line);
    }
  } else {
    const int32_t start = joinsPrevious ? line - 1 : line;
    // A folded line that is rebuilt would leave its hidden lines without a fold marker.
    for (int32_t i = line; i >= start; --i) {
      if (lines[i]->folded) toggleLineFolding(i);
    }
    const int32_t regionOffset = lines[start]->offset();
    const int32_t oldLength = first->EndOffset() - regionOffset;
    const int32_t newLength = oldLength + static_cast<int32_t>(inserted.size()) - removedLength;
    for (int32_t i = line; i >= start; --i) removeLine(i);
    const int32_t made = createLines(start, regionOffset, newLength);
    for (int32_t i = start; i < start + made; ++i) lines[i]->isDirty = true;
    if (made > 0) fixOffsets(start + made, lines[start + made - 1]->EndOffset());
    ForgetVisibleRows();
    // The last new line ends where the old touched lines ended: it takes over what they left open,
    // before anyone hears of the new lines, so the highlighter sees a context that is closed or gone.
    const int32_t lastMade = start + made - 1;
    if (made > 0) lines[lastMade]->Context = keptContext;
    NotifyLineChangedRange(start, made);
    if (keptContext && made > 0) NotifyLineChangedRange(lastMade, 1);
  }
  if (needsLongestRescan) rescanLenghts();
  if (Count() != oldCount) {
    ForgetVisibleRows();
    NotifyLineCountChanged();
  }
}

void LineManager::rescanLenghts() {
  longestLineIndex = -1;
  longestLineLength = -1;
  for (int32_t i = 0; i < Count(); ++i) {
    if (lines[i]->length() > longestLineLength) {
      longestLineIndex = i;
      longestLineLength = lines[i]->length();
    }
  }
  needsLongestRescan = false;
  if (longestLineIndex >= 0) NotifyMaxLineLengthChanged(longestLineIndex);
}

void LineManager::clearDirtyLines() {
  for (auto& line : lines) line->isDirty = false;
}

void LineManager::MarkAllLinesAsChanged() { NotifyLineChangedRange(0, Count()); }
