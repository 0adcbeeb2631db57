// The database window's schema actions on real files: drop and rename with their texts and
// statements, the details tabs that follow them (and a commit or rollback that changes the
// schema), refusals that show the engine's message, the integrity check and analyse with their
// reports, and the schema export replayed into an empty file. Nothing of these is committed.
#include "WindowCommandTesting.h"

#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"
#include "windows/RenameTableWindow.h"
#include "windows/TableDesignerWindow.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Texts = std::vector<std::string>;

// Fixture for the schema tests, with the file reader and the schema listing they compare against.
class MainWindowSchemaTest : public WindowCommandTest {
protected:
  // Reads the whole file in binary mode, so line ends come back as written; a file that cannot be
  // opened gives an empty string.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Every schema row but the statistics, as "type|name|tbl_name|sql", ordered by name.
  static Texts Schema(Database& db) {
    Texts rows;
    // IdxField counts from 1, so fields 1 to 4 are type, name, tbl_name and sql. The sqlite_stat
    // rows are left out because ANALYZE makes them in the source file, while a replayed script
    // does not; without that filter the comparison after the replay would differ.
    for (auto rs = db.SQLSelect("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                "WHERE name NOT LIKE 'sqlite_stat%' ORDER BY name");
         rs && !rs->EOF(); rs->MoveNext())
      rows.push_back(rs->IdxField(1).StringValue() + "|" + rs->IdxField(2).StringValue() + "|" +
                     rs->IdxField(3).StringValue() + "|" + rs->IdxField(4).StringValue());
    return rows;
  }
};

}  // namespace

TEST_F(MainWindowSchemaTest, DropAsksWithTheObjectsTypeAndDropsWithoutCommitting) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  SQLiteDatabase& outside = Outside(path);
  // ran collects each statement the window runs from here on, so the checks below see exactly what
  // a command sent.
  auto& ran = WatchChanges(w);
  DialogResponder responder;

  // Cancel changes nothing.
  DoubleClick(w, "BigOrders");
  // The queued answer goes to the next confirmation: Cancel here, so the first drop must run
  // nothing.
  responder.PressCancel();
  EXPECT_TRUE(Command("TablesDropTable"));
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(Items(w, 1), Texts{"BigOrders"});

  responder.PressAction();
  EXPECT_TRUE(Command("TablesDropTable"));
  // Both the cancelled confirmation and the confirmed one are recorded, which gives two requests;
  // the loop checks that they carry the same texts.
  ASSERT_EQ(responder.Shown().size(), 2u);
  for (const DialogRequest& ask : responder.Shown()) {
    EXPECT_EQ(ask.message, "Would you like to drop view 'BigOrders'?");
    EXPECT_EQ(ask.explanation, "Dropping a view cannot be undone.");
    EXPECT_EQ(ask.actionCaption, "Drop view");
    EXPECT_EQ(ask.parent, &w);
  }
  // The drop opens a transaction and leaves it open, so the second connection still finds
  // BigOrders, with a count of 1.
  EXPECT_EQ(ran, (Texts{"BEGIN", "DROP VIEW [main].[BigOrders]"}));
  EXPECT_TRUE(Items(w, 1).empty()) << "the tree is read again";
  EXPECT_EQ(TabCaptions(w), Texts{"Database"}) << "the dropped view's tab closes";
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM sqlite_master WHERE name = 'BigOrders'"), "1");
  EXPECT_EQ(EnabledItems(), std::set<std::string>{}) << "nothing acts on the dropped view any more";

  // A drop the engine refuses says why and changes nothing.
  Click(w, "sqlite_sequence");
  // Third confirmation (index 2); the engine's refusal follows as the last request, and the
  // selection is kept.
  responder.PressAction();
  EXPECT_TRUE(Command("TablesDropTable"));
  EXPECT_EQ(responder.Shown().back().message, "table sqlite_sequence may not be dropped");
  EXPECT_EQ(responder.Shown()[2].message, "Would you like to drop table 'sqlite_sequence'?");
  EXPECT_EQ(SelectedItems(w), Texts{"sqlite_sequence"});
}

