// TableDetailsScreen: the grid follows what a write of its own did beside the row it wrote. A
// REPLACE takes out the rows the written one clashed with (under its rowid or another), and a
// trigger may insert, change or delete any row of the table: the engine tells each row it
// changed, and the grid's lines follow, so that they show the rows the table holds. Nothing is
// written here.
#include "screens/TableDetailsScreen.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/VariantExtensions.h"
#include "framework/Invariants.h"
#include "framework/RecordSet.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"

namespace {

using RowChange = SQLiteDatabase::RowChange;

// Rowids go to the engine in lists of this many: "1, 5, 9".
constexpr size_t kRowidsAtOnce = 500;

std::vector<std::string> RowidLists(const std::vector<int64_t>& rowids) {
  std::vector<std::string> lists;
  size_t n = 0;
  for (int64_t rowid : rowids) {
    if (n++ % kRowidsAtOnce == 0) lists.emplace_back();
    lists.back() += (lists.back().empty() ? "" : ", ") + std::to_string(rowid);
  }
  return lists;
}

}  // namespace

bool TableDetailsScreen::IsTableOf(const RowChange& change) const {
  return mTable && TextEquals(change.table, mTable->Name) && TextEquals(change.schema, mTable->Schema);
}

std::optional<int64_t> TableDetailsScreen::InsertedRowID(const std::vector<RowChange>& changes) const {
  for (const RowChange& change : changes)
    if (change.byStatement && change.kind == RowChange::Kind::Inserted && IsTableOf(change)) return change.after;
  return std::nullopt;
}

TableDetailsScreen::WriteEffects TableDetailsScreen::ReadWriteEffects(const std::vector<RowChange>& changes,
                                                                     std::optional<int64_t> written) {
  WriteEffects effects;
  // Each row of the table the write touched, in the order first touched, and whether it was in the
  // table before: a row's first change takes it out or changes it, or brings it in.
  std::unordered_set<int64_t> seen;
  bool onlyTheWrittenRow = written.has_value();
  for (const RowChange& change : changes) {
    if (!IsTableOf(change)) continue;
    if (change.kind != RowChange::Kind::Inserted && seen.insert(change.before).second)
      effects.rows.push_back({change.before, true, {}});
    if (change.kind != RowChange::Kind::Deleted && seen.insert(change.after).second)
      effects.rows.push_back({change.after, change.kind == RowChange::Kind::Updated && change.after == change.before, {}});
    // The statement's own write of its row, and nothing else, leaves every other line as it was.
    const bool own = written && change.byStatement && change.after == *written &&
                     (change.kind == RowChange::Kind::Inserted ||
                      (change.kind == RowChange::Kind::Updated && change.before == *written));
    if (!own) onlyTheWrittenRow = false;
  }
  if (onlyTheWrittenRow) effects.rows.clear();
  if (effects.rows.empty()) return effects;

  // Every row the write touched, but the row written, is the page's only where the page's own query
  // gives it: a trigger's row outside the filter or past the limit is none of the page's, and a
  // row changed out of the filter leaves it. Under a limit the query also says which rows fill the
  // page and in what order: a row that comes in before the limit pushes the last out.
  std::unordered_set<int64_t> shown;
  for (int l = 0; l < mTableDataList.ListCount(); ++l) {
    int64_t rowid = 0;
    if (IsStoredRow(l, rowid)) shown.insert(rowid);
  }
  const bool limited = mShownLimit > 0;
  std::vector<int64_t> asked;
  for (const WriteEffects::Row& row : effects.rows)
    if (!(written && row.rowid == *written)) asked.push_back(row.rowid);
  // Rows that cannot be read leave the lines as they are, and the user learns why.
  auto unread = [this] {
    ShowDatabaseError();
    return WriteEffects();
  };
  std::vector<int64_t> order;
  const auto given = InShownQuery(asked, limited ? &order : nullptr);
  if (!given) return unread();
  // The rows to read: the row written, the touched rows the page shows or gains, and under a limit
  // every row the query gives that no line shows.
  std::unordered_map<int64_t, size_t> wanted;
  std::unordered_set<int64_t> coming;
  std::vector<int64_t> toRead;
  for (size_t i = 0; i < effects.rows.size(); ++i) {
    const WriteEffects::Row& row = effects.rows[i];
    const bool own = written && row.rowid == *written;
    if (!own && (!given->count(row.rowid) || (!shown.count(row.rowid) && (limited || row.wasThere)))) continue;
    wanted.emplace(row.rowid, i);
    toRead.push_back(row.rowid);
  }
  if (limited) {
    for (int64_t rowid : order)
      if (!shown.count(rowid) && !(written && rowid == *written) && coming.insert(rowid).second)
        toRead.push_back(rowid);
    effects.order = std::move(order);
  }
  const int columns = mTableDataList.ColumnCount();
  for (const std::string& list : RowidLists(toRead)) {
    auto rs = mSqliteDB->SQLSelect("SELECT " + mRowIDName + ", " + ShownColumns() + " FROM " + mTable->SQLName() +
                                   " WHERE " + mRowIDName + " IN (" + list + ")");
    if (mSqliteDB->Error() || !rs) return unread();
    const int fields = std::min(rs->FieldCount(), columns + 1);
    for (; !rs->EOF(); rs->MoveNext()) {
      const int64_t rowid = rs->IdxField(1).Int64Value();
      std::vector<std::string>* cells = nullptr;
      if (const auto found = wanted.find(rowid); found != wanted.end())
        cells = &effects.rows[found->second].now.emplace();
      else if (coming.count(rowid))
        cells = &effects.coming[rowid];
      if (!cells) continue;
      for (int i = 2; i <= fields; ++i) cells->push_back(VariantExtensions::DisplayValue(rs->IdxField(i)));
      Thread::YieldPoint();
    }
  }
  return effects;
}

