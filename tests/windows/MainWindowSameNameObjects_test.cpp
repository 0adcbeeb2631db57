// A TEMP table or view, or an attached database's table, named as one of the file's own never takes
// its place in the window: the details page reads, inserts, writes and deletes the file's table
// (read back through a second connection, also after the window closed), its Indexing tab lists the
// file's index, and the object menu's and the Tables menu's commands (rename, alter, drop, the view
// editor) and the schema export change or write the file's object while the other stays as it was.
// The other object is made by SQL typed into an SQL page, with automatic commit on and off.
#include "DetailsPageTesting.h"

#include "framework/Strings.h"
#include "windows/RenameTableWindow.h"
#include "windows/TableDesignerWindow.h"
#include "windows/ViewEditorWindow.h"

#include <fstream>
#include <sstream>

namespace {

// Objects named as the file's table "tags", its index "tags_name" and its view "recent", made in
// another schema the window's connection sees. `holds` reads back what the other "tags" holds.
struct Shadow {
  const char* what;
  const char* sql;  // "<aux>" stands for a file of the test's own
  const char* holds;
  const char* expected;
  // The engine's own refusal of the file's table's rename, when it has one.
  const char* renameRefused = "";
};
const Shadow kShadows[] = {
    {"a TEMP table, index and view",
     "CREATE TEMP TABLE tags (name TEXT, note TEXT); INSERT INTO temp.tags VALUES ('t', 'temp');"
     "CREATE INDEX temp.tags_name ON tags (note); CREATE TEMP VIEW recent AS SELECT 'temp' AS name",
     "SELECT group_concat(name || '|' || note, ',') || (SELECT name FROM temp.recent) FROM temp.tags", "t|temptemp",
     // Checking the file's schema after the rename, the engine finds the TEMP table under the
     // trigger's name for the table.
     "error in trigger tally after rename: no such table: main.tags"},
    {"a TEMP view and table",
     "CREATE TEMP VIEW tags AS SELECT 't' AS name, 'temp' AS note; CREATE TEMP TABLE recent (name);"
     "INSERT INTO temp.recent VALUES ('temp')",
     "SELECT group_concat(name || '|' || note, ',') || (SELECT name FROM temp.recent) FROM temp.tags", "t|temptemp",
     // Checking the file's schema after the rename, the engine reads its index as one on the view.
     "error in index tags_name: views may not be indexed"},
    {"an attached database's table and view",
     "ATTACH '<aux>' AS aux; CREATE TABLE aux.tags (name TEXT, note TEXT); INSERT INTO aux.tags VALUES ('t', 'aux');"
     "CREATE VIEW aux.recent AS SELECT 'aux' AS name",
     "SELECT group_concat(name || '|' || note, ',') || (SELECT name FROM aux.recent) FROM aux.tags", "t|auxaux"},
};

class SameNameObjectsTest : public DetailsPageTest {
protected:
  // A window on a new file, with automatic commit on or off.
  MainWindow& OpenNewFile(bool autoCommit) {
    return OpenOwnFile("CREATE TABLE tags (name TEXT, note TEXT);"
                       "CREATE INDEX tags_name ON tags (name);"
                       "CREATE TABLE counts (added INTEGER);"
                       "CREATE TRIGGER tally AFTER INSERT ON tags BEGIN UPDATE counts SET added = added + 1; END;"
                       "CREATE VIEW recent AS SELECT name FROM tags;"
                       "INSERT INTO tags VALUES ('a', 'old'), ('b', 'kept');"
                       "INSERT INTO counts VALUES (0);",
                       autoCommit);
  }
  // Makes the other objects from an SQL page and checks that they are there.
  void MakeShadow(MainWindow& w, const Shadow& shadow) {
    std::string sql = shadow.sql;
    if (const size_t at = sql.find("<aux>"); at != std::string::npos)
      sql.replace(at, 5, MakeFile("aux-" + std::to_string(mFiles) + ".db", ""));
    RunInSqlPage(w, sql);
    ASSERT_EQ(ShadowHolds(w, shadow), shadow.expected) << w.SqliteDB()->ErrorMessage();
  }
  static std::string ShadowHolds(MainWindow& w, const Shadow& shadow) { return Scalar(*w.SqliteDB(), shadow.holds); }
  // The table as the file holds it, read through another connection.
  std::string StoredTags() { return InFile("SELECT group_concat(name || '|' || note, ',') FROM tags"); }
  std::string StoredSchema() {
    return InFile("SELECT group_concat(type || ':' || name, ',') FROM (SELECT * FROM sqlite_master ORDER BY name)");
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

}  // namespace

// The case and its neighbours: the tags page open, the other object made in an SQL page.
// The page goes on showing the file's rows; a typed row, an edit and a delete reach the file's
// table (its trigger runs), through the toolbar's and the menu's Commit, and survive the close.
TEST_F(SameNameObjectsTest, TheDetailsPageKeepsToTheFilesTable) {
  for (const Shadow& shadow : kShadows)
    for (bool autoCommit : {true, false}) {
      SCOPED_TRACE(std::string(shadow.what) + (autoCommit ? ", automatic commit" : ", no automatic commit"));
      MainWindow& w = OpenNewFile(autoCommit);
      // A case that cannot go on ends here alone; its window closes for the next.
      [&] {
        auto tags = OpenPage(w, "tags");
        ASSERT_TRUE(tags);
        MakeShadow(w, shadow);
        w.Tabs().value(1);
        EXPECT_EQ(Shown(*tags), "a|old,b|kept") << "the page followed the run to the file's table";
        tags->LoadDataButton().Push();
        EXPECT_EQ(Shown(*tags), "a|old,b|kept");
        ASSERT_EQ(tags->IndexList().ListCount(), 1);
        EXPECT_EQ(tags->IndexList().Cell(0, 0) + ":" + tags->IndexList().Cell(0, 2), "tags_name:name");

        TypeNewRow(*tags, {"z", "typed"});
        w.WinToolbar().CommitButton->Push();
        EXPECT_EQ(StoredTags(), "a|old,b|kept,z|typed");
        EXPECT_EQ(InFile("SELECT added FROM counts"), "1");

        DoubleClickCell(*tags, 0, 1);
        ASSERT_TRUE(CellEditor(*tags));
        CellEditor(*tags)->setText("edited");
        UiEvents::Key(CellEditor(*tags), Qt::Key_Return, {}, "\r");
        UiEvents::Process();
        DeleteRow(*tags, 1);
        EXPECT_TRUE(Command("SQLCommit"));
        EXPECT_EQ(StoredTags(), "a|edited,z|typed");
        EXPECT_EQ(Shown(*tags), "a|edited,z|typed");
        EXPECT_EQ(ShadowHolds(w, shadow), shadow.expected) << "the other table is untouched";
      }();

      CloseWindow(w);
      EXPECT_EQ(StoredTags(), "a|edited,z|typed");
    }
}

// The schema commands on the file's object, each from the object menu or the Tables menu, with the
// other objects beside it: rename and alter the table, drop it, replace the view.
TEST_F(SameNameObjectsTest, TheSchemaCommandsChangeTheFilesObject) {
  enum class Action { RenameFromTheObjectMenu, AlterFromTheMenu, DropFromTheObjectMenu, ReplaceTheViewFromTheMenu };
  struct Case {
    Action action;
    const char* name;
    const char* object;  // chosen in the tree
    const char* asked;   // the messages shown, joined by " / "
    const char* schema;  // the file's schema afterwards, in name order
    const char* check;   // a query through a second connection, and its answer
    const char* answer;
  };
  // The file's schema as it was made, in name order.
  const char* unchanged = "table:counts,view:recent,table:tags,index:tags_name,trigger:tally";
  const Case cases[] = {
      {Action::RenameFromTheObjectMenu, "rename", "tags", "",
       "table:counts,table:labels,view:recent,index:tags_name,trigger:tally",
       "SELECT group_concat(name || '|' || note, ',') FROM labels", "a|old,b|kept"},
      {Action::AlterFromTheMenu, "alter", "tags", "", unchanged,
       "SELECT group_concat(name, ',') FROM pragma_table_info('tags')", "name,note,extra"},
      {Action::DropFromTheObjectMenu, "drop", "tags", "Would you like to drop table 'tags'?",
       "table:counts,view:recent",
       "SELECT count(*) FROM sqlite_master WHERE tbl_name = 'tags'", "0"},
      {Action::ReplaceTheViewFromTheMenu, "replace the view", "recent", "", unchanged,
       "SELECT group_concat(name) FROM recent", "b"},
  };
  for (const Case& c : cases)
    for (const Shadow& shadow : kShadows)
      for (bool autoCommit : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + " beside " + shadow.what + (autoCommit ? ", automatic commit" : ""));
        MainWindow& w = OpenNewFile(autoCommit);
        MakeShadow(w, shadow);
        // Without automatic commit the run's TEMP objects wait in the open transaction: they are
        // committed first, so that nothing else of the file waits.
        w.WinToolbar().CommitButton->Push();
        DialogResponder responder;  // "Drop table"
        Click(w, c.object);
        switch (c.action) {
          case Action::RenameFromTheObjectMenu:
            AnswerMenus("Rename tags...");
            WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
              Type(s.NameField, "labels");
              Return(s.NameField);
            });
            RightClick(w, c.object);
            break;
          case Action::AlterFromTheMenu:
            WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
              EXPECT_EQ(s.ColumnList.ListCount(), 2) << "the file's columns";
              s.ColumnNameField.Text("extra");
              s.AddColumnButton.Push();
              UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
            });
            EXPECT_TRUE(Command("TablesAlterTable"));
            break;
          case Action::DropFromTheObjectMenu:
            AnswerMenus("Drop tags...");
            RightClick(w, c.object);
            break;
          case Action::ReplaceTheViewFromTheMenu:
            WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
              EXPECT_EQ(s.ViewSQLField.Text(), "SELECT name FROM tags");
              s.ViewSQLField.Text("SELECT name FROM tags WHERE name = 'b'");
              UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
            });
            EXPECT_TRUE(Command("TablesAlterTable"));
            break;
        }
        // A rename the engine refuses says why and changes nothing.
        const bool refused = c.action == Action::RenameFromTheObjectMenu && *shadow.renameRefused;
        EXPECT_EQ(Join(responder.Messages(), " / "), refused ? shadow.renameRefused : c.asked);
        w.WinToolbar().CommitButton->Push();
        EXPECT_EQ(StoredSchema(), refused ? unchanged : c.schema);
        EXPECT_EQ(InFile(refused ? "SELECT group_concat(name || '|' || note, ',') FROM tags" : c.check),
                  refused ? "a|old,b|kept" : c.answer);
        EXPECT_EQ(ShadowHolds(w, shadow), shadow.expected) << "the other objects are untouched";
        CloseWindow(w);
      }
}

// The schema export writes the file's own objects, never the connection's TEMP ones.
TEST_F(SameNameObjectsTest, TheSchemaExportWritesOnlyTheFilesObjects) {
  MainWindow& w = OpenNewFile(true);
  MakeShadow(w, kShadows[0]);
  const std::string target = mFolder / "schema.sql";
  DialogResponder responder;
  responder.ChooseFile(FolderItem::Create(target));
  EXPECT_TRUE(Command("FileExportSchemaasSQL"));
  const std::string script = Read(target);
  EXPECT_NE(script.find("CREATE TABLE tags (name TEXT, note TEXT);"), std::string::npos) << script;
  EXPECT_EQ(script.find("note)"), std::string::npos) << "the TEMP index is not the file's";
  EXPECT_EQ(script.find("'temp'"), std::string::npos) << "the TEMP view is not the file's";
}
