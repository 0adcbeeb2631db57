// The settings database's record classes: DatabaseInfo (one row per file ever opened), Tab (the
// tabs open in a file's window when it last closed) and SqlHistory (registered, never used).
// Each maps to the table of its own name with key "ID"; they add nothing to Trevast::DBObject
// except Tab::DeleteAll and DeleteRows.
#pragma once

#include "framework/TypeRegistry.h"
#include "store/DBObject.h"

#include <cstdint>
#include <memory>

class DatabaseInfo : public Trevast::DBObject {
public:
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo();
};

class Tab : public Trevast::DBObject {
public:
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo();
  // Deletes the tab rows of one file on the default connection's database and commits. False for
  // an id of 0 or less (nothing sent) and when the delete fails.
  static bool DeleteAll(int32_t databaseID);
  // The same delete left in whatever transaction is open, uncommitted.
  static bool DeleteRows(int32_t databaseID);
};

class SqlHistory : public Trevast::DBObject {
public:
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo();
};
