// A database window whose connection holds a file that another program took from its name (the
// window's own file or one attached in an SQL page): the Commit, a COMMIT typed and a write for an
// attached file that was replaced are refused and told, naming it, and nothing reaches any file;
// rows read in an SQL page after a move say whose rows they are. And a COMMIT, END or RELEASE typed
// in an SQL page that fails on the disk (the test VFS), over a script's own work or work that
// waited: the line says at once that the changes were not committed and whether they still wait,
// the file holds none of them (read through a second connection), and the next Commit says so.
// Real windows, real commands; another program as renames and a second connection.
#include "DetailsPageTesting.h"

#include "support/SqliteFaults.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

constexpr const char* kShelf =
    "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
    "INSERT INTO shelf VALUES (1, 'cup'), (2, 'jar'), (3, 'pan');";
constexpr const char* kNotes = "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('kept');";
constexpr const char* kSuccess = "Command completed successfully";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class MovedFilesTest : public DetailsPageTest {
protected:
  // The page in front's own line.
  static std::string Line(MainWindow& w) { return w.MainStatus().ShownText(); }
  // Every message shown, its text and explanation, for words that must never be in one.
  static std::string AllTold(const DialogResponder& told) {
    std::string all;
    for (const DialogRequest& shown : told.Shown()) all += shown.message + "\n" + shown.explanation + "\n";
    return all;
  }
};

}  // namespace

// An attached file replaced while a row for it waits: the toolbar's Commit, a COMMIT typed and one
// more write to it are refused and told with the file's name; the row is in no file, the replacing
// file is as the other program wrote it, and Rollback discards the row.
TEST_F(MovedFilesTest, AnAttachedFileReplacedTakesNoCommitNorWriteAndIsToldByName) {
  struct Step {
    const char* name;
    std::function<void(MainWindow&)> run;
    const char* line;  // what the line begins with
  };
  const Step steps[] = {
      {"the toolbar's Commit", [](MainWindow& w) { w.WinToolbar().CommitButton->Push(); }, "Nothing was committed: "},
      {"COMMIT typed", [](MainWindow& w) { RunInSqlPage(w, "COMMIT"); }, "Nothing was written: "},
      {"a write typed", [](MainWindow& w) { RunInSqlPage(w, "INSERT INTO o.notes VALUES ('more')"); },
       "Nothing was written: "},
  };
  for (const bool wal : {false, true})
    for (const Step& step : steps) {
      const std::string name = std::string(step.name) + (wal ? ", write-ahead log" : ", rollback journal");
      MainWindow& w = OpenOwnFile(kShelf, false);
      const std::string journal = wal ? "PRAGMA journal_mode = WAL;" : "";
      const std::string other = MakeFile("other-" + std::to_string(mFiles) + ".db", journal + kNotes);
      const std::string fresh = MakeFile("fresh-" + std::to_string(mFiles) + ".db", journal + kNotes);
      RunInSqlPage(w, "ATTACH '" + other + "' AS o; INSERT INTO o.notes VALUES ('waits')");
      EXPECT_FALSE(w.SqliteDB()->Error()) << name << ": " << w.SqliteDB()->ErrorMessage();
      EXPECT_TRUE(w.SqliteDB()->InTransaction()) << name;
      const std::string freshBytes = TempFolder::Read(fresh);
      EXPECT_EQ(std::rename(fresh.c_str(), other.c_str()), 0) << name;
      const int64_t commits = w.SqliteDB()->CommitCount();

      DialogResponder told;
      step.run(w);
      UiEvents::Process(200);

      const std::string movedWords = "\"" + other.substr(other.rfind('/') + 1) +
                                     "\" (attached as o) was renamed, moved, replaced or deleted since it was opened.";
      EXPECT_EQ(told.Shown().size(), 1u) << name << ": " << AllTold(told);
      // None shown fails the checks on it below, and the next case still runs.
      const DialogRequest shown = told.Shown().empty() ? DialogRequest() : told.Shown()[0];
      EXPECT_EQ(shown.message, movedWords) << name;
      EXPECT_TRUE(Contains(shown.explanation, "Rollback discards them")) << name;
      EXPECT_FALSE(Contains(AllTold(told), kSuccess)) << name;
      EXPECT_EQ(Line(w), step.line + movedWords) << name;
      EXPECT_EQ(w.SqliteDB()->CommitCount(), commits) << name << ": a commit was counted";
      EXPECT_TRUE(w.SqliteDB()->InTransaction()) << name << ": the row still waits";

      w.WinToolbar().RollbackButton->Push();
      UiEvents::Process();
      EXPECT_FALSE(w.SqliteDB()->InTransaction()) << name;
      CloseWindow(w);
      EXPECT_EQ(TempFolder::Read(other), freshBytes) << name << ": the replacing file was written";
      EXPECT_EQ(Scalar(Outside(other), "SELECT group_concat(body) FROM notes"), "kept") << name;
    }
}