TEST_F(MainWindowSchemaTest, RenameRetitlesTheTablesTabButNeverTheDatabaseTab) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  // Opens the table named Database beside the window's own "Database" page, so two tabs share that
  // caption before the rename.
  DoubleClick(w, "Database");
  DoubleClick(w, "A");
  auto& ran = WatchChanges(w);
  DialogResponder responder;

  // Renaming the table named Database: its own tab changes, the "Database" tab does not.
  Click(w, "Database");
  WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
    EXPECT_EQ(s.NameField.Text(), "Database");
    Type(s.NameField, "Settings");
    Return(s.NameField);
  });
  EXPECT_TRUE(Command("TablesRenameTable"));
  // The name is bracketed and qualified with [main], so a table called Database is addressed as a
  // table.
  EXPECT_EQ(ran, (Texts{"BEGIN", "ALTER TABLE [main].[Database] RENAME TO [Settings]"}));
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "Settings", "A"}));
  // Tab 0 keeps its type "Database", which tells the database page apart from a table that once
  // had that name.
  EXPECT_EQ(w.Tabs().type(0), "Database");
  EXPECT_EQ(Items(w, 0), (Texts{"A", "Order Details", "Sales19", "Settings", "b", "sqlite_sequence"}));
  // The rename is not committed, so the outside connection finds no Settings yet.
  EXPECT_EQ(Scalar(Outside(path), "SELECT count(*) FROM sqlite_master WHERE name = 'Settings'"), "0");

  // A clash is refused with the engine's message; tabs and tree stay.
  ran.clear();
  Click(w, "A");
  WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
    Type(s.NameField, "b");
    Return(s.NameField);
  });
  EXPECT_TRUE(Command("TablesRenameTable"));
  // The rename dialog is answered by WhenShown, not by the responder, so the refusal is the only
  // message recorded.
  EXPECT_EQ(responder.Messages(), Texts{"there is already another table or index with this name: b"});
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "Settings", "A"}));
  EXPECT_EQ(SelectedItems(w), Texts{"A"});

  // A view is never renamed: no dialog.
  Click(w, "BigOrders");
  EXPECT_TRUE(Command("TablesRenameTable"));
  // The count stays at the one clash message: choosing a view opens no rename dialog and no
  // message.
  EXPECT_EQ(responder.Shown().size(), 1u);
}

TEST_F(MainWindowSchemaTest, TheDetailsTabsFollowRenamesAndCloseWhenTheirObjectIsGone) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  // Tabs after these double clicks: Database, A, b, Sales19, BigOrders, at indexes 0 to 4.
  for (const char* name : {"A", "b", "Sales19", "BigOrders"}) DoubleClick(w, name);
  DialogResponder responder;
  // The cast gives a null pointer for any page that is not a details page, such as tab 0.
  auto details = [&](int index) { return std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(index)); };

  // Renamed through the table designer, also when only the letter case changes.
  Click(w, "A");
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    s.TableNameField.Text("Alpha");
    UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
  });
  EXPECT_TRUE(Command("TablesAlterTable"));
  Click(w, "b");
  WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
    Type(s.NameField, "B");
    Return(s.NameField);
  });
  // b to B changes only the letter case and still has to retitle its tab and page.
  EXPECT_TRUE(Command("TablesRenameTable"));
  EXPECT_TRUE(responder.Shown().empty()) << responder.Shown()[0].message;
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "Alpha", "B", "Sales19", "BigOrders"}));
  EXPECT_EQ(details(1)->Table()->Name, "Alpha") << "the page shows the table under its new name";
  EXPECT_EQ(details(2)->Table()->Name, "B");

  // Dropped through the designer's Drop Table.
  Click(w, "Sales19");
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) { UiEvents::Click(s.DropButton, 5, 5); });
  // Answers the confirmation that the designer's Drop button raises.
  responder.PressAction();
  EXPECT_TRUE(Command("TablesAlterTable"));
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "Alpha", "B", "BigOrders"}));

  // SQL typed in an editor drops a table and a view; the commit makes it for good.
  w.WinToolbar().SQLEditorButton->Push();
  auto editor = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(w.Tabs().value()));
  ASSERT_TRUE(editor);
  editor->SQLCommand("DROP VIEW BigOrders; DROP TABLE Alpha");
  // With automatic commit off, the run's drops wait in the transaction: their tabs stay until the
  // commit closes them.
  PreferencesModule::Preferences->Set("AutoCommit", false);
  EXPECT_TRUE(Command("SQLRunSQL"));
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "Alpha", "B", "BigOrders", "SQL Editor 1"}));
  EXPECT_TRUE(Command("SQLCommit"));
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "B", "SQL Editor 1"}));
  EXPECT_EQ(Items(w, 1), Texts{}) << "the tree follows too";
  EXPECT_EQ(Scalar(Outside(path), "SELECT count(*) FROM sqlite_master WHERE name IN ('Alpha', 'BigOrders')"), "0");
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
  editor->SQLCommand("");
}

