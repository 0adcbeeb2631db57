// The database window's commands: its handlers by item name, the enabling of the items that depend
// on the window (blank, opened, a table or view selected, an SQL editor or details tab in front, a
// row gone after a refresh), Close Tab, File > Open, Vacuum, and Commit and Rollback reported on
// the status line, checked with a second connection.
#include "WindowCommandTesting.h"

#include "screens/TableDetailsScreen.h"

namespace {

using Names = std::set<std::string>;

class MainWindowCommandsTest : public WindowCommandTest {};

const Names kTableItems{"TablesOpenTableDetails", "TablesRenameTable", "TablesAlterTable",
                        "TablesDropTable",        "TablesLoadData",    "TablesEditData"};
const Names kViewItems{"TablesOpenTableDetails", "TablesAlterTable", "TablesDropTable", "TablesLoadData"};
const Names kEditorItems{"SQLRunSQL", "SQLExplainSQL", "FileOpenSQL", "FileSave"};

}  // namespace

TEST_F(MainWindowCommandsTest, EveryHandlerAnswersTrueAndTheApplicationKeepsItsOwnItems) {
  DialogResponder responder;
  auto blank = std::make_shared<MainWindow>();
  blank->Show();
  mWindows.push_back(blank);
  UiEvents::Process();
  const std::vector<std::string> handled{
      "FileOpen",         "FileOpenSQL",          "FileCloseTab",         "FileSave",
      "FileExportData",   "FileExportSchemaasSQL", "TablesOpenTableDetails", "TablesAddTable",
      "DatabaseAddView",  "TablesRenameTable",    "TablesAlterTable",     "TablesDropTable",
      "DatabaseRefresh",  "SQLCommit",            "SQLRollback",          "TablesLoadData",
      "TablesEditData",   "SQLAddSQLEditor",      "SQLRunSQL",            "SQLExplainSQL",
      "SQLCreateViewfromSQL", "DatabaseVacuumDatabase", "DatabaseIntegrityCheck", "DatabaseAnalyze",
      "WindowMinimize",   "WindowZoom",           "FileCloseWindow"};
  ASSERT_EQ(handled.size(), 27u);
  // A blank window has nothing to act on; each command still answers that it was handled.
  // (Minimizing the program's only window would end the program: that one is only looked up.)
  for (const auto& name : handled) {
    EXPECT_TRUE(blank->HasMenuHandler(name)) << name;
    if (name != "WindowMinimize") {
      EXPECT_TRUE(blank->RunMenuHandler(name)) << name;
    }
  }
  EXPECT_TRUE(blank->IsClosed()) << "Close Window closes it";
  EXPECT_TRUE(blank->Blank());
  // Only the open dialog of File > Open was shown (and cancelled).
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(responder.Shown()[0].kind, DialogRequest::Kind::OpenFile);
  for (const char* name : {"FileNewDatabase", "FileCheckforUpdates", "HelpAboutVaultry", "HelpVisitSQLiteSite",
                           "FileQuit", "EditCopy", "FileOpenRecent"})
    EXPECT_FALSE(blank->HasMenuHandler(name)) << name;
}

TEST_F(MainWindowCommandsTest, EnablingFollowsTheFrontTabAndTheSelectedRowOnly) {
  auto blank = std::make_shared<MainWindow>();
  blank->Show();
  mWindows.push_back(blank);
  UiEvents::Process();
  EXPECT_EQ(EnabledItems(), Names{});
  for (const char* always : {"SQLCommit", "SQLRollback", "FileExportSchemaasSQL", "DatabaseAnalyze",
                             "DatabaseIntegrityCheck", "SQLCreateViewfromSQL", "FileCloseTab"})
    EXPECT_TRUE(ItemEnabled(always)) << always;
  blank->Close();

  std::string path = SampleFile();
  MainWindow& w = Open(path);
  EXPECT_EQ(EnabledItems(), Names{});

  Click(w, "A");
  EXPECT_EQ(EnabledItems(), kTableItems);
  Click(w, "BigOrders");
  EXPECT_EQ(EnabledItems(), kViewItems);

  // A details tab in front: its table is selected; its Data tab adds Export Data.
  DoubleClick(w, "A");
  ASSERT_EQ(w.Tabs().value(), 1);
  EXPECT_EQ(EnabledItems(), kTableItems);
  auto details = std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(1));
  details->DetailsTab().Value(1);
  Names withExport = kTableItems;
  withExport.insert("FileExportData");
  EXPECT_EQ(EnabledItems(), withExport);

  // An SQL editor in front: no row, no current object; the editor's items only.
  w.WinToolbar().SQLEditorButton->Push();
  EXPECT_EQ(EnabledItems(), kEditorItems);
  // The "Database" tab: nothing of the tree's.
  w.Tabs().value(0);
  EXPECT_EQ(EnabledItems(), Names{});

  // The selected table dropped by another program: after a refresh its row is gone, and no item
  // acts on it any more.
  Click(w, "Sales19");
  EXPECT_EQ(EnabledItems(), kTableItems);
  Outside(path).SQLExecute("DROP TABLE Sales19");
  EXPECT_TRUE(Command("DatabaseRefresh"));
  EXPECT_EQ(w.DBSourceList().selectedRow, nullptr);
  EXPECT_EQ(EnabledItems(), Names{});
  // A group title as the selected row, before any object was current: nothing to act on.
  AnswerMenus("");
  RightClick(w, 10);
  EXPECT_EQ(mMenusShown, 1);
  EXPECT_TRUE(w.DBSourceList().selectedRow);
  EXPECT_EQ(EnabledItems(), Names{});
}

