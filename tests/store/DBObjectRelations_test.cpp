// Relations between records, the identity cache, deleting, purging and duplicating.
#include "StoreTesting.h"

#include "framework/Exceptions.h"

namespace {

using namespace StoreTesting;
using Trevast::DBObject;

// Widget1 and Widget share their name's start with Widget: their cache keys must not collide.
class Widget1 : public DBObject {
public:
  // The function-local static declares the type once, so every call returns the same TypeInfo.
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo() {
    static const auto type = DeclareRecordClass<Widget1>("Widget1");
    return type;
  }
};

// The Part table links each row to a widget through WidgetID and marks removed rows in its deleted
// column.
class Part : public DBObject {
public:
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo() {
    static const auto type = DeclareRecordClass<Part>("Part");
    return type;
  }
};

class RelationsTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    Execute("CREATE TABLE Widget1 (ID INTEGER PRIMARY KEY, Name TEXT)");
    Execute("CREATE TABLE Part (ID INTEGER PRIMARY KEY, WidgetID INTEGER, Name TEXT, deleted INTEGER)");
    // Widget 13 is the highest key, so the next inserted widget gets 14.
    Execute("INSERT INTO Widget (ID, Name, Size) VALUES (11, 'eleven', 1), (12, 'twelve', 2), (13, 'thirteen', 3)");
    Execute("INSERT INTO Widget1 (ID, Name) VALUES (1, 'one')");
    // Parts 1 and 2 point at widget 12, and part 3 points at widget 7, which has no row. Parts 2
    // and 3 are marked deleted.
    Execute("INSERT INTO Part (ID, WidgetID, Name, deleted) VALUES (1, 12, 'a', 0), (2, 12, 'b', 1), (3, 7, 'c', 1)");
    // Both classes are registered on the shared factory so that Create, Parent and Children can
    // build records of them.
    DBObject::Factory()->AddClassToMap(Widget1::GetTypeInfo());
    DBObject::Factory()->AddClassToMap(Part::GetTypeInfo());
    mLog.Clear();
  }
};

TEST_F(RelationsTest, CreateHandsOutOneObjectPerClassAndKey) {
  // The first Create loads the row and caches the record under its class and key. The second call
  // returns the same pointer even though it is given an explicit connection.
  auto first = DBObject::Create("Widget", 12, nullptr);
  ASSERT_TRUE(first);
  mLog.Clear();
  EXPECT_EQ(DBObject::Create("Widget", 12, mConnection), first);
  EXPECT_TRUE(mLog.Statements().empty()) << "the second call runs no query";
}

TEST_F(RelationsTest, CacheKeysOfClassesEndingInDigitsDoNotCollide) {
  // Widget 11 is created first, so a cache key that simply joined the name and the number would
  // make the Widget1 lookup below return this Widget.
  auto widget11 = DBObject::Create("Widget", 11, nullptr);
  auto widget1Key1 = DBObject::Create("Widget1", 1, nullptr);
  ASSERT_TRUE(std::dynamic_pointer_cast<Widget>(widget11));
  ASSERT_TRUE(std::dynamic_pointer_cast<Widget1>(widget1Key1));
  EXPECT_EQ(widget11->GetColumn("Name").StringValue(), "eleven");
  EXPECT_EQ(widget1Key1->GetColumn("Name").StringValue(), "one");
}

TEST_F(RelationsTest, AClassTheFactoryDidNotKnowIsFoundOnceItIsAdded) {
  // The class is local to the test, and its type is not on the factory until it is added below.
  class Late : public DBObject {
  public:
    static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo() {
      static const auto type = DeclareRecordClass<Late>("Late");
      return type;
    }
  };
  Execute("CREATE TABLE Late (ID INTEGER PRIMARY KEY, Name TEXT)");
  // The table already exists, but an unregistered class still gives nullptr.
  EXPECT_EQ(DBObject::Create("Late", 4, nullptr), nullptr);
  DBObject::Factory()->AddClassToMap(Late::GetTypeInfo());
  EXPECT_TRUE(std::dynamic_pointer_cast<Late>(DBObject::Create("Late", 4, nullptr)));
}

