/*
 * Keeps a list box's cell texts in a storage object and the per-cell extras in side tables. The
 * extras are column settings (one entry per column), row tags, cell tags and disabled check boxes.
 * Row tags that are integers live in the storage itself; any other tag takes a slot in
 * mOtherRowTags, reused through a free list. Appended rows count in Rows() at once, but views see
 * only the first mShown of them until Announce reports the rest in one insertion. RowAppended asks
 * for that announcement through RowsPending. Each change ends with an invariant check through
 * CheckCounts.
 */
#include "framework/ListboxModel.h"

#include <algorithm>

#include "framework/Invariants.h"
#include "framework/ListboxRows.h"

// Sizes the column settings to the storage's starting column count.
ListboxModel::ListboxModel(QObject* parent) : QAbstractTableModel(parent) { ResizeColumnSettings(); }

// Growing adds empty headings and expressions and zero alignments and types; shrinking drops the
// settings of the removed columns.
void ListboxModel::ResizeColumnSettings() {
  const size_t columns = size_t(Columns());
  Headings.resize(columns);
  WidthExpressions.resize(columns);
  Alignments.resize(columns, 0);
  Types.resize(columns, 0);
}

void ListboxModel::SetColumns(int count) {
  count = std::max(count, 0);
  const int old = Columns();
  if (count == old) return;
  // Going from 3 columns to 1, for example, reports columns 1 to 2 removed.
  if (count > old)
    beginInsertColumns(QModelIndex(), old, count - 1);
  else
    beginRemoveColumns(QModelIndex(), count, old - 1);
  mStore.SetColumns(count);
  // Tags and disabled checks of removed columns are dropped so they cannot reappear if columns are
  // added again.
  for (auto it = mCellTags.begin(); it != mCellTags.end();)
    it = it->first.second >= count ? mCellTags.erase(it) : std::next(it);
  for (auto it = mDisabledChecks.begin(); it != mDisabledChecks.end();)
    it = it->second >= count ? mDisabledChecks.erase(it) : std::next(it);
  ResizeColumnSettings();
  if (count > old)
    endInsertColumns();
  else
    endRemoveColumns();
  ORVANE_CHECK_INVARIANTS(CheckCounts("SetColumns"));
}

void ListboxModel::AppendRow(const std::string_view* cells, int count) {
  mStore.AppendRow(cells, count);
  RowAppended();
}

void ListboxModel::AppendRow(const std::string_view* cells, int count, int64_t rowTag) {
  mStore.AppendRow(cells, count, kIntegerTag, rowTag);
  RowAppended();
}

// mPending makes RowsPending fire once per batch, however many rows are appended before Announce
// runs.
void ListboxModel::RowAppended() {
  if (!mPending) {
    mPending = true;
    if (RowsPending) RowsPending();
  }
  ORVANE_CHECK_INVARIANTS(CheckCounts("AppendRow"));
}

void ListboxModel::Announce() {
  mPending = false;
  // A queued Announce arriving after another call already announced, or after a reset, finds
  // nothing to do.
  if (mShown >= Rows()) return;
  // With 10 rows shown and 250 stored, views get one insertion of rows 10 to 249.
  beginInsertRows(QModelIndex(), mShown, Rows() - 1);
  mShown = Rows();
  endInsertRows();
  ORVANE_CHECK_INVARIANTS(CheckCounts("Announce"));
}

