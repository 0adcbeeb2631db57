// Records: the four constructors, column access, names, and the store's exceptions.
#include "StoreTesting.h"

#include "framework/Exceptions.h"
#include "store/DBObject.h"

namespace {

using namespace StoreTesting;
using Trevast::DBObject;

// Keyed by a text column, with a time-stamp column.
class Label : public DBObject {
public:
  // Declared as Tests.Label, the class reads the table Label, as the SELECT in
  // ATextKeyWithAQuoteIsFound shows. Its key is the text column Code.
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo() {
    static const auto type = [] {
      auto t = DeclareRecordClass<Label>("Tests.Label");
      t->Attribute("PrimaryKey", "Code").Attribute("TimeStamp", "Changed");
      return t;
    }();
    return type;
  }
};

// No table of this name exists.
class Missing : public DBObject {
public:
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo() {
    static const auto type = DeclareRecordClass<Missing>("Missing");
    return type;
  }
};

class Owner : public DBObject {
public:
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo() {
    static const auto type = DeclareRecordClass<Owner>("Owner");
    return type;
  }
};

// Returns the message of a RuntimeException raised by f, or "(nothing raised)". Exceptions of
// other types pass out of the helper.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeException& e) {
    return e.Message;
  }
  return "(nothing raised)";
}

class DBObjectTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Widget 7 has owner 2 and widget 8 has none. Both have Size 3, so a lookup by Size finds 7
    // first.
    Execute("INSERT INTO Widget (ID, Name, Size, OwnerID) VALUES (7, 'Gear', 3, 2)");
    Execute("INSERT INTO Widget (ID, Name, Size) VALUES (8, 'Bolt', 3)");
    mLog.Clear();
  }
};

TEST_F(DBObjectTest, ANewRecordHasEveryColumnEmptyAndWritesNothingUntilAssigned) {
  // The column names come from the table in table order, and each starts as empty text.
  auto w = DBObject::New<Widget>();
  EXPECT_EQ(w->ColumnNames(), (std::vector<std::string>{"ID", "Name", "Size", "OwnerID"}));
  for (const auto& name : w->ColumnNames()) EXPECT_TRUE(w->GetColumn(name).EqualsExact(Variant(""))) << name;
  EXPECT_TRUE(w->IsNew());
  mLog.Clear();
  // Nothing has been assigned, so Save sends no statement.
  EXPECT_TRUE(w->Save());
  EXPECT_TRUE(mLog.Statements().empty());
  EXPECT_EQ(w->TableName(), "Widget");
  EXPECT_EQ(w->PrimaryKey(), "ID");
  EXPECT_EQ(w->DatabaseName(), "store.sqlite");
}

TEST_F(DBObjectTest, ReadingAMissingColumnGivesEmptyTextAndAddsNothing) {
  auto w = DBObject::New<Widget>();
  // A missing column reads as empty text and is not added to the record, which keeps 4 columns.
  EXPECT_TRUE(w->GetColumn("Colour").EqualsExact(Variant("")));
  EXPECT_FALSE(w->HasColumn("Colour"));
  EXPECT_EQ(w->ColumnNames().size(), 4u);
}

TEST_F(DBObjectTest, OnlyAChangedValueMakesTheRecordDirty) {
  auto w = DBObject::New<Widget>(int64_t(7));
  mLog.Clear();
  (*w)["Name"] = "Gear";
  (*w)["Size"] = int64_t(3);
  EXPECT_TRUE(w->Save());
  EXPECT_TRUE(mLog.Statements().empty()) << "an equal value is no change";

  (*w)["Name"] = "GEAR";  // a change of letter case is a real change
  EXPECT_TRUE(w->Save());
  ASSERT_EQ(mLog.Statements().size(), 1u);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Widget WHERE Name = 'GEAR'"), 1);
}

TEST_F(DBObjectTest, SetColumnAddsAMissingColumnUnlessGivenTheNilMarker) {
  auto w = DBObject::New<Widget>(int64_t(7));
  // The "<NIL>" marker leaves the column out. Any other value adds the column and makes the record
  // dirty.
  w->SetColumn("Extra", "<NIL>");
  EXPECT_FALSE(w->HasColumn("Extra"));
  w->SetColumn("Extra", "x");
  EXPECT_TRUE(w->HasColumn("Extra"));
  EXPECT_EQ(w->GetColumn("Extra").StringValue(), "x");
  EXPECT_FALSE(w->Save()) << "the table has no column Extra, so the dirty record fails to save";
}

