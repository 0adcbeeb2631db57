/*
 * Keeps the cell texts in one growing pool, each row's texts as one run, and finds a cell's text
 * from its row's start and the end words of the cell and the one before it, or, for a text apart,
 * from the side table mMoved. Appends lay a whole row out at once with LayOut. SetText writes in
 * place when the length allows, otherwise moves the text apart, and counts what it leaves behind
 * in mGarbage. SetText and RemoveRow end with CompactIfWasteful, which calls the same Rebuild that
 * SetColumns uses. In test builds each edit ends with the consistency checks at the end of the
 * file.
 */
#include "framework/ListboxStorage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "framework/Invariants.h"

namespace {

// Replaced texts stay in the pool as garbage until it passes both limits; then the pool is rebuilt.
constexpr size_t kCompactAfterBytes = size_t(1) << 20;

// Copies a text without a call for the few bytes most cells hold; the copies of 4 to 16 bytes
// overlap in the middle rather than loop.
inline void CopyText(char* to, const char* from, size_t size) {
  // Example for 11 bytes: the head copies bytes 0 to 7 and the tail bytes 3 to 10, so bytes 3 to 7
  // are written twice with the same values; both halves are read into locals before either is
  // written.
  if (size > 16) {
    std::memcpy(to, from, size);
  } else if (size >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + size - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + size - 8, &tail, 8);
  } else if (size >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + size - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + size - 4, &tail, 4);
  } else {
    // Fewer than 4 bytes, zero included, are copied one by one.
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

}  // namespace

// Texts.

ListboxStorage::Span ListboxStorage::Where(int row, int column) const {
  // A cell in the run begins where the cell before it ends, and column 0 begins at the run's
  // start. Example: a run at pool offset 100 with words 3, 3, 8 gives column 1 the empty span at
  // 103 and column 2 the 5 bytes from 103.
  const CellWord word = Word(row, column);
  // at() throws std::out_of_range for a cell marked apart with no side-table entry, which
  // CheckCell reports in test builds.
  if (word & kApart) return mMoved.at(Index(row, column));
  // The previous word is masked so that its apart bit is not read as part of its end.
  const CellWord begin = column ? (Word(row, column - 1) & kEndMask) : 0;
  return {RowStarts()[row] + begin, uint64_t((word & kEndMask) - begin)};
}

std::string_view ListboxStorage::Text(int row, int column) const {
  const Span span = Where(row, column);
  // An empty span answers an empty view that does not point into the pool.
  return span.length ? std::string_view(mPool.Data() + span.offset, size_t(span.length)) : std::string_view();
}

bool ListboxStorage::InPool(std::string_view text) const {
  // An empty text never counts as in the pool, so it is never copied first.
  return !text.empty() && text.data() >= mPool.Data() && text.data() < mPool.Data() + mPool.Size();
}

// Copies the text to the end of the pool; answers its offset.
uint64_t ListboxStorage::Append(std::string_view text) {
  std::string copy;
  if (InPool(text)) {  // the pool may move while it grows
    copy.assign(text);
    text = copy;
  }
  const uint64_t offset = mPool.Size();
  mPool.Extend(size_t(offset + text.size()));
  if (!text.empty()) std::memcpy(mPool.Data() + offset, text.data(), text.size());
  return offset;
}

void ListboxStorage::Move(int row, int column, Span span) {
  // The word's end bits stay, so the next cell still begins where this cell's old part of the run
  // ended.
  Word(row, column) |= kApart;
  mMoved[Index(row, column)] = span;
}