void ListboxModel::RemoveRow(int row) {
  // The row may still be unannounced, and views must know a row before it can be reported removed.
  Announce();
  beginRemoveRows(QModelIndex(), row, row);
  // The tag slot is freed while the row still exists to name it.
  FreeOtherRowTag(row);
  mStore.RemoveRow(row);
  if (!mCellTags.empty()) {
    // Map keys cannot change in place, so the tags are rebuilt with rows below the removed one
    // moved up by one.
    std::map<std::pair<int, int>, Variant> shifted;
    for (auto& [key, tag] : mCellTags) {
      if (key.first == row) continue;
      shifted.emplace(std::make_pair(key.first > row ? key.first - 1 : key.first, key.second), std::move(tag));
    }
    mCellTags = std::move(shifted);
  }
  if (!mDisabledChecks.empty()) {
    std::set<std::pair<int, int>> shifted;
    for (const auto& [r, column] : mDisabledChecks)
      if (r != row) shifted.emplace(r > row ? r - 1 : r, column);
    mDisabledChecks = std::move(shifted);
  }
  mShown = Rows();
  endRemoveRows();
  ORVANE_CHECK_INVARIANTS(CheckCounts("RemoveRow"));
}

void ListboxModel::RemoveAllRows() { Reset(nullptr); }

void ListboxModel::ReplaceAllRows(ListboxRows& rows) {
  // Trims or pads the incoming rows to this model's columns, dropping texts past the last column.
  rows.mStore->SetColumns(Columns());
  Reset(rows.mStore.get());
}

void ListboxModel::Reset(ListboxStorage* rows) {
  beginResetModel();
  // After the swap, rows holds the old cells; clearing it leaves the caller's rows empty. Without
  // rows, mStore itself is cleared.
  if (rows) mStore.Swap(*rows);
  (rows ? *rows : mStore).Clear();
  mOtherRowTags.clear();
  // shrink_to_fit releases the memory of the emptied tag vectors and free list.
  mOtherRowTags.shrink_to_fit();
  mFreeOtherRowTags.clear();
  mFreeOtherRowTags.shrink_to_fit();
  mCellTags.clear();
  mDisabledChecks.clear();
  // The reset already tells views of every row, so nothing is left to announce.
  mShown = Rows();
  mPending = false;
  endResetModel();
  ORVANE_CHECK_INVARIANTS(CheckCounts(rows ? "ReplaceAllRows" : "RemoveAllRows"));
}

Variant ListboxModel::RowTag(int row) const {
  switch (mStore.RowKind(row)) {
    case kIntegerTag: return Variant(mStore.RowValue(row));
    // For these rows the stored value is an index into mOtherRowTags.
    case kOtherTag: return mOtherRowTags[size_t(mStore.RowValue(row))];
    default: return Variant();
  }
}

void ListboxModel::FreeOtherRowTag(int row) {
  // Only slot-held tags are freed; integer tags live in the storage and need nothing.
  if (mStore.RowKind(row) != kOtherTag) return;
  const int64_t slot = mStore.RowValue(row);
  mOtherRowTags[size_t(slot)] = Variant();
  mFreeOtherRowTags.push_back(slot);
  mStore.SetRowValue(row, kNoTag, 0);
}

void ListboxModel::SetRowTag(int row, Variant tag) {
  // Storing nil on an untagged row changes nothing.
  if (tag.IsNull() && mStore.RowKind(row) == kNoTag) return;  // no room is made for nothing
  FreeOtherRowTag(row);
  // Int64 tags are kept in the storage itself, with no Variant held.
  if (tag.Type() == Variant::TypeInt64) {
    mStore.SetRowValue(row, kIntegerTag, tag.Int64Value());
  } else if (tag.IsNull()) {
    mStore.SetRowValue(row, kNoTag, 0);
  } else {
    int64_t slot = int64_t(mOtherRowTags.size());
    if (mFreeOtherRowTags.empty()) {
      mOtherRowTags.push_back(std::move(tag));
    } else {
      // Reuses the slot freed last before growing the vector.
      slot = mFreeOtherRowTags.back();
      mFreeOtherRowTags.pop_back();
      mOtherRowTags[size_t(slot)] = std::move(tag);
    }
    mStore.SetRowValue(row, kOtherTag, slot);
  }
  ORVANE_CHECK_INVARIANTS(CheckCounts("SetRowTag"));
}

