// The sample database made from the bundled script: its eleven tables in the window, nothing on
// the file until a commit or the close, and a failing statement that is shown while the rest runs.
#include "WindowCommandTesting.h"

namespace {

using Texts = std::vector<std::string>;

const Texts kSampleTables{"Album",    "Artist",   "Customer",      "Employee", "Genre", "Invoice",
                          "InvoiceLine", "MediaType", "Playlist", "PlaylistTrack", "Track"};

class MainWindowSampleTest : public WindowCommandTest {
protected:
  // The sample made by the application on the file; the new window.
  MainWindow& MakeSample(const std::string& path) {
    TheApp().OpenSampleDatabase(FolderItem::Create(path));
    UiEvents::Process();
    auto windows = WindowsOf<MainWindow>();
    EXPECT_EQ(windows.size(), 1u);
    return *windows.front();
  }
  static Texts Tables(Database& db) {
    Texts names;
    for (auto rs = db.SQLSelect("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"); rs && !rs->EOF();
         rs->MoveNext())
      names.push_back(rs->IdxField(1).StringValue());
    return names;
  }
};

}  // namespace

TEST_F(MainWindowSampleTest, TheSampleFillsTheTreeAndReachesTheFileOnlyWhenCommitted) {
  DialogResponder responder;
  std::string path = MakeFile("ChinookSample1.sqlite", "");
  MainWindow& w = MakeSample(path);
  EXPECT_TRUE(w.Visible());
  EXPECT_TRUE(responder.Shown().empty()) << responder.Messages().front();
  EXPECT_EQ(Items(w, 0), kSampleTables);
  EXPECT_EQ(Scalar(*w.SqliteDB(), "SELECT count(*) FROM Track"), "3316");

  SQLiteDatabase& outside = Outside(path);
  EXPECT_EQ(Tables(outside), Texts{});
  w.Close();
  EXPECT_EQ(Tables(outside), kSampleTables);
  EXPECT_EQ(Scalar(outside, "SELECT count(*) FROM InvoiceLine"), "2143");
}

TEST_F(MainWindowSampleTest, AFailingStatementIsShownAndTheRestStillRuns) {
  DialogResponder responder;
  // The file already has a Genre table of the same shape: its CREATE fails, its rows still go in.
  std::string path = MakeFile("ChinookSample2.sqlite",
                              "CREATE TABLE Genre (GenreId INTEGER NOT NULL, Name NVARCHAR(120), "
                              "CONSTRAINT PK_Genre PRIMARY KEY (GenreId));");
  MainWindow& w = MakeSample(path);
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(responder.Shown()[0].kind, DialogRequest::Kind::MessageBox);
  EXPECT_EQ(responder.Shown()[0].message,
            "DB Error: table [Genre] already exists\n"
            "SQL: CREATE TABLE [Genre]\n"
            "(\n"
            "    [GenreId] INTEGER NOT NULL,\n"
            "    [Name] NVARCHAR(120),\n"
            "    CONSTRAINT [PK_Genre] PRIMARY KEY ([GenreId])\n"
            ")");
  EXPECT_EQ(Items(w, 0), kSampleTables);
  EXPECT_EQ(Scalar(*w.SqliteDB(), "SELECT count(*) FROM Genre"), "20");
  // Commit from the toolbar puts it on the file.
  w.WinToolbar().CommitButton->Push();
  EXPECT_EQ(Tables(Outside(path)), kSampleTables);
}