TEST_F(MainWindowCommandsTest, CloseTabAndLoadAndEditReachOnlyTheTabInFront) {
  MainWindow& w = Open(SampleFile());
  EXPECT_TRUE(Command("FileCloseTab"));
  EXPECT_EQ(TabCaptions(w), std::vector<std::string>{"Database"});

  // A table selected while the "Database" tab is in front: Load and Edit have no page to go to.
  Click(w, "b");
  EXPECT_TRUE(Command("TablesLoadData"));
  EXPECT_TRUE(Command("TablesEditData"));
  EXPECT_EQ(w.Tabs().tabCount(), 1);

  DoubleClick(w, "b");
  auto details = std::dynamic_pointer_cast<TableDetailsScreen>(w.Tabs().Screen(1));
  ASSERT_TRUE(details);
  details->DetailsTab().Value(0);
  EXPECT_TRUE(Command("TablesLoadData"));
  EXPECT_EQ(details->DetailsTab().Value(), 1);
  EXPECT_EQ(details->TableDataList().ListCount(), 2);

  w.WinToolbar().SQLEditorButton->Push();
  EXPECT_TRUE(Command("FileCloseTab"));
  EXPECT_EQ(TabCaptions(w), (std::vector<std::string>{"Database", "b"}));
  // The tab that comes to the front takes the tree with it.
  EXPECT_EQ(SelectedItems(w), std::vector<std::string>{"b"});
}

TEST_F(MainWindowCommandsTest, FileOpenFillsABlankWindowAndOtherwiseOpensANewWindow) {
  std::string path = SampleFile();
  auto blank = std::make_shared<MainWindow>();
  blank->Show();
  mWindows.push_back(blank);
  UiEvents::Process();
  {
    DialogResponder responder;
    responder.CancelChooser();
    EXPECT_TRUE(Command("FileOpen"));
    EXPECT_TRUE(blank->Blank());
    ASSERT_EQ(responder.Shown().size(), 1u);
    EXPECT_EQ(responder.Shown()[0].parent, blank.get());
    EXPECT_EQ(responder.Shown()[0].filter, "");

    responder.ChooseFile(FolderItem::Create(path));
    EXPECT_TRUE(Command("FileOpen"));
    EXPECT_FALSE(blank->Blank());
    EXPECT_EQ(blank->Title(), "sample.db");
    EXPECT_EQ(Items(*blank, 1), std::vector<std::string>{"BigOrders"});
    EXPECT_TRUE(blank->WinToolbar().CommitButton->Enabled());
  }
  {
    DialogResponder responder;
    responder.ChooseFile(FolderItem::Create(MakeFile("second.db", "CREATE TABLE z (q);")));
    EXPECT_TRUE(Command("FileOpen"));
    auto windows = WindowsOf<MainWindow>();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(blank->Title(), "sample.db");
    for (auto* window : windows)
      if (window != blank.get()) {
        EXPECT_EQ(window->Title(), "second.db");
        window->Close();
      }
  }
}

TEST_F(MainWindowCommandsTest, CommitAndRollbackReachTheFileAndReportOnTheStatusLine) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  SQLiteDatabase& outside = Outside(path);
  w.SqliteDB()->SQLExecute("INSERT INTO A VALUES (10, 20)");
  ASSERT_FALSE(w.SqliteDB()->Error());
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM A"), "1");

  w.WinToolbar().CommitButton->Push();
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
  EXPECT_FALSE(StatusShows(w, "5: database is locked"));
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM A"), "2");

  w.SqliteDB()->SQLExecute("DELETE FROM A");
  EXPECT_TRUE(Command("SQLRollback"));
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
  EXPECT_EQ(Scalar(*w.SqliteDB(), "SELECT count(*) FROM A"), "2");

  // Another program reading inside its own transaction keeps the commit from finishing: a message
  // and the status line say so, and what the engine's claim on the file holds up meanwhile; the
  // change waits for a later commit.
  w.SqliteDB()->SQLExecute("INSERT INTO A VALUES (30, 40)");
  outside.SQLExecute("BEGIN");
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM A"), "2");
  const std::string refused =
      "5: database is locked. Other programs cannot read the file until Commit succeeds or Rollback discards the "
      "changes.";
  {
    DialogResponder responder;
    EXPECT_TRUE(Command("SQLCommit"));
    ASSERT_EQ(responder.Shown().size(), 1u);
    EXPECT_EQ(responder.Shown()[0].message, "The changes to \"sample.db\" could not be committed.");
    EXPECT_EQ(responder.Shown()[0].explanation,
              refused + "\nThey still wait: choose Commit to try again, or Rollback to discard them.");
  }
  EXPECT_TRUE(StatusShows(w, refused));
  outside.SQLExecute("COMMIT");
  w.WinToolbar().CommitButton->Push();
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM A"), "3");

  // Nothing open: both still report.
  w.MainStatus().Text("");
  EXPECT_TRUE(StatusShows(w, ""));
  w.WinToolbar().RollbackButton->Push();
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
}

TEST_F(MainWindowCommandsTest, VacuumReportsOnTheStatusLine) {
  std::string path = SampleFile();
  MainWindow& w = Open(path);
  EXPECT_TRUE(Command("DatabaseVacuumDatabase"));
  EXPECT_TRUE(StatusShows(w, "Command completed successfully"));
  w.SqliteDB()->SQLExecute("INSERT INTO A VALUES (1, 1)");
  EXPECT_TRUE(Command("DatabaseVacuumDatabase"));
  EXPECT_TRUE(StatusShows(w, "1: cannot VACUUM from within a transaction"));
}