void ListboxStorage::SetText(int row, int column, std::string_view text) {
  const Span old = Where(row, column);
  const bool moved = Word(row, column) & kApart;
  // Three cases: in place (a text in the run keeping its length, or a moved text not getting
  // longer), shorter in the run, and longer. A text in the run can't change length in place, since
  // its end is also the next cell's begin.
  if (text.size() <= old.length && (moved || text.size() == old.length)) {
    // Where it was: a text of the same length in the row's run, or a moved one no longer than before.
    if (!text.empty()) std::memmove(mPool.Data() + old.offset, text.data(), text.size());
    // Example: a moved 10-byte text set to 4 bytes stays at its offset with a span of 4, and 6
    // bytes become garbage; a same-length text adds none.
    mGarbage += size_t(old.length - text.size());
    if (moved) mMoved[Index(row, column)].length = text.size();
  } else if (text.size() < old.length) {
    // Shorter: it stays at the start of its old place, now as a moved text.
    std::memmove(mPool.Data() + old.offset, text.data(), text.size());
    mGarbage += size_t(old.length - text.size());
    // Example: a 10-byte text in the run set to 3 bytes keeps the first 3 bytes of its old place,
    // now reached through the side table; the word keeps its end, so the other 7 bytes are garbage
    // and the next cell's begin is unchanged.
    Move(row, column, {old.offset, text.size()});
  } else {
    // Longer: the whole old place becomes garbage and the text goes to the pool's end. Example: a
    // 3-byte text set to 5 bytes adds 3 bytes of garbage and 5 to the pool.
    mGarbage += size_t(old.length);
    const uint64_t offset = Append(text);
    Move(row, column, {offset, text.size()});
  }
  ORVANE_CHECK_INVARIANTS((CheckCounts("SetText"), CheckCell(row, column, "SetText")));
  CompactIfWasteful();
}

void ListboxStorage::SetChecked(int row, int column, bool value) {
  // The check array exists only once some mark is set; clearing a mark before then changes
  // nothing, since Checked answers false for every cell while it is off.
  if (!mChecksOn) {
    if (!value) return;
    mChecksOn = true;
    // With mChecksOn now set, ResizeRows gives the check array one byte per cell.
    ResizeRows();
  }
  mChecks.Data()[Index(row, column)] = value;
}

void ListboxStorage::CompactIfWasteful() {
  // Rebuilds only when garbage reaches 1 MiB and is at least half the pool. Example: 1.5 MiB of
  // garbage in a 3 MiB pool rebuilds; 1.2 MiB in a 4 MiB pool does not.
  if (mGarbage < kCompactAfterBytes || mGarbage * 2 < mPool.Size()) return;
  // The same column count: the rebuild only drops garbage and lays the texts apart back into runs
  // where they fit.
  Rebuild(mColumns);
  ORVANE_CHECK_INVARIANTS(CheckAll("the pool's compaction"));
}

uint64_t ListboxStorage::LayOut(GrowingBytes& pool, const std::string_view* texts, int count, int columns, CellWord* words,
                               size_t firstIndex, std::unordered_map<size_t, Span>& apart) {
  // The run takes every text that still fits; a text apart adds nothing to it.
  size_t end = 0;
  bool someApart = false;
  // First pass: the run's length, so the pool grows once. end never passes kEndMask, so the
  // subtraction can't wrap; a text that goes apart adds nothing, and later shorter texts may still
  // fit.
  for (int c = 0; c < count; ++c) {
    if (texts[c].size() > kEndMask - end)
      someApart = true;
    else
      end += texts[c].size();
  }
  const uint64_t start = pool.Size();
  pool.Extend(size_t(start) + end);
  // The texts must not lie in this pool, since Extend may move it; AppendRow passes copies, and
  // Rebuild passes texts of the old pool while laying out a new one.
  char* run = pool.Data() + start;
  end = 0;
  for (int c = 0; c < count; ++c) {
    const std::string_view text = texts[c];
    CellWord word = 0;
    // Example: sizes 20000, 20000 and 100 give the words 20000, apart with 20000, and 20100; the
    // run is 20100 bytes, with the second text after it.
    if (text.size() > kEndMask - end) {
      word = kApart;
    } else {
      CopyText(run + end, text.data(), text.size());
      end += text.size();
    }
    // An apart cell's word carries the end reached so far, so its part of the run is empty.
    words[c] = CellWord(word | end);
  }
  // Columns without a text get the run's end, an empty part.
  for (int c = std::max(count, 0); c < columns; ++c) words[c] = CellWord(end);
  // Texts apart follow the run, each listed under its cell's index, firstIndex plus its column.
  if (someApart)
    for (int c = 0; c < count; ++c)
      if (words[c] & kApart) {
        const uint64_t offset = pool.Size();
        pool.Extend(size_t(offset + texts[c].size()));
        std::memcpy(pool.Data() + offset, texts[c].data(), texts[c].size());
        apart[firstIndex + size_t(c)] = {offset, texts[c].size()};
      }
  return start;
}

