/*
 * Keeps one process-wide map from a C++ class's type_index to its TypeInfo. Register fills the
 * map, and GetType reads it using the object's dynamic type. TypeInfo splits the short name from
 * the full name, and ConstructorInfo checks the argument count before it makes an object.
 */
#include "framework/TypeRegistry.h"

#include "framework/Exceptions.h"

#include <unordered_map>

namespace Introspection {

namespace {
// A function-local static, so the map is created on first use, even when Register runs from
// another file's static initializer.
std::unordered_map<std::type_index, std::shared_ptr<TypeInfo>>& Registry() {
  static std::unordered_map<std::type_index, std::shared_ptr<TypeInfo>> registry;
  return registry;
}
}  // namespace

std::shared_ptr<Object> ConstructorInfo::Invoke(const std::vector<Variant>& arguments) const {
  if (static_cast<int>(arguments.size()) != mParameterCount)
    throw InvalidArgumentException("Constructor expects " + std::to_string(mParameterCount) + " arguments.");
  return mCall(arguments);
}

// For example, "a.b.Rec" gives "Rec", and a full name without a dot is returned whole.
std::string TypeInfo::Name() const {
  auto dot = mFullName.rfind('.');
  return dot == std::string::npos ? mFullName : mFullName.substr(dot + 1);
}

TypeInfo& TypeInfo::Attribute(std::string name, Variant value) {
  mAttributes.push_back({std::move(name), std::move(value)});
  return *this;
}

TypeInfo& TypeInfo::Constructor(int parameterCount, ConstructorInfo::Call call) {
  mConstructors.emplace_back(parameterCount, std::move(call));
  return *this;
}

void Register(std::type_index type, const std::shared_ptr<TypeInfo>& info) { Registry()[type] = info; }

std::shared_ptr<TypeInfo> GetType(const Object& object) {
  auto& registry = Registry();
  auto it = registry.find(std::type_index(typeid(object)));
  return it == registry.end() ? nullptr : it->second;
}

}  // namespace Introspection
