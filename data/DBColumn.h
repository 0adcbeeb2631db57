// DBColumn and DBIndexedColumn: one row of PRAGMA table_info and one row of PRAGMA index_info, as
// the schema readers fill them. Snapshots: the program never changes one after it is read; a reload
// reads new ones. Used by the details page, the completion words and DBIndex.Columns.
#pragma once

#include "framework/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DBColumn : public Object {
public:
  int32_t CID = 0;           // position in the table, from 0
  std::string DefaultValue;  // text of the default expression; "" when there is none
  std::string Name;
  bool NotNull = false;
  bool PrimaryKey = false;
  std::string Type;  // the declared type as written
};

class DBIndexedColumn : public Object {
public:
  int32_t CID = 0;  // the column's position in its table
  std::string Name;
  int32_t SeqNo = 0;  // the column's position within the index, from 0
};

using DBColumnList = std::vector<std::shared_ptr<DBColumn>>;
using DBIndexedColumnList = std::vector<std::shared_ptr<DBIndexedColumn>>;