void ListboxStorage::Rebuild(int columns) {
  // New arrays are filled while the old ones are still read, then swapped in; the old pool, words
  // and checks leave with the locals.
  GrowingBytes pool, cells, checks;
  cells.Resize(size_t(mRows) * size_t(columns) * sizeof(CellWord));
  if (mChecksOn) checks.Resize(size_t(mRows) * size_t(columns));
  auto* words = reinterpret_cast<CellWord*>(cells.Data());
  std::unordered_map<size_t, Span> moved;
  // Only the first keep columns carry over; with more columns, LayOut gives the new ones empty
  // parts.
  const int keep = std::min(mColumns, columns);
  std::vector<std::string_view> texts(size_t(std::max(keep, 0)));
  for (int r = 0; r < mRows; ++r) {
    for (int c = 0; c < keep; ++c) {
      // Text and Index still use the old mColumns here, which is why mColumns changes only at the
      // end; each row's texts are read before its start is overwritten below.
      texts[size_t(c)] = Text(r, c);
      // Check marks are copied to the new stride of columns per row.
      if (mChecksOn) checks.Data()[size_t(r) * size_t(columns) + size_t(c)] = mChecks.Data()[Index(r, c)];
    }
    const size_t first = size_t(r) * size_t(columns);
    // With no columns every row's start is 0, an empty run.
    RowStarts()[r] = columns ? LayOut(pool, texts.data(), keep, columns, words + first, first, moved) : 0;
  }
  mPool.Swap(pool);
  mCells.Swap(cells);
  mChecks.Swap(checks);
  mMoved = std::move(moved);
  mColumns = columns;
  // Every byte of the new pool is live text.
  mGarbage = 0;
}

// Rows and columns.

void ListboxStorage::ResizeRows() {
  // Sets the per-row and per-cell arrays to mRows, shrinking them after RemoveRow or sizing a lazy
  // array that was just turned on.
  mRowStarts.Resize(size_t(mRows) * sizeof(uint64_t));
  mCells.Resize(size_t(mRows) * size_t(mColumns) * sizeof(CellWord));
  ResizeLazyArrays();
}

// The check marks and row values, one per cell and one per row once one is set; new ones cleared.
void ListboxStorage::ResizeLazyArrays() {
  // Arrays still off stay empty, as CheckCounts requires.
  if (mChecksOn) mChecks.Resize(size_t(mRows) * size_t(mColumns));
  if (mRowValuesOn) {
    mRowKinds.Resize(size_t(mRows));
    mRowValues.Resize(size_t(mRows) * sizeof(int64_t));
  }
}

int ListboxStorage::AddRowRoom() {
  const int row = mRows++;
  // The new row's start and words are written at once.
  mRowStarts.Extend(size_t(mRows) * sizeof(uint64_t));
  mCells.Extend(size_t(mRows) * size_t(mColumns) * sizeof(CellWord));
  ResizeLazyArrays();
  return row;
}

void ListboxStorage::AppendRow(const std::string_view* cells, int count) {
  // A count below 0 appends a row of empty cells; texts past the last column are dropped.
  count = std::max(0, std::min(count, mColumns));
  const auto pool = reinterpret_cast<uintptr_t>(mPool.Data());
  for (int c = 0; c < count; ++c)
    if (reinterpret_cast<uintptr_t>(cells[c].data()) - pool < mPool.Size() && !cells[c].empty()) {
      // Texts of this list itself: the pool may move while it grows.
      std::vector<std::string> copies(cells, cells + count);
      std::vector<std::string_view> views(copies.begin(), copies.end());
      // The copies lie outside the pool, so this call goes straight on to the layout.
      AppendRow(views.data(), count);
      return;
    }
  const int row = AddRowRoom();
  RowStarts()[row] =
      mColumns ? LayOut(mPool, cells, count, mColumns, &Word(row, 0), Index(row, 0), mMoved) : mPool.Size();
  ORVANE_CHECK_INVARIANTS(CheckRow(row, "AppendRow"));
}

