// ListboxModel: the cells of a Listbox as one table model: the texts in ListboxStorage (no object
// per cell), headings and column settings per column, row and cell tags made only when someone
// stores one (a row's 64-bit integer tag, the data grid's rowid, in 8 bytes). Appended rows are
// told to the views in bulk (Announce), so filling a million rows costs no view work per row. Only
// Listbox and its view use it; it never paints and never raises the list's events.
#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/ListboxStorage.h"
#include "framework/Variant.h"

class ListboxRows;

class ListboxModel final : public QAbstractTableModel {
public:
  explicit ListboxModel(QObject* parent = nullptr);

  int Rows() const { return mStore.Rows(); }
  int Columns() const { return mStore.Columns(); }
  // Keeps the texts, checks and tags of the columns that stay; new columns start empty.
  void SetColumns(int count);

  // Appends a row whose first cells are the given texts (texts past the last column are dropped).
  void AppendRow(const std::string_view* cells, int count);
  void AppendRow(std::string_view first) { AppendRow(&first, 1); }
  // The same with an integer row tag, stored without a Variant (big fills).
  void AppendRow(const std::string_view* cells, int count, int64_t rowTag);
  void RemoveRow(int row);
  void RemoveAllRows();
  // Puts the rows in place of every row (the model's columns kept: their texts past the last one
  // dropped); `rows` is left empty.
  void ReplaceAllRows(ListboxRows& rows);

  // Callers check the bounds first.
  std::string_view Text(int row, int column) const { return mStore.Text(row, column); }
  void SetText(int row, int column, std::string_view text) { mStore.SetText(row, column, text); }
  bool Checked(int row, int column) const { return mStore.Checked(row, column); }
  void SetChecked(int row, int column, bool value) { mStore.SetChecked(row, column, value); }
  // A check box shown for reading only: drawn dimmed, a click does not toggle it.
  bool CheckEnabled(int row, int column) const { return mDisabledChecks.count({row, column}) == 0; }
  void SetCheckEnabled(int row, int column, bool value);

  // Tags: nil until stored. A row tag store makes room for every row's tag at once; cell tags are
  // kept only for the cells that have one.
  Variant RowTag(int row) const;
  void SetRowTag(int row, Variant tag);
  bool HasCellTag(int row, int column) const;
  Variant CellTag(int row, int column) const;
  void SetCellTag(int row, int column, Variant tag);

  // Per-column settings, one entry per column.
  std::vector<std::string> Headings;
  std::vector<std::string> WidthExpressions;
  std::vector<int> Alignments;
  std::vector<int> Types;

  // Rows appended since the last Announce are stored but not yet shown by the views.
  void Announce();
  // Called once when the first row after an Announce is appended (the list posts an Announce).
  std::function<void()> RowsPending;
  // The one cell the views may put into editing, or (-1, -1).
  void SetEditTarget(int row, int column) { mEditRow = row, mEditColumn = column; }

  // Bytes of cell text held, garbage from replaced texts included (for the benchmarks).
  size_t PoolBytes() const { return mStore.PoolBytes(); }
  // The most bytes of a cell's text that painting or a view reads: enough for any width a cell is
  // shown at, so a long value costs no more than a short one.
  static std::string_view ShownPart(std::string_view text, int widthInPixels);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  friend class ListboxRows;
  enum RowTagKind : uint8_t { kNoTag, kIntegerTag, kOtherTag };
  void ResizeColumnSettings();
  // Every row goes, and the rows of `rows` take their place when given.
  void Reset(ListboxStorage* rows);
  void RowAppended();
  void FreeOtherRowTag(int row);
  // Consistency checks of test builds, after each edit.
  void CheckCounts(const char* edit) const;

  ListboxStorage mStore;
  int mShown = 0;  // rows the views know of
  bool mPending = false;
  // Row tags are the storage's row values: an integer tag is the value itself; any other is an
  // index into mOtherRowTags, whose freed slots are reused.
  std::vector<Variant> mOtherRowTags;
  std::vector<int64_t> mFreeOtherRowTags;
  std::map<std::pair<int, int>, Variant> mCellTags;     // (row, column)
  std::set<std::pair<int, int>> mDisabledChecks;        // (row, column)
  int mEditRow = -1, mEditColumn = -1;
};
