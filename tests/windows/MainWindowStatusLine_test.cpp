// The database window's status line speaks for the tab in front: each tab keeps its own last
// message and row count, a click on another tab brings back that tab's, and a change of the grid
// (a row added or removed, a filter) shows the new count. Real clicks on the tab strip and the
// grid's button bar.
#include "WindowCommandTesting.h"

#include "controls/ActionBar.h"
#include "controls/CustomTab.h"
#include "controls/ListboxBase.h"
#include "framework/CheckBox.h"
#include "framework/Picture.h"
#include "framework/PopupMenuControl.h"
#include "framework/PushButton.h"
#include "framework/TextField.h"
#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"
#include "prefs/ProjectPictures.h"

#include <algorithm>

namespace {

class StatusLineTest : public WindowCommandTest {
protected:
  // Genre holds 25 rows, Album 3.
  std::string MusicFile() {
    return MakeFile("music.db",
                    "CREATE TABLE Genre (GenreId INTEGER PRIMARY KEY, Name TEXT);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25) "
                    "INSERT INTO Genre (Name) SELECT 'g' || i FROM n;"
                    "CREATE TABLE Album (AlbumId INTEGER PRIMARY KEY, Title TEXT);"
                    "INSERT INTO Album (Title) VALUES ('a'), ('b'), ('c');");
  }

  static TableDetailsScreen& Details(MainWindow& w, int index) {
    return dynamic_cast<TableDetailsScreen&>(*w.Tabs().Screen(index));
  }
  // The button bar under the grid: the add button is the first slot, remove the second.
  static void ClickBar(TableDetailsScreen& page, int slot) {
    ActionBar& bar = page.DataActionBar();
    UiEvents::Press(bar, 30 * slot + 10, bar.Height() - 10);
    UiEvents::Release(bar, 30 * slot + 10, bar.Height() - 10);
    UiEvents::Process();
  }
  static void ClickMiddle(Control& c) { UiEvents::Click(c, c.Width() / 2, c.Height() / 2); }
};

}  // namespace

TEST_F(StatusLineTest, EachTabShowsItsOwnLastMessageAndRowCount) {
  MainWindow& w = Open(MusicFile());
  DoubleClick(w, "Genre");
  EXPECT_TRUE(StatusShows(w, "25 rows"));
  DoubleClick(w, "Album");
  ASSERT_EQ(TabCaptions(w), (std::vector<std::string>{"Database", "Genre", "Album"}));
  EXPECT_TRUE(StatusShows(w, "3 rows"));

  struct Step {
    int tab;
    const char* shows;
  } steps[] = {{1, "25 rows"}, {0, ""}, {2, "3 rows"}, {1, "25 rows"}};
  for (const Step& s : steps) {
    ClickTab(w, s.tab);
    EXPECT_EQ(w.Tabs().value(), s.tab);
    EXPECT_TRUE(StatusShows(w, s.shows)) << "tab " << s.tab;
  }

  // A message of the window itself belongs to the tab in front.
  ClickTab(w, 0);
  EXPECT_TRUE(Command("SQLCommit"));
  EXPECT_TRUE(StatusShows(w, "Nothing waited to be committed."));
  ClickTab(w, 2);
  EXPECT_TRUE(StatusShows(w, "3 rows"));
  ClickTab(w, 0);
  EXPECT_TRUE(StatusShows(w, "Nothing waited to be committed."));
}