TEST_F(DBObjectTest, LoadingByIdCopiesTheRowAndStaysClean) {
  auto w = DBObject::New<Widget>(int64_t(7));
  // Loading by an integer key runs one SELECT * with the key unquoted, and the record stays clean.
  EXPECT_EQ(mLog.Statements(), (std::vector<std::string>{"SELECT * FROM [Widget] WHERE [ID] = 7"}));
  EXPECT_FALSE(w->IsNew());
  EXPECT_EQ(w->GetColumn("Name").StringValue(), "Gear");
  EXPECT_EQ(w->GetColumn("Size").Int64Value(), 3);
  EXPECT_EQ(w->GetColumn("ID").Int64Value(), 7);
  mLog.Clear();
  EXPECT_TRUE(w->Save());
  EXPECT_TRUE(mLog.Statements().empty());
}

TEST_F(DBObjectTest, AnIdThatNoRowHasGivesADirtyNewRecordThatInsertsUnderAFreshKey) {
  // No row has key 500, so the record is new and dirty and holds 500. Save inserts it, and the
  // database gives it key 9, the next after 8.
  auto w = DBObject::New<Widget>(int64_t(500));
  EXPECT_TRUE(w->IsNew());
  EXPECT_EQ(w->GetColumn("ID").Int64Value(), 500);
  EXPECT_TRUE(w->GetColumn("Name").EqualsExact(Variant("")));
  EXPECT_TRUE(w->Save());
  EXPECT_EQ(w->GetColumn("ID").Int64Value(), 9) << "the key comes from the database, not the asked-for id";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Widget WHERE ID = 500"), 0);
}

TEST_F(DBObjectTest, ATextKeyWithAQuoteIsFound) {
  Execute("CREATE TABLE Label (Code TEXT PRIMARY KEY, Caption TEXT, Changed TEXT)");
  Execute("INSERT INTO Label VALUES ('x''y', 'Quoted', '')");
  mLog.Clear();
  // A text key is quoted with its inner quote doubled, and the PrimaryKey attribute makes Code the
  // key.
  auto label = DBObject::New<Label>(std::string("x'y"));
  EXPECT_EQ(mLog.Statements(), (std::vector<std::string>{"SELECT * FROM [Label] WHERE [Code] = 'x''y'"}));
  EXPECT_FALSE(label->IsNew());
  EXPECT_EQ(label->GetColumn("Caption").StringValue(), "Quoted");
  EXPECT_EQ(label->PrimaryKey(), "Code");
}

TEST_F(DBObjectTest, LoadingByAColumnValueTakesTheFirstRowOrGivesACleanEmptyRecord) {
  // The value is quoted even though Size is numeric, and the first matching row, 7, is taken.
  auto found = DBObject::New<Widget>("Size", "3");
  EXPECT_EQ(mLog.Statements(), (std::vector<std::string>{"SELECT * FROM [Widget] WHERE [Size] = '3'"}));
  EXPECT_FALSE(found->IsNew());
  EXPECT_EQ(found->GetColumn("ID").Int64Value(), 7);

  mLog.Clear();
  // With no matching row, the record is new, clean and empty, and it still has the table's 4
  // columns.
  auto none = DBObject::New<Widget>("Name", "It's");
  EXPECT_EQ(mLog.Statements(), (std::vector<std::string>{"SELECT * FROM [Widget] WHERE [Name] = 'It''s'"}));
  EXPECT_TRUE(none->IsNew());
  EXPECT_EQ(none->ColumnNames().size(), 4u);
  EXPECT_TRUE(none->GetColumn("Name").EqualsExact(Variant("")));
  mLog.Clear();
  EXPECT_TRUE(none->Save());
  EXPECT_TRUE(mLog.Statements().empty()) << "clean until a column is assigned";
  (*none)["Name"] = "It's";
  EXPECT_TRUE(none->Save());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Widget WHERE Name = 'It''s'"), 1);
}