void ListboxStorage::AppendRow(const std::string_view* cells, int count, uint8_t kind, int64_t value) {
  // The value is set once the row exists, so a first SetRowValue sizes the row-value arrays to
  // include it.
  AppendRow(cells, count);
  SetRowValue(mRows - 1, kind, value);
}

void ListboxStorage::RemoveRow(int row) {
  // What a moved text left in the row's run is garbage already.
  for (int c = 0; c < mColumns; ++c) mGarbage += size_t(Where(row, c).length);
  if (!mMoved.empty()) {
    std::unordered_map<size_t, Span> shifted;
    // Example with 3 columns, removing row 2: entries 6 to 8 are dropped and entry 10 becomes 7.
    const size_t first = Index(row, 0), next = Index(row + 1, 0);
    for (const auto& [index, span] : mMoved) {
      if (index >= first && index < next) continue;
      shifted[index >= next ? index - size_t(mColumns) : index] = span;
    }
    mMoved = std::move(shifted);
  }
  // Without columns, or for the last row, nothing moves (and there may be no array to move in).
  if (row + 1 < mRows) {
    // The later rows move down by one in every per-cell and per-row array that is in use.
    const size_t after = size_t(mRows - row - 1);
    if (mColumns) {
      std::memmove(&Word(row, 0), &Word(row + 1, 0), after * size_t(mColumns) * sizeof(CellWord));
      if (mChecksOn)
        std::memmove(mChecks.Data() + Index(row, 0), mChecks.Data() + Index(row + 1, 0), after * size_t(mColumns));
    }
    std::memmove(RowStarts() + row, RowStarts() + row + 1, after * sizeof(uint64_t));
    if (mRowValuesOn) {
      std::memmove(RowKinds() + row, RowKinds() + row + 1, after);
      std::memmove(RowValues() + row, RowValues() + row + 1, after * sizeof(int64_t));
    }
  }
  --mRows;
  // ResizeRows drops the last slot of each array; the removed texts stay in the pool as garbage
  // until a compaction.
  ResizeRows();
  ORVANE_CHECK_INVARIANTS(CheckAll("RemoveRow"));
  CompactIfWasteful();
}

void ListboxStorage::SetColumns(int count) {
  // A negative count acts as 0; an unchanged count returns at once and keeps the garbage.
  count = std::max(count, 0);
  if (count == mColumns) return;
  Rebuild(count);
  ORVANE_CHECK_INVARIANTS(CheckAll("SetColumns"));
}

void ListboxStorage::SetRowValue(int row, uint8_t kind, int64_t value) {
  // On the first value every row gets a kind and a value.
  if (!mRowValuesOn) {
    mRowValuesOn = true;
    ResizeRows();
  }
  RowKinds()[row] = kind;
  RowValues()[row] = value;
}

void ListboxStorage::Clear() {
  // The column count stays as it was; only rows, texts, marks and values go.
  for (GrowingBytes* block : {&mPool, &mRowStarts, &mCells, &mChecks, &mRowKinds, &mRowValues}) block->Release();
  mChecksOn = false;
  mRowValuesOn = false;
  mMoved.clear();
  mGarbage = 0;
  mRows = 0;
  ORVANE_CHECK_INVARIANTS(CheckAll("Clear"));
}

void ListboxStorage::Swap(ListboxStorage& other) {
  // The blocks are exchanged whole rather than copied byte by byte, and so is the column count.
  for (auto [mine, theirs] : {std::pair{&mPool, &other.mPool}, {&mRowStarts, &other.mRowStarts},
                              {&mCells, &other.mCells}, {&mChecks, &other.mChecks},
                              {&mRowKinds, &other.mRowKinds}, {&mRowValues, &other.mRowValues}})
    mine->Swap(*theirs);
  std::swap(mChecksOn, other.mChecksOn);
  std::swap(mRowValuesOn, other.mRowValuesOn);
  mMoved.swap(other.mMoved);
  std::swap(mGarbage, other.mGarbage);
  std::swap(mRows, other.mRows);
  std::swap(mColumns, other.mColumns);
  ORVANE_CHECK_INVARIANTS(CheckCounts("Swap"));
}

