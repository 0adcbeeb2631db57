// Reading a real schema into records: objects in name order, columns, indexes and indexed columns,
// the rowid key, the two small queries, a UTF-16 file with non-ASCII names, and a non-SQLite database.
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "data/SQLiteDatabaseExtensions.h"
#include "framework/DatabaseRecord.h"

#include "DataFixture.h"

#include <regex>

namespace {

using namespace DatabaseExtensions;

// The schema holds one case of each kind the readers must tell apart. apple.id is a rowid alias,
// and apple's UNIQUE column makes an automatic index. Zebra's two-column key makes another
// automatic index, and zebra_ba indexes Zebra's columns in reverse order. There is also a view and
// a trigger. big's BIGINT key is not a rowid alias, so it gets its own automatic index. keyed is
// WITHOUT ROWID, so its INTEGER PRIMARY KEY is no rowid alias and makes no automatic index.
const char* kSchema =
    "CREATE TABLE apple(id INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT 'none', price REAL, code TEXT UNIQUE);"
    "CREATE TABLE Zebra(a INTEGER, b INTEGER, note, PRIMARY KEY(a, b));"
    "CREATE INDEX zebra_ba ON Zebra(b, a);"
    "CREATE VIEW cheap AS SELECT name, price FROM apple WHERE price < 1;"
    "CREATE TRIGGER apple_log AFTER INSERT ON apple BEGIN SELECT 1; END;"
    "CREATE TABLE big(id BIGINT PRIMARY KEY, v);"
    "CREATE TABLE keyed(id INTEGER PRIMARY KEY, v) WITHOUT ROWID;";

// A database of another kind: it records what it is asked and has no rows.
class OtherDatabase : public Database {
public:
  bool Connect() override { return true; }
  void Close() override {}
  // Both statement paths only append to Sent, so an empty Sent shows that no reader sent any SQL.
  // SQLSelect gives back no record set.
  void SQLExecute(const std::string& sql) override { Sent.push_back(sql); }
  std::shared_ptr<RecordSet> SQLSelect(const std::string& sql) override {
    Sent.push_back(sql);
    return nullptr;
  }
  void Commit() override {}
  void Rollback() override {}
  // Asked for the fields of any table, it returns null.
  std::shared_ptr<RecordSet> FieldSchema(const std::string&, const std::string&) override { return nullptr; }
  void InsertRecord(const std::string&, const DatabaseRecord&, const std::string&) override {}
  std::vector<std::string> Sent;
};

class SchemaReadersTest : public DataFixture {
protected:
  // Each test gets a fresh file built from kSchema; the ASSERT stops the test at once if the file
  // does not open.
  void SetUp() override {
    ASSERT_TRUE(controller.ConnectToSQLite(MakeDatabase("schema.sqlite", kSchema)));
    db = controller.SQLiteDB();
  }

  // Reads the whole object list again on each call, so objects made earlier in the same test are
  // found. It returns null when no name matches exactly, letter case included.
  std::shared_ptr<DBObject> Find(const std::string& name) {
    auto objects = GetObjects(db, controller.DBEncoding());
    for (auto& object : *objects)
      if (object->Name == name) return object;
    return nullptr;
  }

