// The framework's run-time type information, as a small explicit registry: a class declares its
// name, its attributes and its constructors (in declaration order, with parameter counts and a call
// that makes an object of exactly that class). Used by the object store to map classes to tables
// and by its factory to make records by class name. It never guesses: an undeclared class has no type.
#pragma once

#include "framework/Object.h"
#include "framework/Variant.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Introspection {

struct AttributeInfo {
  std::string Name;
  Variant Value;
};

class ConstructorInfo {
public:
  using Call = std::function<std::shared_ptr<Object>(const std::vector<Variant>& arguments)>;
  ConstructorInfo(int parameterCount, Call call) : mParameterCount(parameterCount), mCall(std::move(call)) {}

  int ParameterCount() const { return mParameterCount; }
  // Raises InvalidArgumentException when the number of arguments does not match.
  std::shared_ptr<Object> Invoke(const std::vector<Variant>& arguments) const;

private:
  int mParameterCount;
  Call mCall;
};

class TypeInfo : public Object {
public:
  explicit TypeInfo(std::string fullName) : mFullName(std::move(fullName)) {}

  const std::string& FullName() const { return mFullName; }
  // The class name after the last "." of the full name.
  std::string Name() const;
  const std::vector<AttributeInfo>& GetAttributes() const { return mAttributes; }
  const std::vector<ConstructorInfo>& GetConstructors() const { return mConstructors; }

  // Declaration, in the class's own order.
  TypeInfo& Attribute(std::string name, Variant value);
  TypeInfo& Constructor(int parameterCount, ConstructorInfo::Call call);

private:
  std::string mFullName;
  std::vector<AttributeInfo> mAttributes;
  std::vector<ConstructorInfo> mConstructors;
};

// Binds the type information to the C++ class, so GetType of its objects finds it. A later
// declaration for the same class replaces the earlier one.
void Register(std::type_index type, const std::shared_ptr<TypeInfo>& info);

template <class T>
std::shared_ptr<TypeInfo> Declare(std::string fullName) {
  auto info = std::make_shared<TypeInfo>(std::move(fullName));
  Register(std::type_index(typeid(T)), info);
  return info;
}

// The type information of the object's own (most derived) class; nil when it was never declared.
std::shared_ptr<TypeInfo> GetType(const Object& object);

}  // namespace Introspection
