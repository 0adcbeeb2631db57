/*
 * Lists an index's column names through GetIndexedColumns on its own schema; a failed or
 * non-SQLite read gives an empty list.
 */
#include "data/DBIndex.h"

#include "data/DatabaseExtensions.h"

std::optional<std::vector<std::string>> DBIndex::Columns() const {
  if (!mSqliteDB) return std::nullopt;
  std::vector<std::string> names;
  if (auto columns = DatabaseExtensions::GetIndexedColumns(mSqliteDB, Name, Schema))
    for (const auto& column : *columns) names.push_back(column->Name);
  return names;
}