std::optional<std::unordered_set<int64_t>> TableDetailsScreen::InShownQuery(const std::vector<int64_t>& rowids,
                                                                            std::vector<int64_t>* order) {
  std::unordered_set<int64_t> asked(rowids.begin(), rowids.end()), given;
  if (mShownLimit > 0) {
    // Which rows a limit lets in depends on the order in which the engine reads them: the query
    // itself says, reading no more rows than its limit.
    auto rs = mSqliteDB->SQLSelect(RowsQuery(mRowIDName, mShownFilter, mShownLimit));
    if (mSqliteDB->Error() || !rs) return std::nullopt;
    for (; !rs->EOF(); rs->MoveNext()) {
      const int64_t rowid = rs->IdxField(1).Int64Value();
      if (asked.count(rowid)) given.insert(rowid);
      if (order) order->push_back(rowid);
      Thread::YieldPoint();
    }
    if (mSqliteDB->Error()) return std::nullopt;
    return given;
  }
  if (mShownFilter.empty()) return asked;
  // The filter's LIKE as the engine matches it, on these rows alone.
  for (const std::string& list : RowidLists(rowids)) {
    auto rs = mSqliteDB->SQLSelect("SELECT " + mRowIDName + " FROM " + mTable->SQLName() + " WHERE " + mRowIDName +
                                   " IN (" + list + ") AND (" + mShownFilter + ")");
    if (mSqliteDB->Error() || !rs) return std::nullopt;
    for (; !rs->EOF(); rs->MoveNext()) given.insert(rs->IdxField(1).Int64Value());
  }
  return given;
}

void TableDetailsScreen::FollowWrite(const WriteEffects& effects, int& line, bool showCount) {
  if (effects.rows.empty()) return;
  int64_t written = 0;
  const bool hasWritten = line >= 0 && IsStoredRow(line, written);
  std::unordered_map<int64_t, const WriteEffects::Row*> touched;
  for (const WriteEffects::Row& row : effects.rows) touched.emplace(row.rowid, &row);
  const int lines = mTableDataList.ListCount();
  for (int l = mTableDataList.ListCount() - 1; l >= 0; --l) {
    int64_t rowid = 0;
    if (!IsStoredRow(l, rowid)) continue;
    const auto found = touched.find(rowid);
    if (found == touched.end()) continue;
    const auto& now = found->second->now;
    // A line that shows the rowid the written row has now showed the row it replaced.
    if (!now || (hasWritten && l != line && rowid == written)) {
      TakeOutLine(l, line);
      continue;
    }
    for (int c = 0; c < int(now->size()); ++c) mTableDataList.Cell(l, c, (*now)[size_t(c)]);
  }
  if (effects.order) {
    ArrangeLines(*effects.order, effects.coming, line);
  } else {
    for (const WriteEffects::Row& row : effects.rows)
      if (!row.wasThere && row.now && !(hasWritten && row.rowid == written)) AppendStoredLine(row.rowid, *row.now);
  }
  ORVANE_CHECK_INVARIANTS(CheckSaveRow("the lines following a write"));
  if (showCount && mTableDataList.ListCount() != lines) ShowRowCount();
}

