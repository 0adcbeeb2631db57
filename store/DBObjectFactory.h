// The object store's factory: makes a record of a class named at run time (a table's rows become
// objects of the program's own record classes). Filled once at start-up and held by
// Trevast::DBObject's shared Factory; it never checks that a class is a record class.
#pragma once

#include "framework/Dictionary.h"
#include "framework/TypeRegistry.h"
#include "framework/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Trevast {

class DBConnection;
class DBObject;

class DBObjectFactory : public Object {
public:
  DBObjectFactory() = default;

  // Both forms replace an earlier entry of the same (short) class name.
  void AddClassToMap(const DBObject& record);
  void AddClassToMap(const std::shared_ptr<Introspection::TypeInfo>& type);

  // Id -1 asks for a new, empty row (the class's one-parameter constructor); any other id for the
  // row with that key (its first two-parameter constructor). Nil for a class not in the map.
  // Raises an empty-message RuntimeException when the class offers no usable constructor.
  std::shared_ptr<DBObject> CreateNewInstance(const std::string& name, int64_t id,
                                              const std::shared_ptr<DBConnection>& connection) const;

private:
  Dictionary mClassMap;
};

}  // namespace Trevast
