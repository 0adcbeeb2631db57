// The object factory: records of a class named at run time, by constructor arity and order.
#include "StoreTesting.h"

#include "framework/Exceptions.h"

namespace {

using namespace StoreTesting;
using Trevast::DBObject;
using Trevast::DBObjectFactory;

// Records that say which constructor made them.
class Probe : public DBObject {
public:
  std::string madeBy;
  int64_t id = 0;
};

// Builds a type registered under fullName with one constructor per listed arity, added in list
// order. Each constructor reads its first argument with Int64Value as the id and labels the
// record, so {3, 2, 1} gives constructors labelled "/3", "/2" and "/1" in that order.
std::shared_ptr<Introspection::TypeInfo> ProbeType(const std::string& fullName, std::vector<int> arities) {
  auto type = std::make_shared<Introspection::TypeInfo>(fullName);
  for (int arity : arities)
    type->Constructor(arity, [fullName, arity](const std::vector<Variant>& a) {
      auto p = std::make_shared<Probe>();
      p->madeBy = fullName + "/" + std::to_string(arity);
      p->id = a[0].Int64Value();
      return p;
    });
  return type;
}

class FactoryTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Row 5 exists so that CreateNewInstance with key 5 can load it. The log is cleared last, so
    // each test sees only the statements it causes itself.
    Execute("INSERT INTO Widget (ID, Name) VALUES (5, 'five')");
    // This is the shared factory that DBObject uses, so the Widget class registered by the test
    // support is already known to it.
    mFactory = DBObject::Factory();
    mLog.Clear();
  }
  std::shared_ptr<DBObjectFactory> mFactory;
};

TEST_F(FactoryTest, IdMinusOneMakesANewRecordOfTheNamedClassOnTheDefaultConnection) {
  // An id of -1 with a null connection must give a new Widget on the default connection. It still
  // carries all four table columns.
  auto record = mFactory->CreateNewInstance("Widget", -1, nullptr);
  auto widget = std::dynamic_pointer_cast<Widget>(record);
  ASSERT_TRUE(widget);
  EXPECT_TRUE(widget->IsNew());
  EXPECT_EQ(widget->DatabaseName(), "store.sqlite");
  EXPECT_EQ(widget->ColumnNames().size(), 4u);
  // An untouched new record is clean, so Save succeeds without sending a statement.
  mLog.Clear();
  EXPECT_TRUE(widget->Save());
  EXPECT_TRUE(mLog.Statements().empty()) << "a new record is clean";
}

TEST_F(FactoryTest, AnyOtherIdLoadsThatRowOrMakesOneHoldingTheKey) {
  // Key 5 has a row, so the record is loaded. Key 6 has none, so it comes back new but already
  // holding 6 in its ID column.
  auto five = mFactory->CreateNewInstance("Widget", 5, mConnection);
  EXPECT_FALSE(five->IsNew());
  EXPECT_EQ(five->GetColumn("Name").StringValue(), "five");

  auto six = mFactory->CreateNewInstance("Widget", 6, mConnection);
  EXPECT_TRUE(six->IsNew());
  EXPECT_EQ(six->GetColumn("ID").Int64Value(), 6);
}

TEST_F(FactoryTest, AnUnknownNameGivesNilWithoutTouchingTheDatabase) {
  // The unknown class name is rejected before any query, which the empty log proves.
  EXPECT_EQ(mFactory->CreateNewInstance("Gadget", 1, mConnection), nullptr);
  EXPECT_TRUE(mLog.Statements().empty());
}

TEST_F(FactoryTest, TheConstructorIsChosenByArityInDeclarationOrder) {
  DBObjectFactory factory;
  // With -1, the first constructor of one or two parameters in declaration order is taken; with
  // any other id, only a two-parameter one is. For {3, 2, 1}, the arity 3 is skipped and the arity
  // 2 wins, even for -1.
  factory.AddClassToMap(ProbeType("One.Thing", {3, 2, 1}));
  // The short name Thing finds the class that was declared as One.Thing.
  auto made = std::dynamic_pointer_cast<Probe>(factory.CreateNewInstance("Thing", -1, nullptr));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->madeBy, "One.Thing/2") << "the first two-parameter constructor wins, even for -1";
  EXPECT_EQ(made->id, -1);

  // With {1, 2}, an id of -1 now stops at the arity 1, while 9 needs the arity 2. Both results
  // come from Two.Thing, which has taken the name Thing over from One.Thing.
  factory.AddClassToMap(ProbeType("Two.Thing", {1, 2}));
  made = std::dynamic_pointer_cast<Probe>(factory.CreateNewInstance("Thing", -1, nullptr));
  EXPECT_EQ(made->madeBy, "Two.Thing/1") << "the later class of the same name replaced the first";
  made = std::dynamic_pointer_cast<Probe>(factory.CreateNewInstance("Thing", 9, nullptr));
  EXPECT_EQ(made->madeBy, "Two.Thing/2");
  EXPECT_EQ(made->id, 9);
}

TEST_F(FactoryTest, AClassWithoutAUsableConstructorRaisesAnEmptyRuntimeException) {
  DBObjectFactory factory;
  factory.AddClassToMap(ProbeType("Three", {3}));
  // Arity 3 alone fits neither rule, so both -1 and a real key must raise a RuntimeException with
  // an empty message.
  for (int64_t id : {int64_t(-1), int64_t(4)}) {
    try {
      factory.CreateNewInstance("Three", id, nullptr);
      ADD_FAILURE() << "nothing raised";
    } catch (const RuntimeException& e) {
      EXPECT_EQ(e.Message, "");
    }
  }
}

TEST_F(FactoryTest, ARecordObjectRegistersItsOwnClass) {
  DBObjectFactory factory;
  // AddClassToMap also accepts a record object and registers that object's class.
  factory.AddClassToMap(*DBObject::New<Widget>());
  EXPECT_TRUE(std::dynamic_pointer_cast<Widget>(factory.CreateNewInstance("Widget", 5, mConnection)));
}

TEST_F(FactoryTest, ConstructorErrorsPassThrough) {
  // Without a default connection, the Widget constructor raises, and CreateNewInstance lets that
  // exception pass out unchanged.
  Trevast::DBConnection::SetDefault(nullptr);
  EXPECT_THROW(mFactory->CreateNewInstance("Widget", -1, nullptr), RuntimeException);
}

}  // namespace
