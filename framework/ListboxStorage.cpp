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

uint64_t ListboxStorage::Length(const CellRef& ref) const {
  if (ref.ShortLength() != CellRef::kLengthMask) return ref.ShortLength();
  return mLongLengths.at(ref.Offset());
}

std::string_view ListboxStorage::Text(int row, int column) const {
  const CellRef& ref = Ref(row, column);
  const uint64_t length = Length(ref);
  return length ? std::string_view(mPool.Data() + ref.Offset(), size_t(length)) : std::string_view();
}

void ListboxStorage::Forget(const CellRef& ref) {
  mGarbage += size_t(Length(ref));
  if (ref.ShortLength() == CellRef::kLengthMask) mLongLengths.erase(ref.Offset());
}

void ListboxStorage::Store(CellRef& ref, std::string_view text) {
  const uint64_t size = text.size();
  const uint64_t shortLength = std::min<uint64_t>(size, CellRef::kLengthMask);
  if (size <= Length(ref)) {
    // A text no longer than the old one takes its place.
    const uint64_t offset = ref.Offset();
    Forget(ref);
    mGarbage -= size_t(size);
    if (size) std::memmove(mPool.Data() + offset, text.data(), size_t(size));
    ref.Set(size ? offset : 0, shortLength);
    if (shortLength == CellRef::kLengthMask) mLongLengths[offset] = size;
    return;
  }
  std::string copy;
  if (text.data() >= mPool.Data() && text.data() < mPool.Data() + mPool.Size()) {
    copy.assign(text);  // the pool may move while it grows
    text = copy;
  }
  Forget(ref);
  const uint64_t offset = mPool.Size();
  mPool.Resize(size_t(offset + size));
  std::memcpy(mPool.Data() + offset, text.data(), size_t(size));
  ref.Set(offset, shortLength);
  if (shortLength == CellRef::kLengthMask) mLongLengths[offset] = size;
}

void ListboxStorage::SetText(int row, int column, std::string_view text) {
  Store(Ref(row, column), text);
  ORVANE_CHECK_INVARIANTS((CheckCounts("SetText"), CheckCell(Ref(row, column), "SetText")));
  CompactIfWasteful();
}

void ListboxStorage::CompactIfWasteful() {
  if (mGarbage < kCompactAfterBytes || mGarbage * 2 < mPool.Size()) return;
  Block pool;
  pool.Resize(mPool.Size() - mGarbage);
  std::unordered_map<uint64_t, uint64_t> longLengths;
  size_t used = 0;
  CellRef* cells = Cells();
  for (size_t i = 0, n = size_t(mRows) * size_t(mColumns); i < n; ++i) {
    const uint64_t length = Length(cells[i]);
    if (length) std::memcpy(pool.Data() + used, mPool.Data() + cells[i].Offset(), size_t(length));
    cells[i].Set(length ? used : 0, cells[i].ShortLength());
    if (cells[i].ShortLength() == CellRef::kLengthMask) longLengths[used] = length;
    used += size_t(length);
  }
  pool.Resize(used);
  mPool.Swap(pool);
  mLongLengths = std::move(longLengths);
  mGarbage = 0;
  ORVANE_CHECK_INVARIANTS(CheckAll("the pool's compaction"));
}

// Rows and columns.

void ListboxStorage::AppendRow(const std::string_view* cells, int count) {
  count = std::min(count, mColumns);
  size_t total = 0;
  bool fromPool = false;
  for (int c = 0; c < count; ++c) {
    total += cells[c].size();
    fromPool |= !cells[c].empty() && cells[c].data() >= mPool.Data() && cells[c].data() < mPool.Data() + mPool.Size();
  }
  mCells.Resize((size_t(mRows) + 1) * size_t(mColumns) * sizeof(CellRef));
  ++mRows;
  if (mRowValuesOn) ResizeRowValues();
  if (count == 0) {  // without columns there is no reference to write, nor a cell array to point into
    ORVANE_CHECK_INVARIANTS(CheckRow(mRows - 1, "AppendRow"));
    return;
  }
  if (fromPool) {  // a text of this list itself: the pool may move while it grows
    for (int c = 0; c < count; ++c)
      if (!cells[c].empty()) Store(Ref(mRows - 1, c), cells[c]);
    ORVANE_CHECK_INVARIANTS(CheckRow(mRows - 1, "AppendRow"));
    return;
  }
  // The row's texts go to the end of the pool in one step; its new references are all zero.
  uint64_t offset = mPool.Size();
  mPool.Extend(size_t(offset + total));
  CellRef* row = &Ref(mRows - 1, 0);
  for (int c = 0; c < count; ++c) {
    const uint64_t size = cells[c].size();
    if (!size) continue;
    std::memcpy(mPool.Data() + offset, cells[c].data(), size_t(size));
    const uint64_t shortLength = std::min<uint64_t>(size, CellRef::kLengthMask);
    row[c].Set(offset, shortLength);
    if (shortLength == CellRef::kLengthMask) mLongLengths[offset] = size;
    offset += size;
  }
  ORVANE_CHECK_INVARIANTS(CheckRow(mRows - 1, "AppendRow"));
}

