/*
 * Answers whether a row may be edited now, given its connection's emptiness.
 */
#include "screens/DBProperty.h"

#include "data/SQLiteDatabaseExtensions.h"

bool DBProperty::EditableNow() const {
  if (!Editable) return false;
  if (!ReqEmptyDB) return true;
  return mSqliteDB && SQLiteDatabaseExtensions::IsEmpty(mSqliteDB);
}
