// A script run in an SQL page of a database window that stops at an error: the window's status line
// keeps the page's report of where it stopped and what became of the work (also where the file
// itself undid what waited), and a later Commit says nothing that reads as the script's work
// written. What the file holds is read through a second connection.
#include "DetailsPageTesting.h"

namespace {

constexpr const char* kFile =
    "CREATE TABLE k (id INTEGER PRIMARY KEY, v TEXT);"
    "CREATE TABLE r (n UNIQUE ON CONFLICT ROLLBACK);"
    "INSERT INTO k VALUES (1, 'one'); INSERT INTO r VALUES (1);";
constexpr const char* kSuccess = "Command completed successfully";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using ScriptStopTest = DetailsPageTest;

}  // namespace

TEST_F(ScriptStopTest, TheLineSaysWhereAScriptStoppedAndALaterCommitWritesNothingOfIt) {
  const struct {
    const char* name;
    bool autoCommit;
    const char* before;  // run first in a page with automatic commit off, its work waiting ("" for none)
    const char* script;
    std::string told;
    const char* inFile;       // k's rows as the file holds them after the run
    const char* committed;    // what the later Commit says
    const char* afterCommit;  // and k's rows then
  } cases[] = {
      {"nothing waiting, automatic commit on", true, "",
       "INSERT INTO k VALUES (2, 'a');\nINSERT INTO k VALUES (2, 'b');",
       "19: UNIQUE constraint failed: k.id, in the statement at line 2; the statement before it was undone", "1|one",
       "Nothing waited to be committed.", "1|one"},
      {"nothing waiting, automatic commit off", false, "",
       "INSERT INTO k VALUES (2, 'a');\nINSERT INTO k VALUES (2, 'b');",
       "19: UNIQUE constraint failed: k.id, in the statement at line 2; the statement before it was undone", "1|one",
       "Nothing waited to be committed.", "1|one"},
      {"work waiting, automatic commit off", false, "INSERT INTO k VALUES (5, 'waits')",
       "INSERT INTO k VALUES (2, 'a');\n\nINSERT INTO k VALUES (2, 'b');",
       "19: UNIQUE constraint failed: k.id, in the statement at line 3; the statement before it was undone; what "
       "waited before this run still waits for Commit",
       "1|one", kSuccess, "1|one,5|waits"},
      {"work waiting, automatic commit on", true, "DELETE FROM k WHERE id = 1",
       "INSERT INTO k VALUES (2, 'a');\nINSERT INTO k VALUES (2, 'b');",
       "19: UNIQUE constraint failed: k.id, in the statement at line 2; the statement before it was undone; what "
       "waited before this run still waits for Commit",
       "1|one", kSuccess, ""},
      // The file undoes the work that waited as the statement fails: said in a message of its own
      // too, and the later Commit has nothing to write.
      {"work waiting, the file's own rollback", false, "INSERT INTO k VALUES (5, 'waits')",
       "INSERT INTO k VALUES (2, 'a');\nINSERT INTO r VALUES (1);",
       "19: UNIQUE constraint failed: r.n, in the statement at line 2; the statement before it was undone; what "
       "waited before this run was undone too",
       "1|one", "Nothing was committed: the changes that waited were undone by the file (19: UNIQUE constraint "
                "failed: r.n).",
       "1|one"},
  };
  for (const auto& c : cases) {
    OwnFile(kFile, false);
    MainWindow& w = Open(mPath);
    if (*c.before) RunInSqlPage(w, c.before);
    PreferencesModule::Preferences->Set("AutoCommit", c.autoCommit);

    DialogResponder told;
    RunInSqlPage(w, c.script);
    UiEvents::Process(200);
    EXPECT_TRUE(StatusShows(w, c.told)) << c.name << ": the line reads \"" << w.MainStatus().ShownText() << "\"";
    EXPECT_EQ(FileRows("k"), c.inFile) << c.name;
    const bool undoneByFile = Contains(c.told, "undone too");
    EXPECT_EQ(told.Shown().size(), undoneByFile ? 1u : 0u) << c.name;

    DialogResponder later;
    w.WinToolbar().CommitButton->Push();
    UiEvents::Process();
    EXPECT_TRUE(StatusShows(w, c.committed)) << c.name << ": the Commit says \"" << w.MainStatus().ShownText() << "\"";
    EXPECT_EQ(FileRows("k"), c.afterCommit) << c.name;
    CloseWindow(w);
  }
}

// With "AutoCommit" on, what waits (a row deleted) is written by the next run that succeeds, a
// SELECT too, and Rollback cannot bring it back then.
TEST_F(ScriptStopTest, WithAutomaticCommitOnTheNextRunThatSucceedsWritesWhatWaited) {
  OwnFile(kFile, false);
  MainWindow& w = Open(mPath);
  RunInSqlPage(w, "DELETE FROM k WHERE id = 1");
  PreferencesModule::Preferences->Set("AutoCommit", true);
  RunInSqlPage(w, "INSERT INTO k VALUES (2, 'a'); INSERT INTO k VALUES (2, 'b')");
  EXPECT_EQ(FileRows("k"), "1|one");
  RunInSqlPage(w, "SELECT count(*) FROM k");
  EXPECT_TRUE(StatusShows(w, "1 row found")) << w.MainStatus().ShownText();
  EXPECT_EQ(FileRows("k"), "");
  w.WinToolbar().RollbackButton->Push();
  UiEvents::Process();
  EXPECT_EQ(FileRows("k"), "");
  CloseWindow(w);
}
