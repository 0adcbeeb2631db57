// ListboxStorage: the cell texts of a list box, row after row. Texts are UTF-8 kept back to back in
// one pool; each cell is one 8-byte reference into it (offset, length, check mark). Large arrays
// live in memory that grows in place and asks for huge pages, so a million-row fill neither copies
// on growth nor takes a page fault per 4 KB. Only ListboxModel uses it; it knows nothing of Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class ListboxStorage {
public:
  ListboxStorage() = default;
  ListboxStorage(const ListboxStorage&) = delete;
  ListboxStorage& operator=(const ListboxStorage&) = delete;

  int Rows() const { return mRows; }
  int Columns() const { return mColumns; }
  void SetColumns(int count);
  // The first cells of the new row take the texts; texts past the last column are dropped.
  void AppendRow(const std::string_view* cells, int count);
  void RemoveRow(int row);
  void Clear();

  // Callers check the bounds.
  std::string_view Text(int row, int column) const;
  void SetText(int row, int column, std::string_view text);
  bool Checked(int row, int column) const { return Ref(row, column).Checked(); }
  void SetChecked(int row, int column, bool value) { Ref(row, column).SetChecked(value); }

  size_t PoolBytes() const { return mPool.Size(); }

  // A kind and a 64-bit value per row (the model's row tags): none are kept until one is set; then
  // every row has them, a new row kind 0 and value 0. Callers check the bounds.
  uint8_t RowKind(int row) const { return mRowValuesOn ? RowKinds()[row] : 0; }
  int64_t RowValue(int row) const { return mRowValuesOn ? RowValues()[row] : 0; }
  void SetRowValue(int row, uint8_t kind, int64_t value);

private:
  // A growable array of bytes: the heap while small, then anonymous memory grown with mremap.
  class Block {
  public:
    ~Block() { Release(); }
    char* Data() const { return mData; }
    size_t Size() const { return mSize; }
    // New bytes are zero.
    void Resize(size_t size);
    // Grows to size with the new bytes left as they are, for a caller that writes them at once.
    void Extend(size_t size);
    void Release();
    void Swap(Block& other);

  private:
    void Reserve(size_t capacity);
    char* mData = nullptr;
    size_t mSize = 0, mCapacity = 0;
    bool mMapped = false;
  };

  // offset: 40 bits, length: 23 bits (all ones: the length is in mLongLengths), check: 1 bit.
  struct CellRef {
    uint64_t bits;
    static constexpr uint64_t kLengthMask = (uint64_t(1) << 23) - 1;
    uint64_t Offset() const { return bits >> 24; }
    uint64_t ShortLength() const { return (bits >> 1) & kLengthMask; }
    bool Checked() const { return bits & 1; }
    void SetChecked(bool value) { bits = (bits & ~uint64_t(1)) | uint64_t(value); }
    void Set(uint64_t offset, uint64_t shortLength) { bits = (offset << 24) | (shortLength << 1) | (bits & 1); }
  };
  static_assert(sizeof(CellRef) == 8);

  CellRef* Cells() const { return reinterpret_cast<CellRef*>(mCells.Data()); }
  uint8_t* RowKinds() const { return reinterpret_cast<uint8_t*>(mRowKinds.Data()); }
  int64_t* RowValues() const { return reinterpret_cast<int64_t*>(mRowValues.Data()); }
  void ResizeRowValues();
  size_t Index(int row, int column) const { return size_t(row) * size_t(mColumns) + size_t(column); }
  CellRef& Ref(int row, int column) const { return Cells()[Index(row, column)]; }
  uint64_t Length(const CellRef& ref) const;
  void Store(CellRef& ref, std::string_view text);
  void Forget(const CellRef& ref);
  void CompactIfWasteful();
  // Consistency checks of test builds: the counts, one cell, one row's cells, or every cell and the
  // pool's size (only after edits that walk every cell anyway).
  void CheckCounts(const char* edit) const;
  void CheckCell(const CellRef& ref, const char* edit) const;
  void CheckRow(int row, const char* edit) const;
  void CheckAll(const char* edit) const;
  [[noreturn]] void Fail(const char* invariant, const char* edit, const std::string& detail) const;

  Block mPool;
  Block mCells;  // CellRefs, mColumns per row
  Block mRowKinds, mRowValues;  // one per row while mRowValuesOn
  bool mRowValuesOn = false;
  std::unordered_map<uint64_t, uint64_t> mLongLengths;  // by offset, for texts of 8 MB and more
  size_t mGarbage = 0;
  int mRows = 0;
  int mColumns = 1;
};