void ListboxStorage::RemoveRow(int row) {
  for (int c = 0; c < mColumns; ++c) Forget(Ref(row, c));
  const size_t from = Index(row + 1, 0), to = Index(row, 0), end = Index(mRows, 0);
  // Without columns, or for the last row, nothing moves (and there may be no array to move in).
  if (end > from) std::memmove(Cells() + to, Cells() + from, (end - from) * sizeof(CellRef));
  if (mRowValuesOn && row + 1 < mRows) {
    std::memmove(RowKinds() + row, RowKinds() + row + 1, size_t(mRows - row - 1));
    std::memmove(RowValues() + row, RowValues() + row + 1, size_t(mRows - row - 1) * sizeof(int64_t));
  }
  --mRows;
  mCells.Resize(size_t(mRows) * size_t(mColumns) * sizeof(CellRef));
  if (mRowValuesOn) ResizeRowValues();
  ORVANE_CHECK_INVARIANTS(CheckAll("RemoveRow"));
  CompactIfWasteful();
}

void ListboxStorage::SetColumns(int count) {
  count = std::max(count, 0);
  if (count == mColumns) return;
  Block cells;
  cells.Resize(size_t(mRows) * size_t(count) * sizeof(CellRef));
  CellRef* to = reinterpret_cast<CellRef*>(cells.Data());
  const int keep = std::min(mColumns, count);
  for (int r = 0; r < mRows; ++r) {
    for (int c = 0; c < keep; ++c) to[size_t(r) * size_t(count) + size_t(c)] = Ref(r, c);
    for (int c = keep; c < mColumns; ++c) Forget(Ref(r, c));
  }
  mCells.Swap(cells);
  mColumns = count;
  ORVANE_CHECK_INVARIANTS(CheckAll("SetColumns"));
  CompactIfWasteful();
}

void ListboxStorage::SetRowValue(int row, uint8_t kind, int64_t value) {
  if (!mRowValuesOn) {
    mRowValuesOn = true;
    ResizeRowValues();
  }
  RowKinds()[row] = kind;
  RowValues()[row] = value;
}

void ListboxStorage::ResizeRowValues() {
  mRowKinds.Resize(size_t(mRows));
  mRowValues.Resize(size_t(mRows) * sizeof(int64_t));
}

void ListboxStorage::Clear() {
  mPool.Release();
  mCells.Release();
  mRowKinds.Release();
  mRowValues.Release();
  mRowValuesOn = false;
  mLongLengths.clear();
  mGarbage = 0;
  mRows = 0;
  ORVANE_CHECK_INVARIANTS(CheckAll("Clear"));
}

// Consistency checks.

void ListboxStorage::Fail(const char* invariant, const char* edit, const std::string& detail) const {
  Invariants::Fail(std::string("list box storage: ") + invariant, edit, detail);
}

void ListboxStorage::CheckCounts(const char* edit) const {
  const size_t cells = size_t(mRows) * size_t(mColumns);
  if (mRows < 0 || mColumns < 0 || mCells.Size() != cells * sizeof(CellRef))
    Fail("the cell array holds one reference per row and column", edit,
         std::to_string(mRows) + " rows, " + std::to_string(mColumns) + " columns, " + std::to_string(mCells.Size()) +
             " bytes of references");
  if (mRowValuesOn ? (mRowKinds.Size() != size_t(mRows) || mRowValues.Size() != size_t(mRows) * sizeof(int64_t))
                   : (mRowKinds.Size() || mRowValues.Size()))
    Fail("no row values, or one per row", edit,
         std::to_string(mRowKinds.Size()) + " kinds for " + std::to_string(mRows) + " rows");
  if (mGarbage > mPool.Size())
    Fail("replaced text is part of the pool", edit,
         std::to_string(mGarbage) + " bytes of garbage in a pool of " + std::to_string(mPool.Size()));
}

void ListboxStorage::CheckCell(const CellRef& ref, const char* edit) const {
  const bool isLong = ref.ShortLength() == CellRef::kLengthMask;
  if (isLong && (!mLongLengths.count(ref.Offset()) || mLongLengths.at(ref.Offset()) < CellRef::kLengthMask))
    Fail("a long text's length is kept by its offset", edit, "offset " + std::to_string(ref.Offset()));
  const uint64_t length = Length(ref);
  if (length && ref.Offset() + length > mPool.Size())
    Fail("a cell's text lies inside the pool", edit,
         "offset " + std::to_string(ref.Offset()) + ", length " + std::to_string(length) + ", pool " +
             std::to_string(mPool.Size()));
}

void ListboxStorage::CheckRow(int row, const char* edit) const {
  CheckCounts(edit);
  for (int c = 0; c < mColumns; ++c) CheckCell(Ref(row, c), edit);
}

void ListboxStorage::CheckAll(const char* edit) const {
  CheckCounts(edit);
  const CellRef* cells = Cells();
  uint64_t live = 0;
  size_t longTexts = 0;
  for (size_t i = 0, n = size_t(mRows) * size_t(mColumns); i < n; ++i) {
    CheckCell(cells[i], edit);
    live += Length(cells[i]);
    longTexts += cells[i].ShortLength() == CellRef::kLengthMask;
  }
  if (live + mGarbage != mPool.Size())
    Fail("the pool holds the cells' texts and the garbage, nothing else", edit,
         std::to_string(live) + " bytes of text + " + std::to_string(mGarbage) + " of garbage, pool " +
             std::to_string(mPool.Size()));
  if (longTexts != mLongLengths.size())
    Fail("one kept length per long text", edit,
         std::to_string(longTexts) + " long texts, " + std::to_string(mLongLengths.size()) + " lengths");
}