// Consistency checks.

void ListboxStorage::Fail(const char* invariant, const char* edit, const std::string& detail) const {
  // Each failure names the storage, the broken rule, the edit that ran and the numbers found.
  Invariants::Fail(std::string("list box storage: ") + invariant, edit, detail);
}

void ListboxStorage::CheckCounts(const char* edit) const {
  if (mRows < 0 || mColumns < 0 || mCells.Size() != size_t(mRows) * size_t(mColumns) * sizeof(CellWord) ||
      mRowStarts.Size() != size_t(mRows) * sizeof(uint64_t))
    Fail("one start per row and one word per cell", edit,
         std::to_string(mRows) + " rows, " + std::to_string(mColumns) + " columns, " + std::to_string(mCells.Size()) +
             " bytes of words, " + std::to_string(mRowStarts.Size()) + " of starts");
  // Row values and check marks are either absent or sized to every row or every cell.
  if (mRowValuesOn ? (mRowKinds.Size() != size_t(mRows) || mRowValues.Size() != size_t(mRows) * sizeof(int64_t))
                   : (mRowKinds.Size() || mRowValues.Size()))
    Fail("no row values, or one per row", edit,
         std::to_string(mRowKinds.Size()) + " kinds for " + std::to_string(mRows) + " rows");
  if (mChecksOn ? mChecks.Size() != size_t(mRows) * size_t(mColumns) : mChecks.Size() != 0)
    Fail("no check marks, or one per cell", edit,
         std::to_string(mChecks.Size()) + " check marks for " + std::to_string(mRows) + " x " + std::to_string(mColumns));
  if (mGarbage > mPool.Size())
    Fail("replaced text is part of the pool", edit,
         std::to_string(mGarbage) + " bytes of garbage in a pool of " + std::to_string(mPool.Size()));
}

void ListboxStorage::CheckCell(int row, int column, const char* edit) const {
  const CellWord word = Word(row, column);
  // An apart bit with no side-table entry would make Where throw.
  if ((word & kApart) && !mMoved.count(Index(row, column)))
    Fail("a text apart is in the side table", edit, "cell " + std::to_string(row) + ", " + std::to_string(column));
  const CellWord begin = column ? (Word(row, column - 1) & kEndMask) : 0;
  // Ends never fall back along a row, and the run's bytes lie within the pool.
  if ((word & kEndMask) < begin || RowStarts()[row] + (word & kEndMask) > mPool.Size())
    Fail("a row's run lies in the pool, each cell's part after the one before", edit,
         "cell " + std::to_string(row) + ", " + std::to_string(column) + " ends at " + std::to_string(word & kEndMask) +
             " after " + std::to_string(begin));
  const Span span = Where(row, column);
  if (span.offset + span.length > mPool.Size())
    Fail("a cell's text lies inside the pool", edit,
         "offset " + std::to_string(span.offset) + ", length " + std::to_string(span.length) + ", pool " +
             std::to_string(mPool.Size()));
}

void ListboxStorage::CheckRow(int row, const char* edit) const {
  CheckCounts(edit);
  for (int c = 0; c < mColumns; ++c) CheckCell(row, c, edit);
}

// Every byte of the pool is a cell's text or garbage: a row's run counts the old places of texts
// that moved apart as garbage, and a text apart holds its own bytes.
void ListboxStorage::CheckAll(const char* edit) const {
  CheckCounts(edit);
  uint64_t live = 0, moved = 0;
  for (int r = 0; r < mRows; ++r)
    for (int c = 0; c < mColumns; ++c) {
      CheckCell(r, c, edit);
      moved += (Word(r, c) & kApart) != 0;
      live += Where(r, c).length;
    }
  if (moved != mMoved.size())
    Fail("one side-table entry per text apart", edit,
         std::to_string(moved) + " texts apart, " + std::to_string(mMoved.size()) + " entries");
  if (live + mGarbage != mPool.Size())
    Fail("the pool holds the cells' texts and the garbage, nothing else", edit,
         std::to_string(live) + " bytes of text + " + std::to_string(mGarbage) + " of garbage, pool " +
             std::to_string(mPool.Size()));
}