void TableDetailsScreen::ArrangeLines(const std::vector<int64_t>& order,
                                      const std::unordered_map<int64_t, std::vector<std::string>>& coming, int& line) {
  const int count = mTableDataList.ListCount();
  const int stored = IsNewRow(count - 1) ? count - 1 : count;
  int64_t written = 0;
  const bool hasWritten = line >= 0 && line < stored && IsStoredRow(line, written);
  const std::unordered_set<int64_t> given(order.begin(), order.end());
  // The rows that come in, each after the row before it in the query's order (0 stands for the top):
  // what follows each row, in a chain.
  std::unordered_set<int64_t> kept;
  for (int l = 0; l < stored; ++l) {
    int64_t rowid = 0;
    if (IsStoredRow(l, rowid) && (given.count(rowid) || (hasWritten && l == line))) kept.insert(rowid);
  }
  std::unordered_map<int64_t, int64_t> next;
  std::optional<int64_t> before, top;
  for (int64_t rowid : order) {
    if (!kept.count(rowid)) {
      if (!coming.count(rowid)) continue;
      if (before)
        next[*before] = rowid;
      else
        top = rowid;
    }
    before = rowid;
  }
  // Each line wanted, in order: the row's line now, or -1 for a row that comes in.
  std::vector<std::pair<int64_t, int>> wanted;
  auto chain = [&](std::optional<int64_t> from) {
    for (; from; from = next.count(*from) ? std::optional<int64_t>(next.at(*from)) : std::nullopt)
      wanted.emplace_back(*from, -1);
  };
  chain(top);
  for (int l = 0; l < stored; ++l) {
    int64_t rowid = 0;
    if (!IsStoredRow(l, rowid) || !kept.count(rowid)) continue;
    wanted.emplace_back(rowid, l);
    if (const auto follows = next.find(rowid); follows != next.end()) chain(follows->second);
  }
  // The lines down to the first that differs stay as they are.
  int same = 0;
  while (same < int(wanted.size()) && same < stored && wanted[size_t(same)].second == same) ++same;
  if (same == int(wanted.size()) && same == stored) return;

  // The markers on the lines that move follow their rows.
  auto rowAt = [&](int l) -> std::optional<int64_t> {
    int64_t rowid = 0;
    if (l >= same && l < stored && IsStoredRow(l, rowid)) return rowid;
    return std::nullopt;
  };
  const auto selectedRow = rowAt(mTableDataList.ListIndex()), writtenRow = rowAt(line),
             editedRow = rowAt(mEditedLine);
  std::vector<std::vector<std::string>> cells;
  for (size_t k = size_t(same); k < wanted.size(); ++k) {
    const int from = wanted[k].second;
    if (from < 0) {
      cells.push_back(coming.at(wanted[k].first));
      continue;
    }
    auto& texts = cells.emplace_back();
    for (int c = 0; c < mTableDataList.ColumnCount(); ++c) texts.push_back(mTableDataList.Cell(from, c));
    Thread::YieldPoint();
  }
  for (int l = stored - 1; l >= same; --l) TakeOutLine(l, line);
  for (size_t k = size_t(same); k < wanted.size(); ++k) AppendStoredLine(wanted[k].first, cells[k - size_t(same)]);
  auto lineOfRow = [&](int64_t rowid) {
    for (size_t k = size_t(same); k < wanted.size(); ++k)
      if (wanted[k].first == rowid) return int(k);
    return -1;
  };
  if (writtenRow) line = lineOfRow(*writtenRow);
  if (editedRow) mEditedLine = lineOfRow(*editedRow);
  if (selectedRow) {
    if (const int at = lineOfRow(*selectedRow); at >= 0) {
      // Marked first, so that the selection's change inserts nothing.
      mLastRow = at;
      mTableDataList.ListIndex(at);
    }
  }
}

void TableDetailsScreen::TakeOutLine(int out, int& line) {
  // The markers move with the lines below before the list says anything about the change.
  if (mSaveRow > out) --mSaveRow;
  if (mLastRow > out)
    --mLastRow;
  else if (mLastRow == out)
    mLastRow = -1;
  for (int* follows : {&line, &mEditedLine}) {
    if (*follows > out)
      --*follows;
    else if (*follows == out)
      *follows = -1;
  }
  mTableDataList.RemoveRow(out);
}

void TableDetailsScreen::AppendStoredLine(int64_t rowid, const std::vector<std::string>& cells) {
  const int last = mTableDataList.ListCount() - 1;
  const std::vector<std::string_view> texts(cells.begin(), cells.end());
  mTableDataList.AddRow(texts.data(), int(texts.size()), rowid);
  if (!IsNewRow(last)) return;
  // The new row typed stays the last line: it moves under the one added.
  const int added = last + 1;
  for (int c = 0; c < mTableDataList.ColumnCount(); ++c) {
    const std::string typed = mTableDataList.Cell(last, c);
    mTableDataList.Cell(last, c, mTableDataList.Cell(added, c));
    mTableDataList.Cell(added, c, typed);
  }
  mTableDataList.RowTag(last, Variant(rowid));
  MarkNewRow(added);
  if (mSaveRow == last) mSaveRow = added;
  if (mTableDataList.ListIndex() == last) {
    mLastRow = added;
    mTableDataList.ListIndex(added);
  }
}