// Only disabled cells are stored, so a cell is enabled by default and takes no room.
void ListboxModel::SetCheckEnabled(int row, int column, bool value) {
  if (value)
    mDisabledChecks.erase({row, column});
  else
    mDisabledChecks.insert({row, column});
  ORVANE_CHECK_INVARIANTS(CheckCounts("SetCheckEnabled"));
}

bool ListboxModel::HasCellTag(int row, int column) const { return mCellTags.count({row, column}) != 0; }

Variant ListboxModel::CellTag(int row, int column) const {
  auto it = mCellTags.find({row, column});
  return it == mCellTags.end() ? Variant() : it->second;
}

void ListboxModel::SetCellTag(int row, int column, Variant tag) {
  mCellTags[{row, column}] = std::move(tag);
  ORVANE_CHECK_INVARIANTS(CheckCounts("SetCellTag"));
}

// Returns only as much of a long text as a cell of that width could show.
std::string_view ListboxModel::ShownPart(std::string_view text, int widthInPixels) {
  // No character is narrower than a pixel; the margin covers what elision adds.
  const size_t most = size_t(std::max(widthInPixels, 0)) * 4 + 256;
  if (text.size() <= most) return text;
  // Never cut a character in two: back up to the start of the one the cut falls in.
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  size_t end = most;
  while (end > 0 && (begin[end] & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void ListboxModel::CheckCounts(const char* edit) const {
  const size_t columns = size_t(Columns());
  if (Headings.size() != columns || WidthExpressions.size() != columns || Alignments.size() != columns ||
      Types.size() != columns)
    Invariants::Fail("list box model: one heading, width, alignment and type per column", edit,
                     std::to_string(columns) + " columns, " + std::to_string(Headings.size()) + " headings");
  // mShown may fall short of Rows() only while an announcement is pending.
  if (mShown < 0 || mShown > Rows() || (mShown < Rows() && !mPending))
    Invariants::Fail("list box model: the views know every row but those waiting to be announced", edit,
                     std::to_string(mShown) + " shown of " + std::to_string(Rows()) +
                         (mPending ? ", an announcement pending" : ", none pending"));
  if (mFreeOtherRowTags.size() > mOtherRowTags.size())
    Invariants::Fail("list box model: a free slot for a row tag is a slot", edit,
                     std::to_string(mFreeOtherRowTags.size()) + " free of " + std::to_string(mOtherRowTags.size()));
  for (const auto& [cell, tag] : mCellTags)
    if (cell.first < 0 || cell.first >= Rows() || cell.second < 0 || cell.second >= Columns())
      Invariants::Fail("list box model: cell tags belong to cells that exist", edit,
                       "a tag of cell " + std::to_string(cell.first) + ", " + std::to_string(cell.second) + " of " +
                           std::to_string(Rows()) + " x " + std::to_string(Columns()));
  for (const auto& [row, column] : mDisabledChecks)
    if (row < 0 || row >= Rows() || column < 0 || column >= Columns())
      Invariants::Fail("list box model: read-only check boxes belong to cells that exist", edit,
                       "cell " + std::to_string(row) + ", " + std::to_string(column) + " of " +
                           std::to_string(Rows()) + " x " + std::to_string(Columns()));
}

// Views see only announced rows.
int ListboxModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : mShown; }

int ListboxModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns(); }

QVariant ListboxModel::data(const QModelIndex& index, int role) const {
  // Checks against Rows() rather than mShown, so no index past the stored cells is read.
  if (!index.isValid() || index.row() >= Rows() || index.column() >= Columns()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    std::string_view text = Text(index.row(), index.column());
    // What a view shows of a long value is its beginning; only an editor needs all of it.
    if (role == Qt::DisplayRole) text = ShownPart(text, 1024);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
  }
  return {};
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= Columns()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(Headings[size_t(section)]);
  // Headings are left-aligned whatever the column's alignment.
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags ListboxModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the cell at mEditRow and mEditColumn is editable, so the view can open an editor on no
  // other cell.
  if (index.row() == mEditRow && index.column() == mEditColumn) f |= Qt::ItemIsEditable;
  return f;
}
