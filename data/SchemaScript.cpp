#include "data/SchemaScript.h"

#include "framework/Database.h"
#include "framework/RecordSet.h"
#include "framework/Strings.h"
#include "framework/Thread.h"

namespace SchemaScript {

namespace {

// Objects the engine makes itself (sqlite_sequence, sqlite_stat1, automatic indexes) and those
// without a statement of their own are rebuilt by the statements that are written.
const std::string kObjects =
    "SELECT sql FROM sqlite_master "
    "WHERE sql IS NOT NULL AND trim(sql) <> '' AND lower(substr(name, 1, 7)) <> 'sqlite_' ";
// A virtual table makes its shadow tables when it is created again; written out they would clash.
const std::string kNoShadowTables =
    "AND name NOT IN (SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'shadow') ";
const std::string kOrder =
    "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'view' THEN 1 WHEN 'index' THEN 2 ELSE 3 END, rowid";

}  // namespace

std::optional<std::string> Build(const std::shared_ptr<Database>& db) {
  if (!db) return std::nullopt;
  auto rs = db->SQLSelect(kObjects + kNoShadowTables + kOrder);
  // The table list needs every virtual table's module; without one the shadow tables stay in.
  if (!rs) rs = db->SQLSelect(kObjects + kOrder);
  if (!rs) return std::nullopt;
  std::string script;
  for (; !rs->EOF(); rs->MoveNext()) {
    script += rs->IdxField(1).StringValue();
    script += ";";
    script += EndOfLine;
    Thread::YieldPoint();
  }
  if (db->Error()) return std::nullopt;
  rs->Close();
  return script;
}

}  // namespace SchemaScript