TEST_F(RelationsTest, DeleteRemovesOneRowAndReportsAFailedStatement) {
  // Keys 0 and -1 are refused before any statement is built.
  EXPECT_FALSE(DBObject::Delete("Widget", "ID", 0, nullptr));
  EXPECT_FALSE(DBObject::Delete("Widget", "ID", -1, nullptr));
  EXPECT_TRUE(mLog.Statements().empty());

  EXPECT_TRUE(DBObject::Delete("Widget", "ID", 13, nullptr));
  EXPECT_EQ(mLog.Statements(), (std::vector<std::string>{"DELETE FROM [Widget] WHERE [ID] = 13"}));
  // A second connection no longer sees the row, so the delete was committed rather than left in an
  // open transaction.
  EXPECT_EQ(Count(SecondConnection(), "SELECT COUNT(*) FROM Widget WHERE ID = 13"), 0) << "committed";

  // For a missing table, Delete returns false and shows one dialog with the database error and the
  // failing command.
  EXPECT_FALSE(DBObject::Delete("Gone", "ID", 1, mConnection));
  ASSERT_EQ(mDialogs.Messages().size(), 1u);
  EXPECT_EQ(mDialogs.Messages()[0],
            "Error deleting from 'Gone' table: no such table: Gone\nCommand:\nDELETE FROM [Gone] WHERE [ID] = 1");
}

TEST_F(RelationsTest, CleanupPurgesRowsMarkedDeleted) {
  // Parts 2 and 3 have deleted set and are purged, which leaves only part 1.
  EXPECT_TRUE(DBObject::Cleanup("Part"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Part"), 1);
  // Widget has no deleted column, so Cleanup fails without showing any dialog.
  EXPECT_FALSE(DBObject::Cleanup("Widget")) << "no deleted column";
  EXPECT_TRUE(mDialogs.Messages().empty());
}

TEST_F(RelationsTest, ParentFollowsTheRelationColumn) {
  auto part = DBObject::New<Part>(int64_t(1));
  // Parent follows the WidgetID value 12 and returns widget 12.
  auto widget = part->Parent("Widget");
  ASSERT_TRUE(widget);
  EXPECT_EQ(widget->GetColumn("Name").StringValue(), "twelve");

  // A fresh Part has an empty WidgetID, so the parent comes back as a new record holding key 0
  // instead of nil.
  auto loose = DBObject::New<Part>();
  auto none = loose->Parent("Widget");
  ASSERT_TRUE(none) << "an empty relation asks for key 0";
  EXPECT_TRUE(none->IsNew());
  EXPECT_EQ(none->GetColumn("ID").Int64Value(), 0);

  try {
    // Part has no relation column for Owner, and the message names the class as it was asked for.
    part->Parent("Owner");
    ADD_FAILURE();
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.Message, "There is no column named 'Owner' on table 'Part'.");
  }
}

TEST_F(RelationsTest, ChildrenListsTheRowsThatPointBackWithoutAnyMessage) {
  auto widget = DBObject::New<Widget>(int64_t(12));
  mLog.Clear();
  // Children selects the IDs of the Part rows whose WidgetID is 12, then builds each record
  // through the factory.
  auto parts = widget->Children("Parts");
  EXPECT_NE(std::find(mLog.Statements().begin(), mLog.Statements().end(),
                      "SELECT [ID] FROM [Part] WHERE [WidgetID] = 12"),
            mLog.Statements().end());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<Part>(parts[0]));
  // The second child is part 2, which is marked deleted, so Children does not filter out deleted
  // rows.
  EXPECT_EQ(parts[1]->GetColumn("Name").StringValue(), "b");
  EXPECT_TRUE(mDialogs.Messages().empty());

  // A record without a key has no children, and the result is an empty list.
  EXPECT_TRUE(DBObject::New<Widget>()->Children("Parts").empty()) << "a record without a key has no children";
  // Gadgets is not a known class, so Children raises NilObjectException.
  EXPECT_THROW(widget->Children("Gadgets"), NilObjectException);
}

TEST_F(RelationsTest, DuplicateCopiesEveryColumnButTheKey) {
  auto source = DBObject::New<Widget>(int64_t(12));
  // The copy is a new record of the same class, with empty text as its ID and every other column
  // copied. The source keeps its key 12.
  auto copy = source->Duplicate();
  ASSERT_TRUE(std::dynamic_pointer_cast<Widget>(copy));
  EXPECT_TRUE(copy->IsNew());
  EXPECT_TRUE(copy->GetColumn("ID").EqualsExact(Variant("")));
  EXPECT_EQ(copy->GetColumn("Name").StringValue(), "twelve");
  EXPECT_EQ(source->GetColumn("ID").Int64Value(), 12);
  ASSERT_TRUE(copy->Save());
  // The copy's save inserts a row and receives the next free key, 14, so two rows named twelve now
  // exist.
  EXPECT_EQ(copy->GetColumn("ID").Int64Value(), 14);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Widget WHERE Name = 'twelve'"), 2);
}

}  // namespace
