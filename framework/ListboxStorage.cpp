#include "framework/ListboxStorage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "framework/Invariants.h"

namespace {

constexpr size_t kMapFrom = size_t(1) << 20;   // smaller blocks stay on the heap
constexpr size_t kHugePage = size_t(2) << 20;
// Replaced texts stay in the pool as garbage until it passes both limits; then the pool is rebuilt.
constexpr size_t kCompactAfterBytes = size_t(1) << 20;

}  // namespace

// Blocks.

void ListboxStorage::Block::Reserve(size_t capacity) {
  if (!mMapped && capacity < kMapFrom) {
    char* grown = static_cast<char*>(std::realloc(mData, capacity));
    if (!grown) throw std::bad_alloc();
    mData = grown;
    mCapacity = capacity;
    return;
  }
  capacity = (capacity + kHugePage - 1) / kHugePage * kHugePage;
  void* p = mMapped ? ::mremap(mData, mCapacity, capacity, MREMAP_MAYMOVE)
                    : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  ::madvise(p, capacity, MADV_HUGEPAGE);  // a hint: without huge pages it only costs more faults
  if (!mMapped) {
    if (mSize) std::memcpy(p, mData, mSize);
    std::free(mData);
    mMapped = true;
  }
  mData = static_cast<char*>(p);
  mCapacity = capacity;
}

void ListboxStorage::Block::Resize(size_t size) {
  if (size > mCapacity) Reserve(std::max({size, mCapacity * 2, size_t(4096)}));
  if (size > mSize) std::memset(mData + mSize, 0, size - mSize);
  mSize = size;
}

void ListboxStorage::Block::Extend(size_t size) {
  if (size > mCapacity) Reserve(std::max({size, mCapacity * 2, size_t(4096)}));
  mSize = std::max(mSize, size);
}

void ListboxStorage::Block::Release() {
  if (mMapped)
    ::munmap(mData, mCapacity);
  else
    std::free(mData);
  mData = nullptr;
  mSize = mCapacity = 0;
  mMapped = false;
}

void ListboxStorage::Block::Swap(Block& other) {
  std::swap(mData, other.mData);
  std::swap(mSize, other.mSize);
  std::swap(mCapacity, other.mCapacity);
  std::swap(mMapped, other.mMapped);
}

// Texts.

ListboxStorage::Span ListboxStorage::Where(int row, int column) const {
  const uint32_t word = Word(row, column);
  if (word & kMoved) return mMoved.at(Index(row, column));
  const uint32_t begin = column ? (Word(row, column - 1) & kEndMask) : 0;
  return {RowStarts()[row] + begin, (word & kEndMask) - begin};
}

std::string_view ListboxStorage::Text(int row, int column) const {
  const Span span = Where(row, column);
  return span.length ? std::string_view(mPool.Data() + span.offset, size_t(span.length)) : std::string_view();
}

bool ListboxStorage::InPool(std::string_view text) const {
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
  Word(row, column) |= kMoved;
  mMoved[Index(row, column)] = span;
}

void ListboxStorage::SetText(int row, int column, std::string_view text) {
  const Span old = Where(row, column);
  const bool moved = Word(row, column) & kMoved;
  if (text.size() <= old.length && (moved || text.size() == old.length)) {
    // Where it was: a text of the same length in the row's run, or a moved one no longer than before.
    if (!text.empty()) std::memmove(mPool.Data() + old.offset, text.data(), text.size());
    mGarbage += size_t(old.length - text.size());
    if (moved) mMoved[Index(row, column)].length = text.size();
  } else if (text.size() < old.length) {
    // Shorter: it stays at the start of its old place, now as a moved text.
    std::memmove(mPool.Data() + old.offset, text.data(), text.size());
    mGarbage += size_t(old.length - text.size());
    Move(row, column, {old.offset, text.size()});
  } else {
    mGarbage += size_t(old.length);
    const uint64_t offset = Append(text);
    Move(row, column, {offset, text.size()});
  }
  ORVANE_CHECK_INVARIANTS((CheckCounts("SetText"), CheckCell(row, column, "SetText")));
  CompactIfWasteful();
}

void ListboxStorage::SetChecked(int row, int column, bool value) {
  uint32_t& word = Word(row, column);
  word = value ? (word | kChecked) : (word & ~kChecked);
}

void ListboxStorage::CompactIfWasteful() {
  if (mGarbage < kCompactAfterBytes || mGarbage * 2 < mPool.Size()) return;
  Rebuild(mColumns);
  ORVANE_CHECK_INVARIANTS(CheckAll("the pool's compaction"));
}