TEST_F(StatusLineTest, AddingRemovingAndFilteringRowsShowTheNewCount) {
  MainWindow& w = Open(MusicFile());
  DoubleClick(w, "Genre");
  DoubleClick(w, "Album");
  TableDetailsScreen& album = Details(w, 2);

  ClickBar(album, 0);
  EXPECT_EQ(album.TableDataList().ListCount(), 4);
  EXPECT_TRUE(StatusShows(w, "4 rows")) << "the new row counts at once";
  // Its title typed (Tab leaves the key to the engine) and stored with Return; the count stays.
  ASSERT_TRUE(QApplication::focusWidget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(QApplication::focusWidget());
  QTest::keyClicks(QApplication::focusWidget(), "d");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  UiEvents::Process();
  EXPECT_EQ(Scalar(Outside(w.SqliteDB()->DatabaseFile()->NativePath()), "SELECT group_concat(Title) FROM Album"),
            "a,b,c,d");
  EXPECT_TRUE(StatusShows(w, "4 rows"));
  ClickTab(w, 1);
  EXPECT_TRUE(StatusShows(w, "25 rows"));
  ClickTab(w, 2);
  EXPECT_TRUE(StatusShows(w, "4 rows"));

  // A stored row removed: the grid is read again and counted.
  {
    DialogResponder responder;
    responder.PressAction();
    album.TableDataList().ListIndex(0);
    ClickBar(album, 1);
  }
  EXPECT_TRUE(StatusShows(w, "3 rows"));
  EXPECT_EQ(Scalar(*w.SqliteDB(), "SELECT group_concat(Title) FROM Album"), "b,c,d");

  // A filter on Genre: its own count, and Album's is still there behind it.
  ClickTab(w, 1);
  TableDetailsScreen& genre = Details(w, 1);
  ClickMiddle(genre.FilterCheck());
  ASSERT_TRUE(genre.FilterCheck().Value());
  genre.ColumnMenu().ListIndex(1);
  Type(genre.FilterValueField(), "g2");
  ClickMiddle(genre.LoadDataButton());
  EXPECT_TRUE(StatusShows(w, "7 rows")) << "g2 and g20 to g25";
  ClickTab(w, 2);
  EXPECT_TRUE(StatusShows(w, "3 rows"));
}

TEST_F(StatusLineTest, AnSQLEditorKeepsItsReportAndAClosedTabHandsTheLineToTheNextFront) {
  MainWindow& w = Open(MusicFile());
  DoubleClick(w, "Genre");
  w.WinToolbar().SQLEditorButton->Push();
  auto editor = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(2));
  ASSERT_TRUE(editor);
  editor->SQLField().Text("SELECT * FROM Album");
  EXPECT_TRUE(Command("SQLRunSQL"));
  EXPECT_TRUE(StatusShows(w, "3 rows found"));
  ClickTab(w, 1);
  EXPECT_TRUE(StatusShows(w, "25 rows"));
  ClickTab(w, 2);
  EXPECT_TRUE(StatusShows(w, "3 rows found"));
  // Closing the editor's tab (its typed SQL not kept) brings Genre to the front with its own count.
  DialogResponder responder;
  responder.PressAlternate();
  w.Tabs().removeTab(2);
  ASSERT_EQ(w.Tabs().value(), 1);
  EXPECT_TRUE(StatusShows(w, "25 rows"));
}

TEST_F(StatusLineTest, EveryStatementReportIsTheOutcomeAsTheDatabaseErrorRoutineWordsIt) {
  const std::string path = MusicFile();
  MainWindow& w = Open(path);
  SQLiteDatabase& outside = Outside(path);
  DoubleClick(w, "Album");
  w.WinToolbar().SQLEditorButton->Push();
  auto editor = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(2));
  ASSERT_TRUE(editor);
  auto insert = [&] {
    w.SqliteDB()->SQLExecute("INSERT INTO Genre (Name) VALUES ('new')");
    ASSERT_FALSE(w.SqliteDB()->Error());
  };
  const std::string ok = "Command completed successfully";
  struct Case {
    const char* caller;
    std::function<void()> act;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"vacuum", [&] { ClickTab(w, 0), Command("DatabaseVacuumDatabase"); }, ok},
      {"vacuum inside a transaction", [&] { insert(), Command("DatabaseVacuumDatabase"); },
       "1: cannot VACUUM from within a transaction"},
      {"rollback", [&] { Command("SQLRollback"); }, ok},
      {"commit kept back by another reader",
       [&] {
         insert();
         outside.SQLExecute("BEGIN");
         Scalar(outside, "SELECT count(*) FROM Genre");
         DialogResponder told;  // the refusal's message
         Command("SQLCommit");
       },
       "5: database is locked. Other programs cannot read the file until Commit succeeds or Rollback discards the "
       "changes."},
      {"commit", [&] { outside.SQLExecute("COMMIT"), Command("SQLCommit"); }, ok},
      // A run says where its script stopped after the engine's words.
      {"an SQL editor's run",
       [&] {
         ClickTab(w, 2);
         editor->SQLField().Text("SELECT * FROM nowhere");
         Command("SQLRunSQL");
       },
       "1: no such table: nowhere, in the statement at line 1"},
      {"a details page's load",
       [&] {
         outside.SQLExecute("DROP TABLE Album");
         ClickTab(w, 1);
         ClickMiddle(Details(w, 1).LoadDataButton());
       },
       "The rows of Album could not be read: 1: no such table: main.Album. Choose Load to try again."},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_TRUE(StatusShows(w, c.shown)) << c.caller << " does not show " << c.shown;
  }
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM Genre"), "26") << "the row committed once the reader had gone";
}
