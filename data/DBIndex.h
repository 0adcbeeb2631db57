// DBIndex: one row of PRAGMA index_list, with the database it was read from so that it can list
// its own columns. A snapshot; it never closes or changes its database.
#pragma once

#include "framework/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Database;

class DBIndex : public Object {
public:
  explicit DBIndex(std::shared_ptr<Database> db) : mSqliteDB(std::move(db)) {}

  // The names of the indexed columns in index order; empty when the reader finds none; nil
  // without a database.
  std::optional<std::vector<std::string>> Columns() const;

  std::string Name;
  int32_t Seq = 0;
  bool Unique = false;
  // The schema of the index and its table, as its reader was given it ("" for the engine's first
  // by that name): a TEMP index may have the same name as the file's own.
  std::string Schema;

private:
  std::shared_ptr<Database> mSqliteDB;
};

using DBIndexList = std::vector<std::shared_ptr<DBIndex>>;