TEST_F(MainWindowSchemaTest, ARollbackThatUndoesATableClosesItsTabAndBringsBackWhatWasDropped) {
  // Set before Open, so the new table and the drop both stay in one open transaction that the
  // rollback can undo.
  PreferencesModule::Preferences->Set("AutoCommit", false);
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  DialogResponder responder;
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    s.TableNameField.Text("fresh");
    Type(s.ColumnNameField, "x");
    Return(s.ColumnNameField);
    UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
  });
  EXPECT_TRUE(Command("TablesAddTable"));
  // Adding a table opens its details tab at once.
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "fresh"}));
  Click(w, "Sales19");
  responder.PressAction();
  EXPECT_TRUE(Command("TablesDropTable"));
  EXPECT_EQ(Items(w, 0), (Texts{"A", "Database", "Order Details", "b", "fresh", "sqlite_sequence"}));

  EXPECT_TRUE(Command("SQLRollback"));
  // The rollback removes fresh, so its tab closes, and Sales19 comes back into the tree.
  EXPECT_EQ(TabCaptions(w), Texts{"Database"});
  EXPECT_EQ(Items(w, 0), (Texts{"A", "Database", "Order Details", "Sales19", "b", "sqlite_sequence"}));
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
}

TEST_F(MainWindowSchemaTest, IntegrityCheckReportsASoundFileADamagedOneAndACheckThatCannotRun) {
  // A single responder serves all three checks, so their requests pile up and are read by index 0,
  // 1 and 2.
  DialogResponder responder;
  MainWindow& sound = Open(SampleFile());
  EXPECT_TRUE(Command("DatabaseIntegrityCheck"));
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(responder.Shown()[0].kind, DialogRequest::Kind::MessageDialog);
  EXPECT_EQ(responder.Shown()[0].message, "The database is OK.");
  EXPECT_EQ(responder.Shown()[0].icon, DialogRequest::Icon::Information) << "good news, not a warning";
  EXPECT_EQ(responder.Shown()[0].parent, &sound);
  sound.Close();

  // An index whose definition no longer matches its rows.
  std::string damaged = MakeFile("damaged.db",
                                 "CREATE TABLE t (x, y); CREATE INDEX i ON t (x);"
                                 "INSERT INTO t VALUES (1, 2), (3, 4);"
                                 "PRAGMA writable_schema = ON;"
                                 "UPDATE sqlite_master SET sql = 'CREATE INDEX i ON t (y)' WHERE name = 'i';"
                                 "PRAGMA writable_schema = OFF;");
  // The stored definition now names column y while the index entries were built on x, so neither
  // row is found and both are reported.
  MainWindow& w = Open(damaged);
  EXPECT_TRUE(Command("DatabaseIntegrityCheck"));
  ASSERT_EQ(responder.Shown().size(), 2u);
  EXPECT_EQ(responder.Shown()[1].kind, DialogRequest::Kind::MessageBox);
  EXPECT_EQ(responder.Shown()[1].message,
            "The database has errors: \nrow 1 missing from index i\nrow 2 missing from index i");

  // Another program writing the file: the check cannot read it and says so.
  SQLiteDatabase& outside = Outside(damaged);
  // An exclusive transaction on the outside connection keeps the window's connection from reading
  // the file.
  outside.SQLExecute("BEGIN EXCLUSIVE");
  ASSERT_FALSE(outside.Error()) << outside.ErrorMessage();
  EXPECT_TRUE(Command("DatabaseIntegrityCheck"));
  ASSERT_EQ(responder.Shown().size(), 3u);
  // The failure text is followed by the engine's code and message, joined by a colon.
  EXPECT_EQ(responder.Shown()[2].message, "The database could not be checked.\n5: database is locked");
  // Releases the lock before the window closes.
  outside.SQLExecute("ROLLBACK");
  w.Close();
}

TEST_F(MainWindowSchemaTest, AnalyseReportsSuccessOnlyWhenTheStatementRan) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  SQLiteDatabase& outside = Outside(path);
  DialogResponder responder;
  // BEGIN IMMEDIATE takes the write lock, so the first ANALYZE fails with code 5 while the second,
  // after ROLLBACK, succeeds.
  outside.SQLExecute("BEGIN IMMEDIATE");
  EXPECT_TRUE(Command("DatabaseAnalyze"));
  outside.SQLExecute("ROLLBACK");
  EXPECT_TRUE(Command("DatabaseAnalyze"));
  EXPECT_EQ(responder.Messages(),
            (Texts{"The database could not be analyzed.\n5: database is locked",
                   "The tables and indices in the database have been analyzed to optimize performance."}));
  // The success message has no parent window, and only that one carries the information icon.
  EXPECT_EQ(responder.Shown()[1].parent, nullptr);
  EXPECT_NE(responder.Shown()[0].icon, DialogRequest::Icon::Information);
  EXPECT_EQ(responder.Shown()[1].icon, DialogRequest::Icon::Information);
  // ANALYZE ran inside the window's open transaction and was not committed.
  EXPECT_TRUE(w.SqliteDB()->InTransaction()) << "not committed";
}

