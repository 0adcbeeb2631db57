// A schema record answers for the object of its own schema: a TEMP table, view or index of the same
// name, or an attached database's, never stands in for one of the file's own (the engine would find
// a TEMP one first), and a record of a TEMP object answers for that one. What reached the file is
// read back through a second connection.
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "data/SchemaChange.h"

#include "DataFixture.h"

namespace {

using namespace DatabaseExtensions;

const char* kFile =
    "CREATE TABLE tags (id INTEGER PRIMARY KEY, name TEXT, note TEXT);"
    "CREATE INDEX tags_name ON tags (name);"
    "CREATE VIEW recent AS SELECT name FROM tags;"
    "INSERT INTO tags (name, note) VALUES ('a', 'old');";

// Objects named as the file's own in the other schemas the connection can see.
struct Shadow {
  const char* what;
  const char* schema;
  const char* sql;
  // The engine's own refusal of the file's table's rename, when it has one.
  const char* renameRefused = "";
};
const Shadow kShadows[] = {
    {"a TEMP table with a TEMP index", "temp",
     "CREATE TEMP TABLE tags (note TEXT, name TEXT, key INTEGER PRIMARY KEY);"
     "CREATE INDEX temp.tags_name ON tags (note);"
     "CREATE TEMP TABLE recent (x);"},
    // Checking the file's schema after a rename, the engine reads the file's index as one on the
    // TEMP view.
    {"a TEMP view", "temp",
     "CREATE TEMP VIEW tags AS SELECT 1 AS other;"
     "CREATE TEMP VIEW recent AS SELECT 2 AS y;",
     "error in index tags_name: views may not be indexed"},
    {"an attached database's table", "aux",
     "CREATE TABLE aux.tags (other INTEGER PRIMARY KEY);"
     "CREATE INDEX aux.tags_name ON tags (other);"
     "CREATE TABLE aux.recent (z);"},
};

class SchemaOfObjectsTest : public DataFixture {
protected:
  // A connection to a new file (automatic commit off, as a window's) that sees the shadow too;
  // false, the failure told, where it could not be made.
  [[nodiscard]] bool Connect(const Shadow& shadow) {
    if (!controller.ConnectToSQLite(MakeDatabase("file-" + std::to_string(++files) + ".sqlite", kFile))) {
      ADD_FAILURE() << "the file did not open";
      return false;
    }
    db = controller.SQLiteDB();
    const auto aux = MakeDatabase("aux-" + std::to_string(files) + ".sqlite", "");
    db->SQLExecute("ATTACH " + StringQuote(aux->NativePath()) + " AS aux");
    if (!db->Error()) db->SQLExecuteScript(shadow.sql);
    if (db->Error()) {
      ADD_FAILURE() << db->ErrorMessage();
      return false;
    }
    db->Commit();
    return true;
  }
  static std::string StringQuote(const std::string& text) { return "'" + text + "'"; }

  std::shared_ptr<DBObject> Find(const std::string& name) {
    const auto objects = GetObjects(db, controller.DBEncoding());
    for (const auto& object : *objects)
      if (object->Name == name) return object;
    return nullptr;
  }
  static std::string Names(const DBColumnList& columns) {
    std::string names;
    for (const auto& column : columns) names += (names.empty() ? "" : ",") + column->Name;
    return names;
  }
  static std::string Indexes(const DBIndexList& indexes) {
    std::string text;
    for (const auto& index : indexes) {
      text += (text.empty() ? "" : ";") + index->Name + ":";
      const auto columns = index->Columns();
      for (const std::string& column : *columns) text += column;
    }
    return text;
  }
  // How many objects of that name the schema holds, read on the window's connection.
  std::string CountIn(const std::string& schema, const std::string& name) {
    return Scalar(db, "SELECT count(*) FROM " + schema + ".sqlite_master WHERE name = '" + name + "'");
  }

