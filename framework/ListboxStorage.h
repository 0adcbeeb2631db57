// ListboxStorage: the cell texts of a list box, row after row. Texts are UTF-8 kept back to back in
// one pool, a row's texts one after the other: a row holds where its texts start (8 bytes) and each
// cell where its text ends within the row (2 bytes). A text replaced by one of another length, or
// one that would carry its row's texts past 32 KB, lies apart in a side table. Check marks and row
// values take room only once one is set. Its arrays are GrowingBytes, which grow in place.
// Only ListboxModel uses it; it knows nothing of Qt.
#pragma once

#include "framework/GrowingBytes.h"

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
  // The same with the row's value set at once (see SetRowValue).
  void AppendRow(const std::string_view* cells, int count, uint8_t kind, int64_t value);
  void RemoveRow(int row);
  void Clear();
  // Exchanges every row, column and text with the other storage.
  void Swap(ListboxStorage& other);

  // Callers check the bounds.
  std::string_view Text(int row, int column) const;
  void SetText(int row, int column, std::string_view text);
  bool Checked(int row, int column) const { return mChecksOn && mChecks.Data()[Index(row, column)]; }
  void SetChecked(int row, int column, bool value);

  size_t PoolBytes() const { return mPool.Size(); }

  // A kind and a 64-bit value per row (the model's row tags): none are kept until one is set; then
  // every row has them, a new row kind 0 and value 0. Callers check the bounds.
  uint8_t RowKind(int row) const { return mRowValuesOn ? RowKinds()[row] : 0; }
  int64_t RowValue(int row) const { return mRowValuesOn ? RowValues()[row] : 0; }
  void SetRowValue(int row, uint8_t kind, int64_t value);

private:
  // A cell's word: whether its text lies apart, and where its part of the row's run ends (from the
  // row's start; the cell before it ends where it begins). A cell whose text lies apart keeps its
  // end, so the cells after it still find theirs.
  using CellWord = uint16_t;
  static constexpr CellWord kApart = CellWord(1) << 15;
  static constexpr CellWord kEndMask = kApart - 1;
  // Where a text apart lies in the pool.
  struct Span {
    uint64_t offset = 0, length = 0;
  };

  CellWord* Words() const { return reinterpret_cast<CellWord*>(mCells.Data()); }
  uint64_t* RowStarts() const { return reinterpret_cast<uint64_t*>(mRowStarts.Data()); }
  uint8_t* RowKinds() const { return reinterpret_cast<uint8_t*>(mRowKinds.Data()); }
  int64_t* RowValues() const { return reinterpret_cast<int64_t*>(mRowValues.Data()); }
  size_t Index(int row, int column) const { return size_t(row) * size_t(mColumns) + size_t(column); }
  CellWord& Word(int row, int column) const { return Words()[Index(row, column)]; }
  // Where the cell's text lies: in its row's run, or where it moved to.
  Span Where(int row, int column) const;
  bool InPool(std::string_view text) const;
  uint64_t Append(std::string_view text);
  // Writes a row's texts at the end of pool as the row's run and each cell's word (columns of them,
  // the first count with a text); a text that would carry the run past kEndMask lies apart, listed
  // in apart by its cell index from firstIndex on. Answers where the run starts.
  static uint64_t LayOut(GrowingBytes& pool, const std::string_view* texts, int count, int columns, CellWord* words,
                         size_t firstIndex, std::unordered_map<size_t, Span>& apart);
  void Move(int row, int column, Span span);
  // Makes room for one more row, the new row's check marks and value cleared.
  int AddRowRoom();
  void ResizeRows();
  void ResizeLazyArrays();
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

  GrowingBytes mPool;
  GrowingBytes mRowStarts;  // uint64_t per row: the pool offset of its run
  GrowingBytes mCells;      // a CellWord per cell, mColumns per row
  GrowingBytes mChecks;     // a byte per cell while mChecksOn
  GrowingBytes mRowKinds, mRowValues;  // one per row while mRowValuesOn
  bool mChecksOn = false;
  bool mRowValuesOn = false;
  std::unordered_map<size_t, Span> mMoved;  // the texts apart, by cell index
  size_t mGarbage = 0;
  int mRows = 0;
  int mColumns = 1;
};
