// Trevast::DBObject: Save (INSERT or UPDATE from the columns) and GetAll.
#include "store/DBObject.h"

#include "data/DateExtensions.h"
#include "framework/Date.h"
#include "framework/Dialogs.h"
#include "framework/Format.h"
#include "framework/Numbers.h"
#include "framework/RecordSet.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "store/DBConnection.h"
#include "store/DBObjectFactory.h"
#include "store/SqlValue.h"
#include "store/StoreExceptions.h"

namespace Trevast {

namespace {
// The current moment as seconds since 1970, through DateExtensions::ConvertTo1970.
double SecondsSince1970() { return DateExtensions::ConvertTo1970(Date()); }
}  // namespace

std::string DBObject::InsertStatement() const {
  const std::string key = PrimaryKey();
  const std::string stamp = TimeStamp();
  std::string names, values;
  for (int i = 0; i < mColumn.Count(); ++i) {
    std::string name = mColumn.Key(i).StringValue();
    // An integer key is left out so the database assigns it. A string key is written along with
    // the other columns.
    if (TextEquals(name, key) && !mPrimaryKeyIsString) continue;
    const char* sep = names.empty() ? "" : ",";
    names += sep + SqlName(name);
    values += sep;
    // The timestamp column always gets the current time, formatted "#.#####" and quoted, not its
    // stored value. UpdateStatement writes it through Numbers::DoubleText instead.
    values += TextEquals(name, stamp) ? "'" + Format(SecondsSince1970(), "#.#####") + "'" : SqlValue(mColumn.ValueAt(i));
    Thread::YieldPoint();
  }
  return "INSERT INTO " + SqlName(TableName()) + " (" + names + ") VALUES (" + values + ")";
}

std::string DBObject::UpdateStatement() const {
  const std::string key = PrimaryKey();
  const std::string stamp = TimeStamp();
  std::string sets;
  for (int i = 0; i < mColumn.Count(); ++i) {
    std::string name = mColumn.Key(i).StringValue();
    // The key is never SET; it only selects the row in the WHERE clause.
    if (TextEquals(name, key)) continue;
    if (!sets.empty()) sets += ",";
    sets += SqlName(name) + " = ";
    sets += TextEquals(name, stamp) ? "'" + Numbers::DoubleText(SecondsSince1970()) + "'" : SqlValue(mColumn.ValueAt(i));
    Thread::YieldPoint();
  }
  // The key is compared as text, through SqlValue of its string value.
  return "UPDATE " + SqlName(TableName()) + " SET " + sets + " WHERE " + SqlName(key) + " = " +
         SqlValue(Variant(GetColumn(key).StringValue()));
}

bool DBObject::Save() {
  // A record with no changes runs no SQL and reports success.
  if (!mIsDirty) return true;
  const std::string statement = mIsNew ? InsertStatement() : UpdateStatement();
  // On failure the record stays dirty and new, so a later Save tries the same statement again.
  if (!mDatabaseConnection->SQLExecute(statement)) {
    MsgBox("Error saving data to '" + TableName() + "' table: " + mDatabaseConnection->LastErrorMessage() +
           EndOfLine + "Command:" + EndOfLine + statement);
    return false;
  }
  mIsDirty = false;
  if (mIsNew) {
    // A new row's key is taken from LastRowID. The object is then cached under its table name and
    // key text, so Create hands back this same object.
    SetColumn(PrimaryKey(), Variant(mDatabaseConnection->LastRowID()));
    mIsNew = false;
    Cache().Value(CacheKey(TableName(), GetColumn(PrimaryKey()).StringValue()),
                  Variant(std::static_pointer_cast<DBObject>(shared_from_this())));
  }
  return true;
}

DBObject::Records DBObject::GetAll(const std::string& whereClause, const std::string& orderClause) {
  // whereClause and orderClause are pasted in verbatim. For example, the order
  // "LastAccessedTimestamp DESC LIMIT 5" also limits the rows.
  std::string sql = "SELECT " + SqlName(PrimaryKey()) + " FROM " + SqlName(TableName());
  if (!whereClause.empty()) sql += " WHERE " + whereClause;
  if (!orderClause.empty()) sql += " ORDER BY " + orderClause;
  auto rs = mDatabaseConnection->SQLSelect(sql);
  // Unlike Children, a failed select raises instead of answering an empty list.
  if (!rs) throw InvalidSQLException(sql);
  Records records;
  while (!rs->EOF()) {
    records.push_back(
        RequireFactory()->CreateNewInstance(TableName(), rs->IdxField(1).Int64Value(), mDatabaseConnection.shared()));
    rs->MoveNext();
    Thread::YieldPoint();
  }
  return records;
}

}  // namespace Trevast
