/*
 * Maps a class name to its type information and builds records from it. AddClassToMap fills the
 * dictionary, and CreateNewInstance looks the name up and calls a constructor chosen by its
 * parameter count and the id.
 */
#include "store/DBObjectFactory.h"

#include "framework/Exceptions.h"
#include "store/DBConnection.h"
#include "store/DBObject.h"

namespace Trevast {

void DBObjectFactory::AddClassToMap(const DBObject& record) {
  AddClassToMap(Introspection::GetType(record));
}

void DBObjectFactory::AddClassToMap(const std::shared_ptr<Introspection::TypeInfo>& type) {
  if (!type) throw NilObjectException();
  mClassMap.Value(type->Name(), type);
}

std::shared_ptr<DBObject> DBObjectFactory::CreateNewInstance(const std::string& name, int64_t id,
                                                             const std::shared_ptr<DBConnection>& connection) const {
  // A name that is not in the map looks up an empty Variant, so the cast gives nil and nil is
  // answered.
  auto type = mClassMap.Lookup(name, Variant()).As<Introspection::TypeInfo>();
  if (!type) return nullptr;
  Variant conn(connection);
  // Constructors are tried in the order GetConstructors lists them, and the first that fits wins.
  // For id -1, a two-parameter constructor listed before the one-parameter one is called with id
  // -1.
  for (const auto& constructor : type->GetConstructors()) {
    if (constructor.ParameterCount() == 1 && id == -1)
      return std::dynamic_pointer_cast<DBObject>(constructor.Invoke({conn}));
    if (constructor.ParameterCount() == 2)
      return std::dynamic_pointer_cast<DBObject>(constructor.Invoke({Variant(id), conn}));
  }
  throw RuntimeException("");
}

}  // namespace Trevast
