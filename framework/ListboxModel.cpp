#include "framework/ListboxModel.h"

#include <algorithm>

ListboxModel::ListboxModel(QObject* parent) : QAbstractTableModel(parent) { ResizeColumnSettings(); }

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
  if (count > old)
    beginInsertColumns(QModelIndex(), old, count - 1);
  else
    beginRemoveColumns(QModelIndex(), count, old - 1);
  mStore.SetColumns(count);
  for (auto it = mCellTags.begin(); it != mCellTags.end();)
    it = it->first.second >= count ? mCellTags.erase(it) : std::next(it);
  ResizeColumnSettings();
  if (count > old)
    endInsertColumns();
  else
    endRemoveColumns();
}

void ListboxModel::AppendRow(const std::string_view* cells, int count) {
  mStore.AppendRow(cells, count);
  if (!mRowTags.empty()) mRowTags.emplace_back();
  if (!mPending) {
    mPending = true;
    if (RowsPending) RowsPending();
  }
}

void ListboxModel::Announce() {
  mPending = false;
  if (mShown >= Rows()) return;
  beginInsertRows(QModelIndex(), mShown, Rows() - 1);
  mShown = Rows();
  endInsertRows();
}

void ListboxModel::RemoveRow(int row) {
  Announce();
  beginRemoveRows(QModelIndex(), row, row);
  mStore.RemoveRow(row);
  if (!mRowTags.empty()) mRowTags.erase(mRowTags.begin() + row);
  if (!mCellTags.empty()) {
    std::map<std::pair<int, int>, Variant> shifted;
    for (auto& [key, tag] : mCellTags) {
      if (key.first == row) continue;
      shifted.emplace(std::make_pair(key.first > row ? key.first - 1 : key.first, key.second), std::move(tag));
    }
    mCellTags = std::move(shifted);
  }
  mShown = Rows();
  endRemoveRows();
}

void ListboxModel::RemoveAllRows() {
  beginResetModel();
  mStore.Clear();
  mRowTags.clear();
  mRowTags.shrink_to_fit();
  mCellTags.clear();
  mShown = 0;
  mPending = false;
  endResetModel();
}

Variant ListboxModel::RowTag(int row) const { return mRowTags.empty() ? Variant() : mRowTags[size_t(row)]; }

void ListboxModel::SetRowTag(int row, Variant tag) {
  if (mRowTags.empty()) {
    if (tag.IsNull()) return;
    mRowTags.resize(size_t(Rows()));
  }
  mRowTags[size_t(row)] = std::move(tag);
}

bool ListboxModel::HasCellTag(int row, int column) const { return mCellTags.count({row, column}) != 0; }

Variant ListboxModel::CellTag(int row, int column) const {
  auto it = mCellTags.find({row, column});
  return it == mCellTags.end() ? Variant() : it->second;
}

void ListboxModel::SetCellTag(int row, int column, Variant tag) { mCellTags[{row, column}] = std::move(tag); }

int ListboxModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : mShown; }

int ListboxModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns(); }

QVariant ListboxModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Rows() || index.column() >= Columns()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    std::string_view text = Text(index.row(), index.column());
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
  }
  return {};
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= Columns()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(Headings[size_t(section)]);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags ListboxModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.row() == mEditRow && index.column() == mEditColumn) f |= Qt::ItemIsEditable;
  return f;
}