  DatabaseController controller;
  std::shared_ptr<SQLiteDatabase> db;
};

TEST_F(SchemaReadersTest, ObjectsComeInByteOrderOfNameWithEveryField) {
  auto objects = GetObjects(db, controller.DBEncoding());
  ASSERT_TRUE(objects);
  std::vector<std::string> rows;
  for (auto& o : *objects) rows.push_back(o->Type + " " + o->Name + " " + o->TableName);
  // Indexes follow all other objects, and each group is in byte order of name: "Zebra" (0x5A)
  // sorts before "apple" (0x61). keyed has no automatic index because it is WITHOUT ROWID. Each
  // record's TableName is the table it belongs to, or its own name for a table or view.
  EXPECT_EQ(rows, (std::vector<std::string>{"table Zebra Zebra", "table apple apple", "trigger apple_log apple",
                                            "table big big", "view cheap cheap", "table keyed keyed",
                                            "index sqlite_autoindex_Zebra_1 Zebra", "index sqlite_autoindex_apple_1 apple",
                                            "index sqlite_autoindex_big_1 big", "index zebra_ba Zebra"}));
  auto apple = Find("apple");
  // A table has a root page in the file, while a view stores none and reads as 0.
  EXPECT_GT(apple->RootPage, 0);
  // An rfind at position 0 that returns 0 is a starts-with check on the stored CREATE text.
  EXPECT_EQ(apple->SQL.rfind("CREATE TABLE apple(", 0), 0u);
  EXPECT_EQ(Find("cheap")->RootPage, 0);
  EXPECT_EQ(Find("sqlite_autoindex_apple_1")->SQL, "");  // an automatic index has no SQL

  // ANALYZE creates sqlite_stat1; Find reads the list again, so the new table shows up.
  db->SQLExecute("ANALYZE");
  auto stat = Find("sqlite_stat1");
  ASSERT_TRUE(stat);
  EXPECT_EQ(stat->Type, "table");
}

TEST_F(SchemaReadersTest, ColumnsOfATableAndOfAView) {
  auto columns = Find("apple")->Columns();
  ASSERT_TRUE(columns);
  ASSERT_EQ(columns->size(), 4u);
  const DBColumn& name = *(*columns)[1];
  // CID is the column's zero-based position in the table, and DefaultValue keeps the default's SQL
  // text with its quotes.
  EXPECT_EQ(name.CID, 1);
  EXPECT_EQ(name.Name, "name");
  EXPECT_EQ(name.Type, "TEXT");
  EXPECT_TRUE(name.NotNull);
  EXPECT_EQ(name.DefaultValue, "'none'");
  EXPECT_FALSE(name.PrimaryKey);
  EXPECT_TRUE((*columns)[0]->PrimaryKey);
  // A column with no default gives empty text.
  EXPECT_EQ((*columns)[2]->DefaultValue, "");

  auto view = Find("cheap");
  auto viewColumns = view->Columns();
  ASSERT_TRUE(viewColumns);
  ASSERT_EQ(viewColumns->size(), 2u);
  EXPECT_EQ((*viewColumns)[1]->Name, "price");
  // A view has no index list at all, which is null rather than empty. Likewise an index gives no
  // column list and a trigger no index list.
  EXPECT_FALSE(view->Indexes());
  EXPECT_FALSE(Find("zebra_ba")->Columns());
  EXPECT_FALSE(Find("apple_log")->Indexes());
  // An unknown table gives an empty column list, not null.
  EXPECT_TRUE(GetColumns(db, "no_such_table")->empty());
}

TEST_F(SchemaReadersTest, IndexesAndTheirColumnsInIndexOrder) {
  auto indexes = Find("Zebra")->Indexes();
  ASSERT_TRUE(indexes);
  std::vector<std::string> names;
  for (auto& index : *indexes) names.push_back(index->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"zebra_ba", "sqlite_autoindex_Zebra_1"}));
  // The automatic index of Zebra's primary key is unique; zebra_ba is not.
  EXPECT_FALSE((*indexes)[0]->Unique);
  EXPECT_TRUE((*indexes)[1]->Unique);
  // An index's columns come in index order, b then a, not in table order.
  EXPECT_EQ(*(*indexes)[0]->Columns(), (std::vector<std::string>{"b", "a"}));

  auto indexed = GetIndexedColumns(db, "zebra_ba");
  ASSERT_TRUE(indexed && indexed->size() == 2);
  // SeqNo is the position in the index and CID the position in the table: b is Zebra's second
  // column, so its CID is 1.
  EXPECT_EQ((*indexed)[0]->SeqNo, 0);
  EXPECT_EQ((*indexed)[0]->CID, 1);
  EXPECT_EQ((*indexed)[0]->Name, "b");

  db->SQLExecute("CREATE TABLE plain(x)");
  auto none = GetObjects(db, Encodings::UTF8);
  auto plain = std::find_if(none->begin(), none->end(), [](auto& o) { return o->Name == "plain"; });
  ASSERT_NE(plain, none->end());
  // A table with no index gives an empty list, not null.
  EXPECT_TRUE((*plain)->Indexes()->empty());
  // An index record with a connection but no name gives an empty column list; one with no
  // connection gives null.
  EXPECT_TRUE(DBIndex(db).Columns()->empty());
  EXPECT_FALSE(DBIndex(nullptr).Columns());
}

TEST_F(SchemaReadersTest, OnlyTheRowidKeyIsAnIntegerPrimaryKey) {
  struct Case {
    const char* table;
    const char* column;
    bool expected;
  };
  // Only a rowid alias counts. The column name matches in any letter case, as "ID" shows. A BIGINT
  // key, a WITHOUT ROWID table, a composite key and a view's column all give false.
  for (const Case& c : {Case{"apple", "id", true}, Case{"apple", "ID", true}, Case{"apple", "name", false},
                        Case{"apple", "nothing", false}, Case{"Zebra", "a", false}, Case{"Zebra", "b", false},
                        Case{"big", "id", false}, Case{"keyed", "id", false}, Case{"cheap", "name", false}})
    EXPECT_EQ(Find(c.table)->IsIntegerPrimaryKey(c.column), c.expected) << c.table << "." << c.column;
}

