#include "data/DatabaseExtensions.h"

#include "data/StringExtensions.h"
#include "framework/Numbers.h"
#include "framework/RecordSet.h"
#include "framework/Ref.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Thread.h"

namespace DatabaseExtensions {

namespace {

// This is a dynamic cast on the held pointer: nil and any other Database kind both answer false.
bool IsSQLite(const std::shared_ptr<Database>& db) { return dynamic_cast<SQLiteDatabase*>(db.get()) != nullptr; }

// The PRAGMA readers' argument: the name between double quotes, inner ones doubled.
std::string PragmaName(const std::string& name) { return SQLiteDatabase::QuoteIdentifier(name); }

// "PRAGMA "main".table_info("tags")": the pragma of that schema on the name.
std::string Pragma(const char* pragma, const std::string& name, const std::string& schema) {
  const std::string of = schema.empty() ? std::string() : PragmaName(schema) + ".";
  return "PRAGMA " + of + pragma + "(" + PragmaName(name) + ")";
}

// The reader loop shared by the four readers: one record per row, in the engine's order.
template <class Record, class Fill>
std::optional<std::vector<std::shared_ptr<Record>>> Read(const std::shared_ptr<Database>& db, const std::string& sql,
                                                         Fill fill) {
  // The answer is nil only for a non-SQLite database, while a failed select below gives an empty
  // list, so callers can tell the two cases apart.
  if (!IsSQLite(db)) return std::nullopt;
  std::vector<std::shared_ptr<Record>> records;
  auto rs = db->SQLSelect(sql);
  if (!rs) return records;
  for (; !rs->EOF(); rs->MoveNext()) {
    records.push_back(fill(*rs));
    Thread::YieldPoint();
  }
  rs->Close();
  return records;
}

}  // namespace

std::optional<DBObjectList> GetObjects(const std::shared_ptr<Database>& db, const TextEncoding& encoding) {
  return Read<DBObject>(db, "SELECT * FROM sqlite_master ORDER BY name", [&](RecordSet& rs) {
    auto object = std::make_shared<DBObject>(db);
    object->Type = StringExtensions::UTF8(rs.IdxField(1).StringValue(), encoding);
    object->Name = StringExtensions::UTF8(rs.IdxField(2).StringValue(), encoding);
    object->TableName = StringExtensions::UTF8(rs.IdxField(3).StringValue(), encoding);
    object->RootPage = rs.IdxField(4).IntegerValue();
    object->SQL = StringExtensions::UTF8(rs.IdxField(5).StringValue(), encoding);
    return object;
  });
}

std::optional<DBColumnList> GetColumns(const std::shared_ptr<Database>& db, const std::string& name,
                                       const std::string& schema) {
  return Read<DBColumn>(db, Pragma("table_info", name, schema), [](RecordSet& rs) {
    auto column = std::make_shared<DBColumn>();
    // The table_info fields in order are cid, name, type, notnull, dflt_value and pk.
    column->CID = rs.IdxField(1).IntegerValue();
    column->Name = rs.IdxField(2).StringValue();
    column->Type = rs.IdxField(3).StringValue();
    column->NotNull = rs.IdxField(4).BooleanValue();
    column->DefaultValue = rs.IdxField(5).StringValue();
    column->PrimaryKey = rs.IdxField(6).BooleanValue();
    return column;
  });
}

std::optional<DBIndexList> GetIndexes(const std::shared_ptr<Database>& db, const std::string& name,
                                      const std::string& schema) {
  return Read<DBIndex>(db, Pragma("index_list", name, schema), [&](RecordSet& rs) {
    auto index = std::make_shared<DBIndex>(db);
    // The schema passed in, not one read from the row, is kept so that DBIndex::Columns asks
    // index_info in the same schema; an empty schema stays empty.
    index->Schema = schema;
    index->Seq = rs.IdxField(1).IntegerValue();
    index->Name = rs.IdxField(2).StringValue();
    index->Unique = rs.IdxField(3).BooleanValue();
    return index;
  });
}

std::optional<DBIndexedColumnList> GetIndexedColumns(const std::shared_ptr<Database>& db, const std::string& name,
                                                     const std::string& schema) {
  return Read<DBIndexedColumn>(db, Pragma("index_info", name, schema), [](RecordSet& rs) {
    auto column = std::make_shared<DBIndexedColumn>();
    // The index_info fields in order are seqno, cid and name.
    column->SeqNo = rs.IdxField(1).IntegerValue();
    column->CID = rs.IdxField(2).IntegerValue();
    column->Name = rs.IdxField(3).StringValue();
    return column;
  });
}

bool Rename(const std::shared_ptr<Database>& db, const std::string& oldName, const std::string& newName,
            const std::string& schema) {
  if (!IsSQLite(db)) return false;
  // Only the old name carries the schema, because RENAME TO takes a bare name and the table stays
  // in its schema.
  db->SQLExecute("ALTER TABLE " + StringExtensions::SQLNameWrap(schema, oldName) + " RENAME TO " +
                 StringExtensions::SQLNameWrap(newName));
  return !db->Error();
}

void Vacuum(const std::shared_ptr<Database>& db) {
  if (IsSQLite(db)) db->SQLExecute("VACUUM");
}

std::string ErrorText(const Database& db) {
  if (!db.Error()) return "";
  // Code 1 with the message "no such table: t" gives "1: no such table: t".
  return Numbers::IntegerText(db.ErrorCode()) + ": " + db.ErrorMessage();
}

const char* const SuccessText = "Command completed successfully";

std::string OutcomeText(const std::shared_ptr<Database>& db) {
  Ref<Database> database(db);
  return database->Error() ? ErrorText(*database) : SuccessText;
}

}  // namespace DatabaseExtensions
