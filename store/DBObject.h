// Trevast::DBObject, the base of every record class of the object store: one object is one row of
// the table named after its class, keyed by "ID" unless the class declares a "PrimaryKey" attribute.
// Used by the settings database's record classes. Records live on the main thread only; the
// C++ constructor does nothing, the four Constructor forms (through New) do the work.
#pragma once

#include "framework/Dictionary.h"
#include "framework/TypeRegistry.h"
#include "framework/Object.h"
#include "framework/Ref.h"
#include "framework/Variant.h"
#include "framework/XmlNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RecordSet;
class XmlDocument;

namespace Trevast {

class DBConnection;
class DBObjectFactory;

class DBObject : public Object {
public:
  using Connection = std::shared_ptr<DBConnection>;
  using Records = std::vector<std::shared_ptr<DBObject>>;

  DBObject() = default;

  // The type information of a record class: its name and the four constructors in the order the
  // factory relies on (connection), (id, connection), (key, connection), (column, value, connection).
  template <class T>
  static std::shared_ptr<Introspection::TypeInfo> DeclareRecordClass(std::string fullName) {
    auto type = Introspection::Declare<T>(std::move(fullName));
    type->Constructor(1, [](const std::vector<Variant>& a) { return New<T>(a[0].As<DBConnection>()); });
    type->Constructor(2, [](const std::vector<Variant>& a) {
      return New<T>(a[0].Int64Value(), a[1].As<DBConnection>());
    });
    type->Constructor(2, [](const std::vector<Variant>& a) {
      return New<T>(a[0].StringValue(), a[1].As<DBConnection>());
    });
    type->Constructor(3, [](const std::vector<Variant>& a) {
      return New<T>(a[0].StringValue(), a[1].StringValue(), a[2].As<DBConnection>());
    });
    return type;
  }

  // Makes a record of class T and runs one of the four constructors on it. A nil connection means
  // Trevast::DBConnection::Default().
  template <class T>
  static std::shared_ptr<T> New(const Connection& connection = nullptr) {
    auto record = Make<T>();
    record->Constructor(connection);
    return record;
  }
  template <class T>
  static std::shared_ptr<T> New(int64_t id, const Connection& connection = nullptr) {
    auto record = Make<T>();
    record->Constructor(id, connection);
    return record;
  }
  template <class T>
  static std::shared_ptr<T> New(const std::string& key, const Connection& connection = nullptr) {
    auto record = Make<T>();
    record->Constructor(key, connection);
    return record;
  }
  template <class T>
  static std::shared_ptr<T> New(const std::string& column, const std::string& value,
                                const Connection& connection = nullptr) {
    auto record = Make<T>();
    record->Constructor(column, value, connection);
    return record;
  }

  // A record class with a GetTypeInfo declares itself before its first object needs its name.
  template <class T>
  static std::shared_ptr<T> Make() {
    if constexpr (requires { T::GetTypeInfo(); }) T::GetTypeInfo();
    return std::make_shared<T>();
  }

  // A new record: every column of the table, each empty. Raises DatabaseNotConnectedException and
  // TableNotFoundException.
  void Constructor(const Connection& connection);
  // The row with that key, or a new record holding the key (and counting as changed).
  void Constructor(int64_t id, const Connection& connection);
  void Constructor(const std::string& key, const Connection& connection);
  // The first row whose column equals the value, or a new clean record with every column empty.
  void Constructor(const std::string& column, const std::string& value, const Connection& connection);

  // Columns.
  std::vector<std::string> ColumnNames() const;
  Variant GetColumn(const std::string& name) const;  // "" for a missing column
  bool HasColumn(const std::string& name) const;
  // Read form of the lookup: the column, else the related record through name + "ID", else
  // ColumnNotFoundException.
  Variant Lookup(const std::string& name);
  // The related record (Parent); the flag is not used.
  std::shared_ptr<DBObject> Lookup(const std::string& name, bool flag);
  // Assign form of the lookup: the column must exist; a changed value makes the record dirty.
  void Assign(const std::string& name, const Variant& value);
  // Assigns or adds a column.
  void SetColumn(const std::string& name, const Variant& value);

  // record["Name"] reads through Lookup and assigns through Assign.
  class ColumnRef {
  public:
    ColumnRef(DBObject& record, std::string name) : mRecord(record), mName(std::move(name)) {}
    ColumnRef& operator=(const Variant& value) {
      mRecord.Assign(mName, value);
      return *this;
    }
    operator Variant() const { return mRecord.Lookup(mName); }
    Variant Value() const { return mRecord.Lookup(mName); }

  private:
    DBObject& mRecord;
    std::string mName;
  };
  ColumnRef operator[](const std::string& name) { return ColumnRef(*this, name); }

  // Names.
  std::string TableName() const;
  std::string PrimaryKey() const;
  std::string DatabaseName() const;
  bool IsNew() const { return mIsNew; }

  // Saving and queries.
  bool Save();
  Records GetAll(const std::string& whereClause, const std::string& orderClause);

  // Relations and the identity cache.
  std::shared_ptr<DBObject> Parent(const std::string& name);
  Records Children(const std::string& pluralName);
  static std::shared_ptr<DBObject> Create(const std::string& className, int64_t key, const Connection& connection);
  static bool Delete(const std::string& table, const std::string& keyColumn, int32_t key,
                     const Connection& connection);
  static bool Cleanup(const std::string& table);
  std::shared_ptr<DBObject> Duplicate();

  // XML forms. A nil parent appends to the document; a nil document means a new empty one.
  // Serialising an empty list answers nil and makes nothing.
  static XmlNode Serialize(const Records& records, const XmlNode& parent, const XmlDocument* document);
  XmlNode Serialize(const XmlNode& parent, const XmlDocument* document);
  void Deserialize(const XmlNode& container);

  // The shared object factory; nil until the start-up sets it (using it then raises NilObjectException).
  static std::shared_ptr<DBObjectFactory> Factory();
  static void SetFactory(std::shared_ptr<DBObjectFactory> factory);

protected:
  Dictionary mColumn;
  Ref<DBConnection> mDatabaseConnection;
  bool mIsDirty = false;

private:
  void BeginConstructor(const Connection& connection);
  void LoadFromSelect(const std::string& sql, const Variant& key);
  void CopyRow(RecordSet& rs);
  void PopulateDictionary(RecordSet& rs);
  std::string TimeStamp() const;
  std::string AttributeText(const std::string& attribute, const std::string& fallback) const;
  std::string SingularizeName() const;
  std::string InsertStatement() const;
  std::string UpdateStatement() const;
  static std::shared_ptr<DBObjectFactory> RequireFactory();
  static Dictionary& Cache();
  static std::string CacheKey(const std::string& className, const std::string& keyText);

  bool mIsNew = false;
  bool mPrimaryKeyIsString = false;
  mutable std::string mPrimaryKey;
  mutable std::string mTableName;
  mutable std::string mTimeStamp;
};

}  // namespace Trevast