TEST_F(SchemaReadersTest, ANameWithADoubleQuoteIsReadLikeAnyOther) {
  // Inside SQL each double quote in a name is doubled. The readers are given the plain name and
  // must quote it themselves to find the table and index.
  db->SQLExecuteScript("CREATE TABLE \"say \"\"hi\"\"\"(x INTEGER PRIMARY KEY, y);"
                       "CREATE INDEX \"q\"\"idx\" ON \"say \"\"hi\"\"\"(y);");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  auto columns = GetColumns(db, "say \"hi\"");
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->size(), 2u);
  EXPECT_EQ(GetIndexes(db, "say \"hi\"")->size(), 1u);
  EXPECT_EQ((*GetIndexedColumns(db, "q\"idx"))[0]->Name, "y");
  EXPECT_TRUE(Find("say \"hi\"")->IsIntegerPrimaryKey("x"));
}

TEST_F(SchemaReadersTest, EmptinessAndVersion) {
  EXPECT_FALSE(SQLiteDatabaseExtensions::IsEmpty(db));
  EXPECT_TRUE(std::regex_match(SQLiteDatabaseExtensions::SQLiteVersion(db), std::regex(R"(\d+\.\d+\.\d+)")));

  DatabaseController empty;
  ASSERT_TRUE(empty.ConnectToSQLite(MakeDatabase("empty.sqlite", "")));
  auto objects = GetObjects(empty.SQLiteDB(), empty.DBEncoding());
  ASSERT_TRUE(objects);
  EXPECT_TRUE(objects->empty());
  EXPECT_TRUE(SQLiteDatabaseExtensions::IsEmpty(empty.SQLiteDB()));
  EXPECT_EQ(SQLiteDatabaseExtensions::SQLiteVersion(empty.SQLiteDB()), SQLiteDatabaseExtensions::SQLiteVersion(db));

  DatabaseController oneTable;
  ASSERT_TRUE(oneTable.ConnectToSQLite(MakeDatabase("one.sqlite", "CREATE TABLE t(a);")));
  EXPECT_FALSE(SQLiteDatabaseExtensions::IsEmpty(oneTable.SQLiteDB()));

  DatabaseController unopened;
  EXPECT_FALSE(unopened.ConnectToSQLite(FolderItem::Create(folder / "missing.sqlite")));
  // A connection that failed to open still yields an empty, non-null object list. IsEmpty is false
  // there, and the version reads "<Unknown>".
  EXPECT_TRUE(GetObjects(unopened.SQLiteDB(), Encodings::UTF8)->empty());
  EXPECT_FALSE(SQLiteDatabaseExtensions::IsEmpty(unopened.SQLiteDB()));
  EXPECT_EQ(SQLiteDatabaseExtensions::SQLiteVersion(unopened.SQLiteDB()), "<Unknown>");
}

TEST_F(SchemaReadersTest, AUTF16FileKeepsItsNonAsciiNames) {
  DatabaseController wide;
  ASSERT_TRUE(wide.ConnectToSQLite(MakeDatabase("wide.sqlite",
                                                "PRAGMA encoding = 'UTF-16le';"
                                                "CREATE TABLE \"Größe\"(\"Länge\" INTEGER PRIMARY KEY, \"東京\" TEXT);"
                                                "CREATE INDEX \"Straße\" ON \"Größe\"(\"東京\");")));
  // The file's encoding is read from the file itself, and the names read back as UTF-8 equal to
  // the literals.
  EXPECT_EQ(wide.DBEncoding(), Encodings::UTF16LE);
  auto objects = GetObjects(wide.SQLiteDB(), wide.DBEncoding());
  // There are only two objects, because the INTEGER PRIMARY KEY is the rowid alias and makes no
  // automatic index.
  ASSERT_TRUE(objects && objects->size() == 2);
  EXPECT_EQ((*objects)[0]->Name, "Größe");
  EXPECT_EQ((*objects)[1]->Name, "Straße");
  EXPECT_EQ((*objects)[1]->TableName, "Größe");
  auto columns = (*objects)[0]->Columns();
  ASSERT_TRUE(columns && columns->size() == 2);
  EXPECT_EQ((*columns)[0]->Name, "Länge");
  EXPECT_EQ((*columns)[1]->Name, "東京");
  EXPECT_TRUE((*objects)[0]->IsIntegerPrimaryKey("Länge"));
  EXPECT_EQ(*(*(*objects)[0]->Indexes())[0]->Columns(), std::vector<std::string>{"東京"});
}

TEST_F(SchemaReadersTest, ReadersSendNothingToADatabaseOfAnotherKind) {
  auto other = std::make_shared<OtherDatabase>();
  // Each reader returns null for a database that is not SQLite, and DBIndex gives an empty list.
  EXPECT_FALSE(GetObjects(other, Encodings::UTF8));
  EXPECT_FALSE(GetColumns(other, "t"));
  EXPECT_FALSE(GetIndexes(other, "t"));
  EXPECT_FALSE(GetIndexedColumns(other, "i"));
  DBIndex index(other);
  EXPECT_TRUE(index.Columns()->empty());
  EXPECT_TRUE(other->Sent.empty());
}

}  // namespace
