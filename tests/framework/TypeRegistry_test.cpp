// The type registry: names, attributes and constructors as a class declares them.
#include "framework/Exceptions.h"
#include "framework/TypeRegistry.h"

#include <gtest/gtest.h>

namespace {

// A base class that is never declared itself, with a field that the one-argument constructor fills
// from its argument.
struct Shape : Object {
  int made = 0;
};
struct Square : Shape {};
struct Undeclared : Object {};

// Registers Square under a dotted name, with two attributes and constructors of zero and one
// parameter. A later call replaces the earlier registration, so each test may call this afresh.
std::shared_ptr<Introspection::TypeInfo> DeclareSquare() {
  auto info = Introspection::Declare<Square>("Geometry.Square");
  info->Attribute("PrimaryKey", "Code").Attribute("TimeStamp", "Changed");
  info->Constructor(0, [](const std::vector<Variant>&) { return std::make_shared<Square>(); });
  info->Constructor(1, [](const std::vector<Variant>& a) {
    auto s = std::make_shared<Square>();
    s->made = a[0].IntegerValue();
    return s;
  });
  return info;
}

// Name keeps what follows the last dot; a name without a dot is kept whole.
TEST(Introspection, NameIsThePartAfterTheLastDot) {
  EXPECT_EQ(Introspection::TypeInfo("Trevast.DBObject").Name(), "DBObject");
  EXPECT_EQ(Introspection::TypeInfo("A.B.Tab").Name(), "Tab");
  EXPECT_EQ(Introspection::TypeInfo("Tab").Name(), "Tab");
}

// Lookup goes by the object's dynamic class and exactly that class. A Square seen through a Shape
// reference is found, but Shape itself, a base of a declared class, is not.
TEST(Introspection, AnObjectFindsTheTypeOfItsOwnClassOnly) {
  auto info = DeclareSquare();
  Square square;
  Shape shape;
  Undeclared other;
  EXPECT_EQ(Introspection::GetType(square), info);
  const Shape& asBase = square;
  EXPECT_EQ(Introspection::GetType(asBase), info);
  EXPECT_EQ(Introspection::GetType(shape), nullptr);
  EXPECT_EQ(Introspection::GetType(other), nullptr);
}

TEST(Introspection, AttributesAndConstructorsKeepDeclarationOrder) {
  auto info = DeclareSquare();
  ASSERT_EQ(info->GetAttributes().size(), 2u);
  EXPECT_EQ(info->GetAttributes()[0].Name, "PrimaryKey");
  EXPECT_EQ(info->GetAttributes()[0].Value.StringValue(), "Code");
  EXPECT_EQ(info->GetAttributes()[1].Name, "TimeStamp");

  const auto& constructors = info->GetConstructors();
  ASSERT_EQ(constructors.size(), 2u);
  EXPECT_EQ(constructors[0].ParameterCount(), 0);
  EXPECT_EQ(constructors[1].ParameterCount(), 1);
  auto made = std::dynamic_pointer_cast<Square>(constructors[1].Invoke({Variant(7)}));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->made, 7);
  EXPECT_EQ(Introspection::GetType(*made), info);
  // With too few arguments the one-parameter constructor throws InvalidArgumentException, which
  // the lambda itself never raises.
  EXPECT_THROW(constructors[1].Invoke({}), InvalidArgumentException);
}

TEST(Introspection, ALaterDeclarationReplacesTheEarlierOne) {
  auto first = DeclareSquare();
  auto second = Introspection::Declare<Square>("Other.Square");
  EXPECT_EQ(Introspection::GetType(Square()), second);
  EXPECT_NE(first, second);
  // Declares Square once more as DeclareSquare does, so the registry is not left holding the other
  // name.
  DeclareSquare();
}

}  // namespace