TEST_F(DBObjectTest, ALoadingConstructorWhoseQueryFailsRaisesNilObject) {
  // A missing table and an unknown filter column both make the loading query fail, which raises
  // NilObjectException.
  EXPECT_THROW(DBObject::New<Missing>(int64_t(1)), NilObjectException);
  EXPECT_THROW(DBObject::New<Widget>("NoSuchColumn", "x"), NilObjectException);
}

TEST_F(DBObjectTest, TheLookupFollowsARelationColumnThroughTheFactory) {
  auto w = DBObject::New<Widget>(int64_t(7));
  EXPECT_EQ((*w)["Name"].Value().StringValue(), "Gear");
  // Lookup follows OwnerID (2), but while the factory does not know Owner the result is null.
  EXPECT_TRUE(w->Lookup("Owner").IsNull()) << "the factory knows no class Owner";

  Execute("CREATE TABLE Owner (ID INTEGER PRIMARY KEY, Name TEXT)");
  Execute("INSERT INTO Owner VALUES (2, 'Ann')");
  DBObject::Factory()->AddClassToMap(Owner::GetTypeInfo());
  auto owner = w->Lookup("Owner").As<Owner>();
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->GetColumn("Name").StringValue(), "Ann");
  // The form with true gives back the record itself, so ->GetColumn applies to it directly.
  EXPECT_EQ(w->Lookup("Owner", true)->GetColumn("Name").StringValue(), "Ann");

  // With no factory, the same lookup raises NilObjectException.
  DBObject::SetFactory(nullptr);
  EXPECT_THROW(w->Lookup("Owner"), NilObjectException);
}

TEST_F(DBObjectTest, ExceptionMessagesNameTheTableTheColumnAndTheFile) {
  auto w = DBObject::New<Widget>(int64_t(7));
  EXPECT_EQ(MessageOf([&] { w->Lookup("Colour"); }), "There is no column named 'Colour' on table 'Widget'.");
  // Assigning through [] to an unknown column raises the same message as Lookup, with the quote
  // left as it is.
  EXPECT_EQ(MessageOf([&] { (*w)["It's"] = 1; }), "There is no column named 'It's' on table 'Widget'.");
  EXPECT_EQ(MessageOf([&] { DBObject::New<Missing>(); }),
            "There is no table named 'Missing' in database 'store.sqlite'.");

  // Both SQL errors give the same generic text, not the database's own message.
  std::string first = MessageOf([&] { w->GetAll("NoSuchColumn = 1", ""); });
  std::string second = MessageOf([&] { w->GetAll("", "Nothing"); });
  EXPECT_EQ(first, "The database could not process the submitted SQL.");
  EXPECT_EQ(first, second);
}

TEST_F(DBObjectTest, ARecordWithoutAUsableConnectionCannotBeMade) {
  // With no default connection, making a Widget fails with this message. A connection that was
  // never connected gives the same message.
  Trevast::DBConnection::SetDefault(nullptr);
  EXPECT_EQ(MessageOf([] { DBObject::New<Widget>(); }), "Table 'Widget' does not have a DBConnection.");
  auto unconnected = std::make_shared<Trevast::DBConnection>();
  EXPECT_EQ(MessageOf([&] { DBObject::New<Widget>(unconnected); }), "Table 'Widget' does not have a DBConnection.");
  // The loading constructor reports the same lack of a connection as NilObjectException.
  EXPECT_THROW(DBObject::New<Widget>(int64_t(7)), NilObjectException);
}

TEST_F(DBObjectTest, AMissingTableOnADatabaseWithoutAFileNamesNoFile) {
  auto noFile = std::make_shared<Trevast::DBConnection>();
  noFile->SingleDatabase = false;
  // Connecting without a file fails, yet Database() is set, and the missing-table message then
  // names the database as ''.
  EXPECT_FALSE(noFile->Connect(std::shared_ptr<FolderItem>(), ""));
  ASSERT_TRUE(noFile->Database());
  EXPECT_EQ(MessageOf([&] { DBObject::New<Widget>(noFile); }), "There is no table named 'Widget' in database ''.");
}

}  // namespace
