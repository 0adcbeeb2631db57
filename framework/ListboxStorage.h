// ListboxStorage: the cell texts of a list box, row after row. Texts are UTF-8 kept back to back in
// one pool, a row's texts one after the other: a row holds where its texts start (8 bytes) and each
// cell where its text ends within the row (4 bytes, with its check mark). A text replaced by one of
// another length moves out of that run into a side table. Large arrays live in memory that grows
// in place and asks for huge pages, so a million-row fill neither copies on growth nor takes a page
// fault per 4 KB. Only ListboxModel uses it; it knows nothing of Qt.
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
  bool Checked(int row, int column) const { return Word(row, column) & kChecked; }
  void SetChecked(int row, int column, bool value);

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

  // A cell's word: its check mark, whether its text moved out of the row's run, and where its part
  // of the run ends (from the row's start; the cell before it ends where it begins). A moved cell
  // keeps its end, so the cells after it still find theirs.
  static constexpr uint32_t kChecked = uint32_t(1) << 31;
  static constexpr uint32_t kMoved = uint32_t(1) << 30;
  static constexpr uint32_t kEndMask = kMoved - 1;
  // Where a moved text lies in the pool.
  struct Span {
    uint64_t offset = 0, length = 0;
  };

  uint32_t* Words() const { return reinterpret_cast<uint32_t*>(mCells.Data()); }
  uint64_t* RowStarts() const { return reinterpret_cast<uint64_t*>(mRowStarts.Data()); }
  uint8_t* RowKinds() const { return reinterpret_cast<uint8_t*>(mRowKinds.Data()); }
  int64_t* RowValues() const { return reinterpret_cast<int64_t*>(mRowValues.Data()); }
  size_t Index(int row, int column) const { return size_t(row) * size_t(mColumns) + size_t(column); }
  uint32_t& Word(int row, int column) const { return Words()[Index(row, column)]; }
  // Where the cell's text lies: in its row's run, or where it moved to.
  Span Where(int row, int column) const;
  bool InPool(std::string_view text) const;
  uint64_t Append(std::string_view text);
  void Move(int row, int column, Span span);
  void ResizeRows();
  // Lays every row's texts out again as one run each, dropping the garbage; with another column
  // count, the columns that stay keep their texts and check marks.
  void Rebuild(int columns);
  void CompactIfWasteful();
  // Consistency checks of test builds: the counts, one cell, one row's cells, or every cell and the
  // pool's size (only after edits that walk every cell anyway).
  void CheckCounts(const char* edit) const;
  void CheckCell(int row, int column, const char* edit) const;
  void CheckRow(int row, const char* edit) const;
  void CheckAll(const char* edit) const;
  [[noreturn]] void Fail(const char* invariant, const char* edit, const std::string& detail) const;

  Block mPool;
  Block mRowStarts;  // uint64_t per row: the pool offset of its run
  Block mCells;      // uint32_t words, mColumns per row
  Block mRowKinds, mRowValues;  // one per row while mRowValuesOn
  bool mRowValuesOn = false;
  std::unordered_map<size_t, Span> mMoved;  // by cell index
  size_t mGarbage = 0;
  int mRows = 0;
  int mColumns = 1;
};
