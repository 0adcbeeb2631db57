// Saving records as INSERT and UPDATE statements, and listing a table with GetAll.
#include "StoreTesting.h"

#include "framework/Date.h"
#include "framework/Exceptions.h"
#include "framework/Strings.h"
#include "prefs/BundleResources.h"
#include "store/SettingsRecords.h"

#include <regex>

namespace {

using namespace StoreTesting;
using Trevast::DBObject;

// Names a time-stamp column, which Save fills with the current time.
class Stamped : public DBObject {
public:
  // The lambda runs once, when the static is first set up, so the TimeStamp attribute is attached
  // a single time.
  static std::shared_ptr<Introspection::TypeInfo> GetTypeInfo() {
    static const auto type = [] {
      auto t = DeclareRecordClass<Stamped>("Stamped");
      t->Attribute("TimeStamp", "Changed");
      return t;
    }();
    return type;
  }
};

class SaveTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The script is run one statement at a time. Pieces that are blank after trimming, such as the
    // text after the last ";", are skipped.
    for (const auto& piece : Split(VaultrySQL(), ";"))
      if (!Trim(piece).empty()) Execute(piece);
    // Tab is registered so that Create and GetAll can build Tab records.
    DBObject::Factory()->AddClassToMap(Tab::GetTypeInfo());
    mLog.Clear();
  }
};

TEST_F(SaveTest, ANewTabIsInsertedThenUpdatedWithTheSystemsExactStatements) {
  auto tab = DBObject::New<Tab>();
  // New may query the table, so the log is cleared before the statements under test.
  mLog.Clear();
  (*tab)["DatabaseID"] = int32_t(1234567);
  (*tab)["TabName"] = "O'Brien's";
  (*tab)["TabType"] = "Table";
  ASSERT_TRUE(tab->Save());
  // An INSERT lists every non-key column, and the unassigned Selected is written as ''. Integers
  // go in bare, and each quote inside text is doubled.
  EXPECT_EQ(mLog.Statements(), (std::vector<std::string>{
                                   "INSERT INTO [Tab] ([DatabaseID],[TabName],[TabType],[Selected]) VALUES "
                                   "(1234567,'O''Brien''s','Table','')"}));
  EXPECT_FALSE(tab->IsNew());
  // The key comes from the database: 1, for the first row of an empty table.
  EXPECT_EQ(tab->GetColumn("ID").Int64Value(), 1);

  // The new key counts as a change, so a second save rewrites every column by that key.
  mLog.Clear();
  ASSERT_TRUE(tab->Save());
  EXPECT_EQ(mLog.Statements(),
            (std::vector<std::string>{"UPDATE [Tab] SET [DatabaseID] = 1234567,[TabName] = 'O''Brien''s',"
                                      "[TabType] = 'Table',[Selected] = '' WHERE [ID] = '1'"}));

  // A second connection reads back the committed values, with each quote stored once.
  auto second = SecondConnection();
  auto rs = second->SQLSelect("SELECT DatabaseID, TabName FROM Tab");
  ASSERT_TRUE(rs && !rs->EOF());
  EXPECT_EQ(rs->IdxField(1).Int64Value(), 1234567);
  EXPECT_EQ(rs->IdxField(2).StringValue(), "O'Brien's");
}

TEST_F(SaveTest, AnInsertedRecordIsWhatTheIdentityCacheHandsOut) {
  auto tab = DBObject::New<Tab>();
  (*tab)["TabName"] = "Cached";
  ASSERT_TRUE(tab->Save());
  int64_t id = tab->GetColumn("ID").Int64Value();
  mLog.Clear();
  // After the insert, the identity cache returns this same object for the new key, and no query is
  // run.
  EXPECT_EQ(DBObject::Create("Tab", id, nullptr), tab);
  EXPECT_TRUE(mLog.Statements().empty());
}

TEST_F(SaveTest, ValuesBecomeTheirLiteralsAndTextReachesTheTableUnchanged) {
  auto w = DBObject::New<Widget>();
  (*w)["Name"] = "0.0e+5 It's";
  (*w)["Size"] = true;
  (*w)["OwnerID"] = Variant();
  ASSERT_TRUE(w->Save());
  // Text that looks like a number stays quoted, true is written as 1, and an empty Variant is
  // written as ''.
  EXPECT_EQ(mLog.Statements().back(), "INSERT INTO [Widget] ([Name],[Size],[OwnerID]) VALUES ('0.0e+5 It''s',1,'')");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Widget WHERE Name = '0.0e+5 It''s' AND Size = 1"), 1);
}