// Rows read in an SQL page after a file of the connection moved are those of the file as the
// window opened it, and the line says so; before the move it says nothing of the kind.
TEST_F(MovedFilesTest, RowsReadAfterAMoveSayWhoseRowsTheyAre) {
  enum class Way { MainReplaced, MainFolderRenamed, AttachedDeleted };
  struct Case {
    const char* name;
    Way way;
    const char* sql;
    const char* found;
  };
  const Case cases[] = {
      {"the file replaced, a query", Way::MainReplaced, "SELECT * FROM shelf", "3 rows found"},
      {"the file replaced, a query of no row", Way::MainReplaced, "SELECT 1 WHERE 0", "No rows found"},
      {"the file's folder renamed, a query", Way::MainFolderRenamed, "SELECT * FROM shelf WHERE id = 2",
       "1 row found"},
      {"an attached file deleted, a query of it", Way::AttachedDeleted, "SELECT * FROM o.notes", "1 row found"},
  };
  for (const Case& c : cases) {
    const std::string n = std::to_string(++mFiles);
    std::filesystem::create_directories(mFolder / ("dir-" + n));
    mPath = MakeFile("dir-" + n + "/shelf-" + n + ".db", kShelf);
    const std::string other = MakeFile("other-" + n + ".db", kNotes);
    PreferencesModule::Preferences->Set("AutoCommit", true);
    MainWindow& w = Open(mPath);
    if (c.way == Way::AttachedDeleted) RunInSqlPage(w, "ATTACH '" + other + "' AS o");
    RunInSqlPage(w, c.sql);
    EXPECT_EQ(Line(w), c.found) << c.name << ": before the move";

    std::string moved;
    switch (c.way) {
      case Way::MainReplaced: {
        const std::string fresh = MakeFile("fresh-" + n + ".db", "CREATE TABLE shelf (id, item);");
        EXPECT_EQ(std::rename(fresh.c_str(), mPath.c_str()), 0);
        moved = "\"shelf-" + n + ".db\"";
        break;
      }
      case Way::MainFolderRenamed: {
        const std::string dir = mFolder / ("dir-" + n);
        EXPECT_EQ(std::rename(dir.c_str(), (dir + "-elsewhere").c_str()), 0);
        moved = "\"shelf-" + n + ".db\"";
        break;
      }
      case Way::AttachedDeleted:
        EXPECT_EQ(std::remove(other.c_str()), 0);
        moved = "\"other-" + n + ".db\" (attached as o)";
        break;
    }
    DialogResponder told;
    RunInSqlPage(w, c.sql);
    EXPECT_EQ(Line(w), std::string(c.found) + ", from the file the window opened: " + moved +
                           " was renamed, moved, replaced or deleted since it was opened.")
        << c.name;
    EXPECT_TRUE(told.Shown().empty()) << c.name << ": " << AllTold(told);
    CloseWindow(w);
  }
}