void ListboxStorage::Rebuild(int columns) {
  Block pool, cells;
  cells.Resize(size_t(mRows) * size_t(columns) * sizeof(uint32_t));
  auto* words = reinterpret_cast<uint32_t*>(cells.Data());
  std::unordered_map<size_t, Span> moved;
  const int keep = std::min(mColumns, columns);
  for (int r = 0; r < mRows; ++r) {
    uint64_t total = 0;
    for (int c = 0; c < keep; ++c) total += Where(r, c).length;
    const uint64_t start = pool.Size();
    uint32_t* row = words + size_t(r) * size_t(columns);
    if (total > kEndMask) {  // too long for one run: every text stands apart
      for (int c = 0; c < keep; ++c) {
        const Span from = Where(r, c);
        const uint64_t offset = pool.Size();
        pool.Extend(size_t(offset + from.length));
        if (from.length) std::memcpy(pool.Data() + offset, mPool.Data() + from.offset, size_t(from.length));
        row[c] = (Word(r, c) & kChecked) | kMoved;
        moved[size_t(r) * size_t(columns) + size_t(c)] = {offset, from.length};
      }
    } else {
      pool.Extend(size_t(start + total));
      uint32_t end = 0;
      for (int c = 0; c < columns; ++c) {
        if (c < keep) {
          const Span from = Where(r, c);
          if (from.length) std::memcpy(pool.Data() + start + end, mPool.Data() + from.offset, size_t(from.length));
          end += uint32_t(from.length);
        }
        row[c] = (c < keep ? Word(r, c) & kChecked : 0) | end;
      }
    }
    RowStarts()[r] = start;
  }
  mPool.Swap(pool);
  mCells.Swap(cells);
  mMoved = std::move(moved);
  mColumns = columns;
  mGarbage = 0;
}

// Rows and columns.

void ListboxStorage::ResizeRows() {
  mRowStarts.Resize(size_t(mRows) * sizeof(uint64_t));
  mCells.Resize(size_t(mRows) * size_t(mColumns) * sizeof(uint32_t));
  if (mRowValuesOn) {
    mRowKinds.Resize(size_t(mRows));
    mRowValues.Resize(size_t(mRows) * sizeof(int64_t));
  }
}

void ListboxStorage::AppendRow(const std::string_view* cells, int count) {
  count = std::max(0, std::min(count, mColumns));
  uint64_t total = 0;
  bool fromPool = false;
  for (int c = 0; c < count; ++c) {
    total += cells[c].size();
    fromPool |= InPool(cells[c]);
  }
  const int row = mRows++;
  ResizeRows();
  const uint64_t start = mPool.Size();
  RowStarts()[row] = start;
  if (mColumns == 0) {  // nothing to write, nor a cell array to point into
    ORVANE_CHECK_INVARIANTS(CheckRow(row, "AppendRow"));
    return;
  }
  uint32_t* words = &Word(row, 0);
  if (fromPool || total > kEndMask) {
    // Texts of this list itself (the pool may move while it grows), or too long for one run:
    // each stands apart. The row's run is empty.
    for (int c = 0; c < count; ++c)
      if (!cells[c].empty()) Move(row, c, {Append(cells[c]), cells[c].size()});
    ORVANE_CHECK_INVARIANTS(CheckRow(row, "AppendRow"));
    return;
  }
  // The row's texts go to the end of the pool in one step, each cell's end after the one before.
  mPool.Extend(size_t(start + total));
  uint32_t end = 0;
  for (int c = 0; c < mColumns; ++c) {
    if (c < count && !cells[c].empty()) {
      std::memcpy(mPool.Data() + start + end, cells[c].data(), cells[c].size());
      end += uint32_t(cells[c].size());
    }
    words[c] = end;
  }
  ORVANE_CHECK_INVARIANTS(CheckRow(row, "AppendRow"));
}