TEST_F(SaveTest, AFailedSaveIsShownWithItsStatementAndCanBeTriedAgain) {
  auto w = DBObject::New<Widget>();
  (*w)["Name"] = std::make_shared<Date>(2021, 3, 4);  // a date has no literal: the statement has a gap
  // The failure shows one dialog that joins the connection's error message and the full statement.
  // The record stays new, so the next Save tries an INSERT again.
  EXPECT_FALSE(w->Save());
  const std::string statement = "INSERT INTO [Widget] ([Name],[Size],[OwnerID]) VALUES (,'','')";
  ASSERT_EQ(mDialogs.Messages().size(), 1u);
  EXPECT_EQ(mDialogs.Messages()[0], "Error saving data to 'Widget' table: " + mConnection->LastErrorMessage() +
                                        "\nCommand:\n" + statement);
  EXPECT_NE(mConnection->LastErrorMessage(), "");
  EXPECT_TRUE(w->IsNew());

  (*w)["Name"] = "Later";
  // Once Name holds a value that has a literal, the retry inserts the one row.
  EXPECT_TRUE(w->Save());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Widget"), 1);
}

TEST_F(SaveTest, TheTimeStampColumnGetsTheCurrentSecondsSince1970) {
  // Stamped's table is not in the script, so the test creates it here.
  Execute("CREATE TABLE Stamped (ID INTEGER PRIMARY KEY, Name TEXT, Changed TEXT)");
  auto s = DBObject::New<Stamped>();
  (*s)["Name"] = "a";
  ASSERT_TRUE(s->Save());
  std::smatch m;
  const std::string insert = mLog.Statements().back();
  // The time stamp goes in quoted, as whole seconds with at most five decimal places.
  ASSERT_TRUE(std::regex_match(insert, m, std::regex(R"(INSERT INTO \[Stamped\] \(\[Name\],\[Changed\]\) VALUES \('a','(\d+(\.\d{1,5})?)'\))")))
      << insert;
  double seconds = std::stod(m[1].str());
  // The value must lie within 5 seconds of the current time counted from 1 January 1970 with Date.
  EXPECT_NEAR(seconds, Date().TotalSeconds() - Date(1970, 1, 1).TotalSeconds(), 5.0);

  // The second save is an UPDATE by the quoted key '1'. Here the stamp may appear in exponent
  // form, so the pattern also allows "e" and "+".
  ASSERT_TRUE(s->Save());
  EXPECT_TRUE(std::regex_match(mLog.Statements().back(),
                               std::regex(R"(UPDATE \[Stamped\] SET \[Name\] = 'a',\[Changed\] = '[0-9.e+]+' WHERE \[ID\] = '1')")))
      << mLog.Statements().back();
}

TEST_F(SaveTest, GetAllListsRecordsOfTheClassInQueryOrder) {
  // The rows go in out of key order, so the expected order can only come from the query.
  Execute("INSERT INTO Widget (ID, Name, Size) VALUES (3, 'c', 1), (1, 'a', 2), (2, 'b', 1)");
  mLog.Clear();
  auto probe = DBObject::New<Widget>();
  mLog.Clear();

  // With an empty filter and an empty order, the query is a bare SELECT of the key, and one record
  // is built per row.
  auto all = probe->GetAll("", "");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(mLog.Statements().front(), "SELECT [ID] FROM [Widget]");
  EXPECT_TRUE(std::dynamic_pointer_cast<Widget>(all[0]));

  mLog.Clear();
  // The filter and the order are appended as given. Size=1 matches c (3) and b (2), and Name DESC
  // puts c first.
  auto some = probe->GetAll("Size=1", "Name DESC");
  EXPECT_EQ(mLog.Statements().front(), "SELECT [ID] FROM [Widget] WHERE Size=1 ORDER BY Name DESC");
  ASSERT_EQ(some.size(), 2u);
  EXPECT_EQ(some[0]->GetColumn("Name").StringValue(), "c");
  EXPECT_EQ(some[1]->GetColumn("Name").StringValue(), "b");
  EXPECT_TRUE(probe->GetAll("Size=99", "").empty());
}

TEST_F(SaveTest, GetAllNeedsTheFactoryOnlyWhenRowsCome) {
  Execute("INSERT INTO Tab (TabName) VALUES ('x'), ('y')");
  auto tab = DBObject::New<Tab>();
  // The new factory has no Tab class, yet GetAll still returns one entry per row, each of them
  // nil.
  auto factory = std::make_shared<Trevast::DBObjectFactory>();
  DBObject::SetFactory(factory);
  auto unknown = tab->GetAll("", "");
  ASSERT_EQ(unknown.size(), 2u) << "one entry per row, nil for a class the factory does not know";
  EXPECT_FALSE(unknown[0]);

  // With no factory, a query with no rows returns an empty list quietly. Rows force the factory to
  // be used, and that raises NilObjectException.
  DBObject::SetFactory(nullptr);
  EXPECT_TRUE(tab->GetAll("TabName='none'", "").empty());
  EXPECT_THROW(tab->GetAll("", ""), NilObjectException);
}

}  // namespace