// A COMMIT, END or RELEASE typed that fails on the disk, or that another program's read refuses,
// over the script's own work or over work that waited from an earlier run.
TEST_F(MovedFilesTest, ATypedCommitThatFailsSaysAtOnceWhatBecameOfTheChanges) {
  enum class Failure { DiskFull, IOError, Reading };
  struct Typed {
    const char* name;
    const char* before;  // run first, its work waiting ("" for none)
    const char* script;  // the run whose commit fails
    const char* ranBefore;  // what the line says of the script's statements before its commit
  };
  const Typed typed[] = {
      {"COMMIT over the script's own work", "", "BEGIN; INSERT INTO shelf VALUES (4, 'lid');\nCOMMIT;",
       ", in the statement at line 2; the 2 statements before it were undone"},
      {"END over the script's own work", "", "INSERT INTO shelf VALUES (4, 'lid'); END",
       ", in the statement at line 1; the statement before it was undone"},
      {"RELEASE over the script's own work", "", "SAVEPOINT a; INSERT INTO shelf VALUES (4, 'lid');\n\nRELEASE a;",
       ", in the statement at line 3; the 2 statements before it were undone"},
      {"COMMIT over work that waited", "INSERT INTO shelf VALUES (4, 'lid')", "COMMIT",
       ", in the statement at line 1"},
      {"RELEASE over work that waited", "SAVEPOINT a; INSERT INTO shelf VALUES (4, 'lid')", "RELEASE a",
       ", in the statement at line 1"},
  };
  const std::pair<const char*, Failure> failures[] = {
      {"a full disk", Failure::DiskFull}, {"an I/O error", Failure::IOError}, {"another program reading", Failure::Reading}};
  for (const bool wal : {false, true})
    for (const Typed& t : typed)
      for (const auto& [failureName, failure] : failures) {
        // In a write-ahead log a reader does not stop a commit.
        if (wal && failure == Failure::Reading) continue;
        const std::string name =
            std::string(t.name) + ", " + failureName + (wal ? ", write-ahead log" : ", rollback journal");
        OwnFile(std::string(kShelf) + (wal ? "PRAGMA journal_mode = WAL;" : ""), false);
        const std::string file = mPath.substr(mPath.rfind('/') + 1);
        std::optional<SqliteFaults> faults;  // the window's connection goes through it
        faults.emplace();
        faults->OnlyFilesNamed(file);
        MainWindow& w = Open(mPath);
        if (*t.before) RunInSqlPage(w, t.before);
        const bool waited = *t.before != '\0';

        sqlite3* reader = nullptr;
        const bool disk = failure != Failure::Reading;
        if (disk) {
          w.SqliteDB()->ObserveStatements(
              faults->FailAtCommit(wal ? 1 : 2, failure == Failure::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE));
        } else {
          sqlite3_open_v2(mPath.c_str(), &reader, SQLITE_OPEN_READWRITE, nullptr);
          EXPECT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM shelf;", nullptr, nullptr, nullptr), SQLITE_OK);
        }

        DialogResponder told;
        RunInSqlPage(w, t.script);
        UiEvents::Process(200);
        w.SqliteDB()->ObserveStatements({});
        if (disk) {
          EXPECT_TRUE(faults->Fired()) << name << ": the disk never failed";
        }
        faults.reset();
        if (reader) sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(reader);

        // Told at once, on the page's line, and never beside a success.
        const std::string why = failure == Failure::DiskFull ? "13: database or disk is full"
                                : failure == Failure::IOError ? "10: disk I/O error"
                                                              : "5: database is locked";
        // Only work that waited before the run still waits after a refusal: the run's own is taken back.
        const bool waits = failure == Failure::Reading && waited;
        const std::string line = Line(w);
        // Where the commit stood in the script, and what the refusal holds up while the work waits.
        const std::string heldUp =
            waits ? ". Other programs cannot read the file until Commit succeeds or Rollback discards the changes."
                  : "";
        const std::string fate = waits ? "still wait: " : "were undone: ";
        EXPECT_EQ(line, "The changes were not committed and " + fate + why + t.ranBefore + heldUp) << name;
        EXPECT_FALSE(Contains(line + AllTold(told), kSuccess)) << name;
        EXPECT_EQ(w.SqliteDB()->InTransaction(), waits) << name;
        if (disk) {
          EXPECT_EQ(told.Shown().size(), 1u) << name << ": " << AllTold(told);
          EXPECT_TRUE(Contains(AllTold(told), "could not be committed and were undone")) << name;
        }
        // (A refused commit keeps its claim on a rollback-journal file: nobody reads it meanwhile.)
        if (!waits) {
          EXPECT_EQ(FileRows("shelf"), "1|cup,2|jar,3|pan") << name;
        }

        // The next Commit says what it did.
        DialogResponder later;
        w.WinToolbar().CommitButton->Push();
        UiEvents::Process();
        if (waits) {
          EXPECT_EQ(Line(w), kSuccess) << name << ": the work waited and is committed now";
          EXPECT_EQ(FileRows("shelf"), "1|cup,2|jar,3|pan,4|lid") << name;
        } else if (disk) {
          EXPECT_EQ(Line(w), "Nothing was committed: the changes were undone as the last commit failed (" + why + ").")
              << name;
          EXPECT_EQ(FileRows("shelf"), "1|cup,2|jar,3|pan") << name;
        } else {
          // The run's own work was taken back as it failed, and said so: nothing waited, and
          // nothing reads as though it was written now.
          EXPECT_EQ(Line(w), "Nothing waited to be committed.") << name;
          EXPECT_EQ(FileRows("shelf"), "1|cup,2|jar,3|pan") << name;
        }
        CloseWindow(w);
      }
}