void ListboxStorage::RemoveRow(int row) {
  // What a moved text left in the row's run is garbage already.
  for (int c = 0; c < mColumns; ++c) mGarbage += size_t(Where(row, c).length);
  if (!mMoved.empty()) {
    std::unordered_map<size_t, Span> shifted;
    const size_t first = Index(row, 0), next = Index(row + 1, 0);
    for (const auto& [index, span] : mMoved) {
      if (index >= first && index < next) continue;
      shifted[index >= next ? index - size_t(mColumns) : index] = span;
    }
    mMoved = std::move(shifted);
  }
  // Without columns, or for the last row, nothing moves (and there may be no array to move in).
  if (row + 1 < mRows) {
    const size_t after = size_t(mRows - row - 1);
    if (mColumns) std::memmove(&Word(row, 0), &Word(row + 1, 0), after * size_t(mColumns) * sizeof(uint32_t));
    std::memmove(RowStarts() + row, RowStarts() + row + 1, after * sizeof(uint64_t));
    if (mRowValuesOn) {
      std::memmove(RowKinds() + row, RowKinds() + row + 1, after);
      std::memmove(RowValues() + row, RowValues() + row + 1, after * sizeof(int64_t));
    }
  }
  --mRows;
  ResizeRows();
  ORVANE_CHECK_INVARIANTS(CheckAll("RemoveRow"));
  CompactIfWasteful();
}

void ListboxStorage::SetColumns(int count) {
  count = std::max(count, 0);
  if (count == mColumns) return;
  Rebuild(count);
  ORVANE_CHECK_INVARIANTS(CheckAll("SetColumns"));
}

void ListboxStorage::SetRowValue(int row, uint8_t kind, int64_t value) {
  if (!mRowValuesOn) {
    mRowValuesOn = true;
    ResizeRows();
  }
  RowKinds()[row] = kind;
  RowValues()[row] = value;
}

void ListboxStorage::Clear() {
  for (Block* block : {&mPool, &mRowStarts, &mCells, &mRowKinds, &mRowValues}) block->Release();
  mRowValuesOn = false;
  mMoved.clear();
  mGarbage = 0;
  mRows = 0;
  ORVANE_CHECK_INVARIANTS(CheckAll("Clear"));
}

// Consistency checks.

void ListboxStorage::Fail(const char* invariant, const char* edit, const std::string& detail) const {
  Invariants::Fail(std::string("list box storage: ") + invariant, edit, detail);
}

void ListboxStorage::CheckCounts(const char* edit) const {
  if (mRows < 0 || mColumns < 0 || mCells.Size() != size_t(mRows) * size_t(mColumns) * sizeof(uint32_t) ||
      mRowStarts.Size() != size_t(mRows) * sizeof(uint64_t))
    Fail("one start per row and one word per cell", edit,
         std::to_string(mRows) + " rows, " + std::to_string(mColumns) + " columns, " + std::to_string(mCells.Size()) +
             " bytes of words, " + std::to_string(mRowStarts.Size()) + " of starts");
  if (mRowValuesOn ? (mRowKinds.Size() != size_t(mRows) || mRowValues.Size() != size_t(mRows) * sizeof(int64_t))
                   : (mRowKinds.Size() || mRowValues.Size()))
    Fail("no row values, or one per row", edit,
         std::to_string(mRowKinds.Size()) + " kinds for " + std::to_string(mRows) + " rows");
  if (mGarbage > mPool.Size())
    Fail("replaced text is part of the pool", edit,
         std::to_string(mGarbage) + " bytes of garbage in a pool of " + std::to_string(mPool.Size()));
}

void ListboxStorage::CheckCell(int row, int column, const char* edit) const {
  const uint32_t word = Word(row, column);
  if ((word & kMoved) && !mMoved.count(Index(row, column)))
    Fail("a moved text is in the side table", edit, "cell " + std::to_string(row) + ", " + std::to_string(column));
  const uint32_t begin = column ? (Word(row, column - 1) & kEndMask) : 0;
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

// Every byte of the pool is a cell's text or garbage: a row's run counts its moved texts' old
// places as garbage, and a moved text holds its own bytes.
void ListboxStorage::CheckAll(const char* edit) const {
  CheckCounts(edit);
  uint64_t live = 0, moved = 0;
  for (int r = 0; r < mRows; ++r)
    for (int c = 0; c < mColumns; ++c) {
      CheckCell(r, c, edit);
      moved += (Word(r, c) & kMoved) != 0;
      live += Where(r, c).length;
    }
  if (moved != mMoved.size())
    Fail("one side-table entry per moved text", edit,
         std::to_string(moved) + " moved texts, " + std::to_string(mMoved.size()) + " entries");
  if (live + mGarbage != mPool.Size())
    Fail("the pool holds the cells' texts and the garbage, nothing else", edit,
         std::to_string(live) + " bytes of text + " + std::to_string(mGarbage) + " of garbage, pool " +
             std::to_string(mPool.Size()));
}
