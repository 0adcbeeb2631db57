// Trevast::DBObject: construction, columns, names and the shared factory and identity cache.
#include "store/DBObject.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/TypeRegistry.h"
#include "framework/Numbers.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "store/DBConnection.h"
#include "store/DBObjectFactory.h"
#include "store/SqlValue.h"
#include "store/StoreExceptions.h"

namespace Trevast {

namespace {
// A function-local static, so the slot exists from its first use whatever the order of static
// initialisation; Factory, SetFactory and RequireFactory all read or replace this one pointer.
std::shared_ptr<DBObjectFactory>& FactorySlot() {
  static std::shared_ptr<DBObjectFactory> factory;
  return factory;
}
}  // namespace

std::shared_ptr<DBObjectFactory> DBObject::Factory() { return FactorySlot(); }
void DBObject::SetFactory(std::shared_ptr<DBObjectFactory> factory) { FactorySlot() = std::move(factory); }

// Takes a copy of the shared pointer, so the factory stays alive for the caller even if SetFactory
// replaces it meanwhile; an unset slot throws NilObjectException instead of answering nil.
std::shared_ptr<DBObjectFactory> DBObject::RequireFactory() {
  auto factory = FactorySlot();
  if (!factory) throw NilObjectException();
  return factory;
}

// One dictionary shared by every record class, built on its first call; its keys come from
// CacheKey.
Dictionary& DBObject::Cache() {
  static Dictionary cache;
  return cache;
}

std::string DBObject::CacheKey(const std::string& className, const std::string& keyText) {
  // "#" never occurs in a class name, so Tab1 with key 1 and Tab with key 11 stay apart.
  return className + "#" + keyText;
}

// Cache() is called first so the shared cache exists before any row is loaded. A nil connection
// falls back to DBConnection::Default(), which may itself still be nil, and columns left from an
// earlier construction are cleared.
void DBObject::BeginConstructor(const Connection& connection) {
  Cache();
  mDatabaseConnection = connection ? connection : DBConnection::Default();
  mColumn.Clear();
}

// Columns are added straight into the dictionary from field 1 of each schema row, not through
// SetColumn, so mIsDirty keeps its false and an untouched new record counts as clean.
void DBObject::Constructor(const Connection& connection) {
  BeginConstructor(connection);
  mIsNew = true;
  if (!mDatabaseConnection || !mDatabaseConnection->Database()) throw DatabaseNotConnectedException(*this);
  auto schema = mDatabaseConnection->Database()->FieldSchema(TableName());
  if (!schema) throw TableNotFoundException(*this);
  while (!schema->EOF()) {
    mColumn.Value(schema->IdxField(1).StringValue(), "");
    schema->MoveNext();
    Thread::YieldPoint();
  }
}

// The key is written as bare integer text: for id 7 the statement ends in "= 7", and
// LoadFromSelect then stores Variant(7) as the key column.
void DBObject::Constructor(int64_t id, const Connection& connection) {
  BeginConstructor(connection);
  LoadFromSelect("SELECT * FROM " + SqlName(TableName()) + " WHERE " + SqlName(PrimaryKey()) + " = " +
                     Numbers::IntegerText(id),
                 Variant(id));
}

// Same as the integer form, but the key is quoted through SqlText.
void DBObject::Constructor(const std::string& key, const Connection& connection) {
  BeginConstructor(connection);
  LoadFromSelect("SELECT * FROM " + SqlName(TableName()) + " WHERE " + SqlName(PrimaryKey()) + " = " + SqlText(key),
                 Variant(key));
}

// On a found row the key column is rewritten through SetColumn with the row's key read as a 64-bit
// integer, so a stored key that is not exactly that integer marks the record dirty. When no row
// matches, no key is set, so the new record stays clean.
void DBObject::Constructor(const std::string& column, const std::string& value, const Connection& connection) {
  BeginConstructor(connection);
  auto rs = mDatabaseConnection->SQLSelect("SELECT * FROM " + SqlName(TableName()) + " WHERE " + SqlName(column) +
                                           " = " + SqlValue(Variant(value)));
  if (rs && !rs->EOF()) {
    CopyRow(*rs);
    mIsDirty = false;
    SetColumn(PrimaryKey(), Variant(rs->Field(PrimaryKey()).Int64Value()));
    return;
  }
  mIsNew = true;
  if (!rs) throw NilObjectException();
  PopulateDictionary(*rs);
}

// A found row copies every field and is marked clean; no row gives each result column an empty
// value, and a nil result throws NilObjectException. SetColumn then writes the key: for a missing
// id 7 the key column goes from "" to 7, so the new record counts as changed.
void DBObject::LoadFromSelect(const std::string& sql, const Variant& key) {
  auto rs = mDatabaseConnection->SQLSelect(sql);
  if (rs && !rs->EOF()) {
    CopyRow(*rs);
    mIsDirty = false;
  } else {
    mIsNew = true;
    if (!rs) throw NilObjectException();
    PopulateDictionary(*rs);
  }
  SetColumn(PrimaryKey(), key);
}

// Fields are numbered from 1. Values go in directly, without Assign, so the dirty flag is left for
// the caller to reset.
void DBObject::CopyRow(RecordSet& rs) {
  int count = rs.FieldCount();
  for (int i = 1; i <= count; ++i) {
    auto field = rs.IdxField(i);
    mColumn.Value(field.Name(), field.Value());
    Thread::YieldPoint();
  }
}

void DBObject::PopulateDictionary(RecordSet& rs) {
  int count = rs.FieldCount();
  for (int i = 1; i <= count; ++i) {
    mColumn.Value(rs.IdxField(i).Name(), "");
    Thread::YieldPoint();
  }
  mIsDirty = false;
}

std::vector<std::string> DBObject::ColumnNames() const {
  std::vector<std::string> names;
  names.reserve(size_t(mColumn.Count()));
  for (int i = 0; i < mColumn.Count(); ++i) names.push_back(mColumn.Key(i).StringValue());
  return names;
}

// Never throws: a missing column reads as "", the same as an empty one.
Variant DBObject::GetColumn(const std::string& name) const { return mColumn.Lookup(name, ""); }

bool DBObject::HasColumn(const std::string& name) const { return mColumn.HasKey(name); }

// For example, "Folder" with no such column but a "FolderID" column answers Parent("Folder")
// wrapped in a Variant.
Variant DBObject::Lookup(const std::string& name) {
  if (mColumn.HasKey(name)) return mColumn.Value(name);
  if (mColumn.HasKey(name + "ID")) return Variant(Parent(name));
  throw ColumnNotFoundException(*this, name);
}

std::shared_ptr<DBObject> DBObject::Lookup(const std::string& name, bool) { return Parent(name); }

void DBObject::Assign(const std::string& name, const Variant& value) {
  if (!mColumn.HasKey(name)) throw ColumnNotFoundException(*this, name);
  // Exact comparison: a change of letter case is a real change and must be saved.
  if (!mColumn.Value(name).EqualsExact(value)) {
    mColumn.Value(name, value);
    mIsDirty = true;
  }
}

// Unlike Assign it never throws. A missing column is compared with the text "<NIL>" and is added
// when the value differs, which sets the dirty flag.
void DBObject::SetColumn(const std::string& name, const Variant& value) {
  if (!mColumn.Lookup(name, "<NIL>").EqualsExact(value)) {
    mColumn.Value(name, value);
    mIsDirty = true;
  }
}

// The registered type's name, fetched on the first call and cached in the mutable member; an
// unregistered type throws NilObjectException.
std::string DBObject::TableName() const {
  if (mTableName.empty()) {
    auto type = Introspection::GetType(*this);
    if (!type) throw NilObjectException();
    mTableName = type->Name();
  }
  return mTableName;
}

// Answers the value of the first class attribute whose name TextEquals the given one, else the
// fallback.
std::string DBObject::AttributeText(const std::string& attribute, const std::string& fallback) const {
  auto type = Introspection::GetType(*this);
  if (!type) throw NilObjectException();
  for (const auto& a : type->GetAttributes())
    if (TextEquals(a.Name, attribute)) return a.Value.StringValue();
  return fallback;
}

// Cached after the first call; a class without the attribute uses "ID".
std::string DBObject::PrimaryKey() const {
  if (mPrimaryKey.empty()) mPrimaryKey = AttributeText("PrimaryKey", "ID");
  return mPrimaryKey;
}

std::string DBObject::TimeStamp() const {
  if (mTimeStamp.empty()) mTimeStamp = AttributeText("TimeStamp", "n/a");
  return mTimeStamp;
}

// Only the file's name, not its path; "" when there is no connection, database or file.
std::string DBObject::DatabaseName() const {
  if (!mDatabaseConnection) return "";
  const auto& database = mDatabaseConnection->Database();
  if (!database || !database->DatabaseFile()) return "";
  return database->DatabaseFile()->Name();
}

}  // namespace Trevast