  DatabaseController controller;
  std::shared_ptr<SQLiteDatabase> db;
  int files = 0;
};

TEST_F(SchemaOfObjectsTest, TheReadersAnswerForTheFilesOwnObjectWhateverElseHasItsName) {
  for (const Shadow& shadow : kShadows) {
    SCOPED_TRACE(shadow.what);
    if (!Connect(shadow)) {
      controller.Close();
      continue;
    }
    auto tags = Find("tags");
    EXPECT_TRUE(tags);
    if (!tags) {
      controller.Close();
      continue;
    }
    EXPECT_EQ(tags->Schema, "main");
    EXPECT_EQ(tags->SQLName(), "[main].[tags]");
    EXPECT_EQ(Names(*tags->Columns()), "id,name,note");
    EXPECT_EQ(Indexes(*tags->Indexes()), "tags_name:name");
    EXPECT_TRUE(tags->IsIntegerPrimaryKey("id"));
    EXPECT_FALSE(tags->IsIntegerPrimaryKey("key"));
    EXPECT_EQ(Names(*Find("recent")->Columns()), "name");
    EXPECT_EQ(Names(*GetColumns(db, "tags", "main")), "id,name,note");
    controller.Close();
  }
}

// Drop, rename (also by letter case alone, through a free name) and the table designer's statements
// change the file's own object; the other one stays as it was. A rename the engine refuses changes
// nothing.
TEST_F(SchemaOfObjectsTest, DropAndRenameChangeTheFilesOwnObjectAndLeaveTheOtherOne) {
  for (const Shadow& shadow : kShadows) {
    SCOPED_TRACE(shadow.what);
    if (!Connect(shadow)) {
      controller.Close();
      continue;
    }
    EXPECT_TRUE(Find("recent")->Drop()) << db->ErrorMessage();
    const bool refused = *shadow.renameRefused;
    EXPECT_EQ(Rename(db, "tags", "labels", "main"), !refused);
    EXPECT_EQ(db->ErrorMessage(), shadow.renameRefused);
    const std::string table = refused ? "tags" : "labels";
    const auto statements = RenameTableStatements(controller, table, "Labels", "main");
    EXPECT_EQ(statements.size(), refused ? 1u : 2u);
    if (statements.empty()) {
      controller.Close();
      continue;
    }
    EXPECT_EQ(statements[0].SQL, "ALTER TABLE [main].[" + table + "] RENAME TO [" +
                                     (refused ? "Labels" : "orvane_renaming_1") + "]");
    EXPECT_EQ(RunSchemaChange(controller, statements, true).value_or(""), shadow.renameRefused);
    controller.Commit();
    EXPECT_EQ(CountIn(shadow.schema, "recent"), "1");
    EXPECT_EQ(CountIn(shadow.schema, "tags"), "1");
    auto outside = Outside(controller.SQLiteDB()->DatabaseFile());
    EXPECT_EQ(Scalar(outside, "SELECT group_concat(type || ':' || name, ',') FROM sqlite_master"),
              "table:" + std::string(refused ? "tags" : "Labels") + ",index:tags_name");
    EXPECT_EQ(Scalar(outside, "SELECT name || note FROM " + table), "aold");
    outside->Close();
    controller.Close();
  }
}

// A record of a TEMP object (schema "temp") answers for it, and its drop drops it, not the file's.
TEST_F(SchemaOfObjectsTest, ARecordOfATempObjectAnswersForThatObject) {
  ASSERT_TRUE(Connect(kShadows[0]));
  auto temp = std::make_shared<DBObject>(db);
  temp->Type = "table";
  temp->Name = temp->TableName = "tags";
  temp->Schema = "temp";
  EXPECT_EQ(temp->SQLName(), "[temp].[tags]");
  EXPECT_EQ(Names(*temp->Columns()), "note,name,key");
  EXPECT_EQ(Indexes(*temp->Indexes()), "tags_name:note");
  EXPECT_TRUE(temp->IsIntegerPrimaryKey("key"));
  EXPECT_FALSE(temp->IsIntegerPrimaryKey("id"));
  EXPECT_TRUE(temp->Drop()) << db->ErrorMessage();
  EXPECT_EQ(CountIn("temp", "tags"), "0");
  EXPECT_EQ(CountIn("main", "tags"), "1");
  EXPECT_EQ(Names(*Find("tags")->Columns()), "id,name,note");
}

}  // namespace