TEST_F(MainWindowSchemaTest, TheExportedSchemaRebuildsTheFileInAnEmptyDatabase) {
  std::string path = MakeFile("my.data.db",
                              "CREATE TABLE zeta (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT UNIQUE, w);"
                              "CREATE INDEX alpha_idx ON zeta (w);"
                              "CREATE TRIGGER a_trg AFTER INSERT ON zeta BEGIN UPDATE zeta SET w = 1; END;"
                              "CREATE VIEW m_view AS SELECT v FROM zeta;"
                              "CREATE VIEW b_view AS SELECT v FROM m_view;"
                              "CREATE VIRTUAL TABLE docs USING fts5(body);"
                              "CREATE TABLE \"Order\n Lines\" (x);"
                              "INSERT INTO zeta (v) VALUES ('a');"
                              "ANALYZE;");
  MainWindow& w = Open(path);
  // Made after the window read its schema: the export reads the file when it runs.
  w.SqliteDB()->SQLExecute("CREATE TABLE later (q)");
  DialogResponder responder;
  std::string target = mFolder / "schema.sql";
  responder.ChooseFile(FolderItem::Create(target));
  EXPECT_TRUE(Command("FileExportSchemaasSQL"));
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(responder.Shown()[0].kind, DialogRequest::Kind::SaveFile);
  // From "my.data.db" everything from the first dot on is dropped, giving "my.sql"; a name with no
  // dot, such as "empty", gets ".sql" added.
  EXPECT_EQ(responder.Shown()[0].suggestedName, "my.sql");
  EXPECT_EQ(responder.Shown()[0].parent, &w);

  // Not in the script: the UNIQUE autoindex, sqlite_sequence, sqlite_stat1 and the fts5 shadow
  // tables. A newline inside a quoted name is kept as written, and the script ends with one blank
  // line.
  const std::string script = ReadFile(target);
  // Tables, then views, indexes and triggers, each in the order they were made.
  EXPECT_EQ(script,
            "CREATE TABLE zeta (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT UNIQUE, w);\n"
            "CREATE VIRTUAL TABLE docs USING fts5(body);\n"
            "CREATE TABLE \"Order\n Lines\" (x);\n"
            "CREATE TABLE later (q);\n"
            "CREATE VIEW m_view AS SELECT v FROM zeta;\n"
            "CREATE VIEW b_view AS SELECT v FROM m_view;\n"
            "CREATE INDEX alpha_idx ON zeta (w);\n"
            "CREATE TRIGGER a_trg AFTER INSERT ON zeta BEGIN UPDATE zeta SET w = 1; END;\n"
            "\n");

  // Replaying the script makes the objects the engine makes for itself once more, so the copy's
  // schema can equal the window's, statistics aside.
  std::string copy = MakeFile("copy.db", script);
  SQLiteDatabase replayed;
  replayed.DatabaseFile(FolderItem::Create(copy));
  ASSERT_TRUE(replayed.Connect());
  EXPECT_EQ(Schema(replayed), Schema(*w.SqliteDB()));
  replayed.Close();

  // An empty schema gives one line end; a folder that cannot be written says so and leaves
  // nothing behind.
  MainWindow& empty = Open(MakeFile("empty", ""));
  responder.ChooseFile(FolderItem::Create(target));
  EXPECT_TRUE(Command("FileExportSchemaasSQL"));
  EXPECT_EQ(responder.Shown().back().suggestedName, "empty.sql");
  // A file with no objects exports a single line end.
  EXPECT_EQ(ReadFile(target), "\n");
  // The parent folder does not exist; the export reports it and creates no folder.
  responder.ChooseFile(FolderItem::Create(std::string(mFolder / "missing") + "/schema.sql"));
  EXPECT_TRUE(Command("FileExportSchemaasSQL"));
  EXPECT_EQ(responder.Shown().back().message, "The schema could not be written to \"schema.sql\".");
  EXPECT_FALSE(std::filesystem::exists(mFolder / "missing"));
  // A cancelled chooser writes nothing.
  responder.CancelChooser();
  // Removing the target first means its absence afterwards shows that the cancelled chooser wrote
  // nothing.
  std::filesystem::remove(target);
  EXPECT_TRUE(Command("FileExportSchemaasSQL"));
  EXPECT_FALSE(std::filesystem::exists(target));
  empty.Close();
}
