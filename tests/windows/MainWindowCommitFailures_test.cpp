// A commit that fails, however the user asked for it (the toolbar's Commit, COMMIT, END or the
// outermost RELEASE typed in an SQL page, the close of the window, the automatic commit of a new
// row), and however it fails (a full disk, an I/O error, another program reading, the file replaced
// or deleted by another program), in a rollback-journal and a write-ahead-log file: it is told, and
// nothing says it went well; the pages show what the file holds (read back through a second
// connection); a row typed and inserted that the file undid waits again as typed; the next Commit
// says what it did; and afterwards other programs can lock and read the file. Real windows, real
// keys and commands, disk failures through the test VFS, another program as a second connection.
#include "DetailsPageTesting.h"

#include "support/ChildRun.h"
#include "support/SqliteFaults.h"

#include <QTest>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

constexpr const char* kShelf =
    "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
    "INSERT INTO shelf VALUES (1, 'cup'), (2, 'jar'), (3, 'pan');";
constexpr const char* kSuccess = "Command completed successfully";

enum class Ask { Toolbar, CommitTyped, EndTyped, ReleaseTyped, Close, AutoCommit };
enum class Failure { DiskFull, IOError, Reading, Replaced, Deleted };

struct AskWay {
  const char* name;
  Ask ask;
};
struct FailWay {
  const char* name;
  Failure failure;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Another program with a connection of its own to the file.
class OtherProgram {
public:
  explicit OtherProgram(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~OtherProgram() { sqlite3_close_v2(mDb); }
  int Run(const char* sql) { return sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr); }
  // A read transaction that holds the file's shared lock until Done.
  bool StartReading() { return Run("BEGIN") == SQLITE_OK && Run("SELECT count(*) FROM shelf") == SQLITE_OK; }
  void Done() { Run("ROLLBACK"); }
  // Whether it can take the write lock, and read, now.
  bool CanWrite() {
    const bool taken = Run("BEGIN IMMEDIATE") == SQLITE_OK;
    Run("ROLLBACK");
    return taken;
  }
  bool CanRead() { return Run("SELECT count(*) FROM shelf") == SQLITE_OK; }

private:
  sqlite3* mDb = nullptr;
};

class CommitFailuresTest : public DetailsPageTest {};

}  // namespace

TEST_F(CommitFailuresTest, AFailedCommitIsToldHoweverItWasAskedAndThePagesShowTheFile) {
  const AskWay asks[] = {
      {"the toolbar's Commit", Ask::Toolbar}, {"COMMIT typed", Ask::CommitTyped}, {"END typed", Ask::EndTyped},
      {"the outermost RELEASE typed", Ask::ReleaseTyped}, {"the window's close", Ask::Close},
      {"the automatic commit of a new row", Ask::AutoCommit},
  };
  const FailWay failures[] = {
      {"a full disk", Failure::DiskFull}, {"an I/O error", Failure::IOError},
      {"another program reading", Failure::Reading}, {"the file replaced", Failure::Replaced},
      {"the file deleted", Failure::Deleted},
  };
  for (const bool wal : {false, true})
    for (const AskWay& ask : asks)
      for (const FailWay& failure : failures) {
        const std::string name =
            std::string(ask.name) + ", " + failure.name + (wal ? ", write-ahead log" : ", rollback journal");
        // A case that fails says which it is, and the cases after it still run.
        SCOPED_TRACE(name);
        const bool autoCommit = ask.ask == Ask::AutoCommit;
        OwnFile(std::string(kShelf) + (wal ? "PRAGMA journal_mode = WAL;" : ""), autoCommit);
        const std::string file = mPath.substr(mPath.rfind('/') + 1);
        const std::string fresh =
            MakeFile("fresh-" + std::to_string(mFiles) + ".db", "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
                                                                 "INSERT INTO shelf VALUES (7, 'new');");
        std::optional<SqliteFaults> faults;
        faults.emplace();
        faults->OnlyFilesNamed(file);
        MainWindow& w = Open(mPath);
        auto page = OpenPage(w, "shelf");
        if (!page) {
          ADD_FAILURE() << name << ": the page did not open";
          CloseWindow(w);
          continue;
        }
        page->DetailsTab().Value(1);
        if (ask.ask == Ask::ReleaseTyped) {
          RunInSqlPage(w, "SAVEPOINT s");
          PageOf(w, "shelf");
        }

        // The work: jar becomes mug, and a new row lid is typed and inserted (leaving its line).
        // With automatic commit on, the cell edit is committed at once and the row's commit fails.
        EditCell(*page, 1, 1, "mug");
        const std::string afterEdit = autoCommit ? "1|cup,2|mug,3|pan" : "1|cup,2|jar,3|pan";
        EXPECT_EQ(StoredLines(*page), "1|cup,2|mug,3|pan") << name;
        auto type = [&] { TypeNewRow(*page, {"", "lid"}); };
        auto leave = [&] {
          page->TableDataList().ListIndex(0);
          UiEvents::Process();
        };
        if (!autoCommit) {
          type();
          leave();
          EXPECT_EQ(StoredLines(*page), "1|cup,2|mug,3|pan,4|lid") << name;
        }

        // The failure.
        std::optional<OtherProgram> reader;
        std::string freshBytes;
        const bool disk = failure.failure == Failure::DiskFull || failure.failure == Failure::IOError;
        // The disk fails under the commit itself (past a journal's header), however it was asked.
        if (disk)
          w.SqliteDB()->ObserveStatements(
              faults->FailAtCommit(wal ? 1 : 2, failure.failure == Failure::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE));
        if (failure.failure == Failure::Reading) {
          reader.emplace(mPath);
          EXPECT_TRUE(reader->StartReading()) << name;
        }
        if (failure.failure == Failure::Replaced) {
          freshBytes = TempFolder::Read(fresh);
          EXPECT_EQ(std::rename(fresh.c_str(), mPath.c_str()), 0) << name;
        }
        if (failure.failure == Failure::Deleted) {
          EXPECT_EQ(std::remove(mPath.c_str()), 0) << name;
        }

        // The commit, as asked; a question at the close keeps the window open.
        DialogResponder told;
        if (autoCommit) type();
        switch (ask.ask) {
          case Ask::Toolbar: w.WinToolbar().CommitButton->Push(); break;
          case Ask::CommitTyped: RunInSqlPage(w, "COMMIT"); break;
          case Ask::EndTyped: RunInSqlPage(w, "END"); break;
          case Ask::ReleaseTyped: RunInSqlPage(w, "RELEASE s"); break;
          case Ask::Close: w.Close(); break;
          case Ask::AutoCommit:
            PageOf(w, "shelf");
            leave();
            break;
        }
        UiEvents::Process(200);
        const bool fired = disk && faults->Fired();
        faults->Disarm();
        if (!w.IsClosed()) w.SqliteDB()->ObserveStatements({});
        if (disk) {
          EXPECT_TRUE(fired) << name << ": the disk never failed";
        }

        const bool moved = failure.failure == Failure::Replaced || failure.failure == Failure::Deleted;
        // In a write-ahead log a reader does not stop a commit.
        const bool committed = failure.failure == Failure::Reading && wal;
        // What waits in the transaction: all the work, but where automatic commit is on and the file
        // moved, the row was refused before it was written and waits on its line as typed.
        const bool waits = !committed && (failure.failure == Failure::Reading || (moved && !autoCommit));

        // Told, never beside a success.
        int toldFailure = 0;
        for (const DialogRequest& shown : told.Shown()) {
          const std::string both = shown.message + "\n" + shown.explanation;
          EXPECT_FALSE(Contains(both, kSuccess)) << name << ": " << both;
          if (Contains(both, "could not be committed") || Contains(both, "renamed, moved, replaced or deleted since it was opened") ||
              Contains(both, "was not written"))
            ++toldFailure;
        }
        const bool typedInPage =
            ask.ask == Ask::CommitTyped || ask.ask == Ask::EndTyped || ask.ask == Ask::ReleaseTyped;
        if (committed) {
          EXPECT_EQ(toldFailure, 0) << name;
        } else if (failure.failure == Failure::Reading && (typedInPage || autoCommit)) {
          // A COMMIT typed, or the automatic commit of a page's write, refused with the work
          // waiting is said on the page's line, as any statement's error is.
          EXPECT_EQ(toldFailure, 0) << name;
        } else {
          EXPECT_EQ(toldFailure, 1) << name << ": told " << toldFailure << " times";
        }
        if (!w.IsClosed() && !committed) {
          const std::string line = w.MainStatus().ShownText();
          EXPECT_FALSE(Contains(line, kSuccess)) << name << ": the line says " << line;
          if (failure.failure == Failure::Reading && !wal) {
            EXPECT_TRUE(Contains(line, "Other programs cannot read the file until Commit succeeds")) << name << ": " << line;
          }
        }
        if (ask.ask == Ask::Close) {
          EXPECT_EQ(w.IsClosed(), disk || committed) << name << ": the window closes only where nothing waits";
        }

        // What the pages show, against the file.
        if (reader) {
          reader->Done();
          if (!wal && !committed) {
            EXPECT_FALSE(reader->CanRead()) << name << ": the refused commit's claim keeps readers out, as told";
          }
        }
        if (disk) {
          EXPECT_EQ(FileRows("shelf"), afterEdit) << name;
          if (!w.IsClosed()) {
            EXPECT_EQ(StoredLines(*page), FileRows("shelf")) << name;
            EXPECT_EQ(TypedLine(*page), "|lid") << name << ": the row inserted and undone waits again as typed";
          }
        }
        if (waits && !w.IsClosed()) {
          EXPECT_EQ(StoredLines(*page), "1|cup,2|mug,3|pan,4|lid") << name << ": the work still waits";
          EXPECT_TRUE(w.SqliteDB()->InTransaction()) << name;
        }
        if (moved && autoCommit) {
          EXPECT_EQ(StoredLines(*page), "1|cup,2|mug,3|pan") << name;
          EXPECT_EQ(TypedLine(*page), "|lid") << name << ": the row refused waits as typed";
        }
        if (committed) {
          EXPECT_EQ(FileRows("shelf"), "1|cup,2|mug,3|pan,4|lid") << name;
        }

        // The next Commit says what it did.
        if (!w.IsClosed()) {
          // The row that waits again as typed after an automatic commit failed is not tried again by
          // itself: the user takes it away, and nothing is left to commit. Elsewhere the next
          // Commit writes it.
          const bool removed = disk && autoCommit;
          if (removed) {
            page->TableDataList().ListIndex(page->TableDataList().LastIndex());
            page->DataActionBar().RemoveButtonPressed();
          }
          DialogResponder later;
          w.WinToolbar().CommitButton->Push();
          UiEvents::Process();
          const std::string line = w.MainStatus().ShownText();
          if (removed) {
            EXPECT_EQ(line.rfind("Nothing was committed: the changes were undone as the last commit failed (", 0), 0u)
                << name << ": " << line;
            EXPECT_EQ(TypedLine(*page), "") << name << ": the row taken away came back";
            EXPECT_EQ(FileRows("shelf"), afterEdit) << name;
          } else if (disk) {
            EXPECT_EQ(line, kSuccess) << name;
            EXPECT_EQ(FileRows("shelf"), afterEdit + ",4|lid") << name;
          } else if (moved) {
            EXPECT_EQ(line, "Nothing was committed: \"" + file +
                                "\" was renamed, moved, replaced or deleted since it was opened.")
                << name;
            EXPECT_EQ(later.Shown().size(), 1u) << name;
            // Rollback discards what waits; nothing reaches the file of the name.
            w.WinToolbar().RollbackButton->Push();
            UiEvents::Process();
            EXPECT_FALSE(w.SqliteDB()->InTransaction()) << name;
          } else if (!committed) {
            EXPECT_EQ(line, kSuccess) << name << ": the work waited and is committed now";
            EXPECT_EQ(FileRows("shelf"), "1|cup,2|mug,3|pan,4|lid") << name;
          }
        }

        if (!w.IsClosed()) {
          // A typed row the file refuses would keep the window open: it goes first.
          if (!TypedLine(*page).empty()) {
            DialogResponder removing;
            page->TableDataList().ListIndex(page->TableDataList().LastIndex());
            page->DataActionBar().RemoveButtonPressed();
          }
          CloseWindow(w);
        }

        // The file of the name is as the other program left it, and other programs can use it:
        // nothing of the window's file stayed beside the name to be read with it.
        if (failure.failure == Failure::Replaced) {
          EXPECT_EQ(TempFolder::Read(mPath), freshBytes) << name << ": the replacing file was written to";
          EXPECT_EQ(FileRows("shelf"), "7|new") << name;
        }
        if (failure.failure == Failure::Deleted) {
          EXPECT_FALSE(std::filesystem::exists(mPath)) << name << ": a file was made under the name";
        } else {
          OtherProgram after(mPath);
          EXPECT_TRUE(after.CanRead()) << name;
          EXPECT_TRUE(after.CanWrite()) << name;
        }
      }
}

// Statements that change nothing (an UPDATE or DELETE of no row, a savepoint rolled back to where
// it began, a row the table ignores) leave no work waiting: a refusal after which the file ends
// the transaction claims no loss, and a later Commit no "Nothing was committed".
TEST_F(CommitFailuresTest, ARefusalAfterWorkThatChangedNothingClaimsNoLoss) {
  struct Nothing {
    const char* name;
    const char* sql;            // run in an SQL page, or
    std::vector<std::string> typed;  // a row typed into the quiet table
  };
  const Nothing nothings[] = {
      {"an UPDATE of no row", "UPDATE shelf SET item = 'bowl' WHERE id = 99", {}},
      {"a DELETE of no row", "DELETE FROM shelf WHERE id = 99", {}},
      {"a savepoint rolled back to where it began", "SAVEPOINT s; DELETE FROM shelf; ROLLBACK TO s", {}},
      {"a row the table ignored", "", {"1"}},
  };
  for (const Nothing& nothing : nothings) {
    SCOPED_TRACE(nothing.name);
    MainWindow& w = OpenOwnFile(std::string(kShelf) +
                                    "CREATE TABLE codes (code TEXT UNIQUE ON CONFLICT ROLLBACK);"
                                    "INSERT INTO codes VALUES ('A1'), ('B2');"
                                    "CREATE TABLE quiet (k UNIQUE ON CONFLICT IGNORE);"
                                    "INSERT INTO quiet VALUES (1);",
                                false);
    DialogResponder told;
    if (!nothing.typed.empty()) {
      auto quiet = OpenPage(w, "quiet");
      if (!quiet) {
        CloseWindow(w);
        continue;
      }
      quiet->DetailsTab().Value(1);
      TypeNewRow(*quiet, nothing.typed);
      quiet->TableDataList().ListIndex(0);
      UiEvents::Process();
      // The table's own refusal to take the row stays on its line.
      quiet->TableDataList().ListIndex(quiet->TableDataList().LastIndex());
      quiet->DataActionBar().RemoveButtonPressed();
    } else {
      RunInSqlPage(w, nothing.sql);
    }
    UiEvents::Process();
    const size_t before = told.Shown().size();

    auto codes = OpenPage(w, "codes");
    if (!codes) {
      CloseWindow(w);
      continue;
    }
    codes->DetailsTab().Value(1);
    EditCell(*codes, 0, 0, "B2");
    UiEvents::Process(200);
    for (size_t i = before; i < told.Shown().size(); ++i) {
      const std::string both = told.Shown()[i].message + "\n" + told.Shown()[i].explanation;
      EXPECT_FALSE(Contains(both, "undid")) << nothing.name << ": " << both;
      EXPECT_FALSE(Contains(both, "were undone")) << nothing.name << ": " << both;
    }
    w.WinToolbar().CommitButton->Push();
    UiEvents::Process();
    EXPECT_FALSE(Contains(w.MainStatus().ShownText(), "Nothing was committed")) << nothing.name;
    EXPECT_EQ(Scalar(Outside(mPath), "SELECT group_concat(code) FROM codes"), "A1,B2") << nothing.name;
    CloseWindow(w);
  }
}

// A file whose name another program took after the window opened it (replaced, deleted, renamed
// away, its folder renamed): every command that would report the file as written or read again
// (Commit and Refresh from the toolbar and the menu, COMMIT typed, the page's Load from its button
// and the menu, the window's close) and every write of the page (a cell edit, a new row) reports
// nothing as written, says what happened and what to do, and the file that now has the name is left
// byte for byte as the other program wrote it. A file that still has a name is told where it is,
// and put back as told, it takes the commit; one that has none is never offered back.
TEST_F(CommitFailuresTest, AFileReplacedOrDeletedUnderTheWindowIsToldAndNeverWritten) {
  struct Step {
    const char* name;
    std::function<void(MainWindow&, TableDetailsScreen&)> run;
    const char* toldLine;  // what the window's line begins with; "" for a write's own refusal
  };
  const Step steps[] = {
      {"the toolbar's Commit", [](MainWindow& w, TableDetailsScreen&) { w.WinToolbar().CommitButton->Push(); },
       "Nothing was committed: "},
      {"Database > Commit", [](MainWindow&, TableDetailsScreen&) { EXPECT_TRUE(Command("SQLCommit")); },
       "Nothing was committed: "},
      {"COMMIT typed", [](MainWindow& w, TableDetailsScreen&) { RunInSqlPage(w, "COMMIT"); }, "Nothing was written: "},
      {"the toolbar's Refresh", [](MainWindow& w, TableDetailsScreen&) { w.WinToolbar().RefreshButton->Push(); },
       "The tables and views were not read again: "},
      {"Database > Refresh", [](MainWindow&, TableDetailsScreen&) { EXPECT_TRUE(Command("DatabaseRefresh")); },
       "The tables and views were not read again: "},
      {"the page's Load button", [](MainWindow&, TableDetailsScreen& page) { page.LoadDataButton().Push(); },
       "The rows were not read again: "},
      {"Data > Load Data", [](MainWindow&, TableDetailsScreen&) { EXPECT_TRUE(Command("TablesLoadData")); },
       "The rows were not read again: "},
      {"the window's close, kept open", [](MainWindow& w, TableDetailsScreen&) { w.Close(); }, ""},
      {"a cell edit", [](MainWindow&, TableDetailsScreen& page) { EditCell(page, 0, 1, "mug"); }, ""},
      {"a new row", [](MainWindow&, TableDetailsScreen& page) {
         TypeNewRow(page, {"", "lid"});
         page.TableDataList().ListIndex(0);
       }, ""},
  };
  enum class Way { Replaced, Deleted, RenamedAway, FolderRenamed };
  const std::pair<const char*, Way> ways[] = {{"the file replaced", Way::Replaced},
                                              {"the file deleted", Way::Deleted},
                                              {"the file renamed away", Way::RenamedAway},
                                              {"its folder renamed", Way::FolderRenamed}};
  for (const auto& [wayName, way] : ways)
    for (const Step& step : steps) {
      const std::string name = std::string(step.name) + ", " + wayName;
      SCOPED_TRACE(name);
      const std::string dir = mFolder / ("shelf-" + std::to_string(++mFiles));
      std::filesystem::create_directories(dir);
      PreferencesModule::Preferences->Set("AutoCommit", false);
      mPath = MakeFile(dir.substr(dir.rfind('/') + 1) + "/shelf.db", kShelf);
      MainWindow& w = Open(mPath);
      const std::string elsewhere = mPath + ".elsewhere";
      const std::string otherDir = dir + "-elsewhere";
      auto page = OpenPage(w, "shelf");
      if (!page) {
        CloseWindow(w);
        continue;
      }
      page->DetailsTab().Value(1);
      DeleteRow(*page, 2);  // waits for the commit
      const std::string fresh = MakeFile("fresh-" + std::to_string(mFiles) + ".db",
                                         "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
                                         "INSERT INTO shelf VALUES (7, 'new');");
      const std::string freshBytes = TempFolder::Read(fresh);
      std::string now;  // where the file the window holds is now
      switch (way) {
        case Way::Replaced: EXPECT_EQ(std::rename(fresh.c_str(), mPath.c_str()), 0); break;
        case Way::Deleted: EXPECT_EQ(std::remove(mPath.c_str()), 0); break;
        case Way::RenamedAway:
          EXPECT_EQ(std::rename(mPath.c_str(), elsewhere.c_str()), 0);
          now = elsewhere;
          break;
        case Way::FolderRenamed:
          EXPECT_EQ(std::rename(dir.c_str(), otherDir.c_str()), 0);
          now = otherDir + "/shelf.db";
          break;
      }

      DialogResponder told;  // the close's question: "Keep Open"
      step.run(w, *page);
      UiEvents::Process(200);
      if (w.IsClosed()) {
        ADD_FAILURE() << name << ": the window closed";
        continue;
      }

      EXPECT_EQ(told.Shown().size(), 1u) << name;
      // None shown fails the checks on it below, and the step after still runs.
      const DialogRequest shown = told.Shown().empty() ? DialogRequest() : told.Shown()[0];
      const std::string both = shown.message + "\n" + shown.explanation;
      const std::string moved = "\"shelf.db\" was renamed, moved, replaced or deleted since it was opened.";
      EXPECT_TRUE(Contains(both, "renamed, moved, replaced or deleted since it was opened")) << name << ": " << both;
      EXPECT_FALSE(Contains(both, kSuccess)) << name;
      const std::string putBack = "\"shelf.db\" is now \"" + now + "\": once it is back at \"" + mPath +
                                  "\", Commit writes the changes to it.";
      const bool advised = Contains(shown.explanation, putBack);
      const bool wordsOfAMove = *step.toldLine || Contains(step.name, "close");
      if (wordsOfAMove) {
        EXPECT_TRUE(Contains(shown.explanation, "Rollback discards them")) << name << ": " << shown.explanation;
        // Put back where it still has a name; never offered where it has none.
        EXPECT_EQ(advised, !now.empty()) << name << ": " << shown.explanation;
      }
      if (*step.toldLine) {
        EXPECT_EQ(shown.message, moved) << name;
        // Opened afresh from its name only where it has no other.
        EXPECT_EQ(Contains(shown.explanation, "close this window and open the file again"), now.empty()) << name;
        EXPECT_EQ(w.MainStatus().ShownText(), step.toldLine + moved) << name;
      } else if (wordsOfAMove) {
        EXPECT_EQ(shown.message, "The changes to \"shelf.db\" could not be committed.") << name;
        EXPECT_TRUE(Contains(shown.explanation, moved)) << name << ": " << shown.explanation;
      } else {
        EXPECT_TRUE(Contains(shown.message, "was not written")) << name << ": " << shown.message;
      }
      EXPECT_EQ(StoredLines(*page), "1|cup,2|jar") << name << ": what the window held stays";
      EXPECT_TRUE(w.SqliteDB()->InTransaction()) << name << ": the deletion still waits";

      if (!now.empty()) {
        // As advised: put back, the file takes the commit.
        const bool back = way == Way::RenamedAway ? std::rename(elsewhere.c_str(), mPath.c_str()) == 0
                                                  : std::rename(otherDir.c_str(), dir.c_str()) == 0;
        if (!back) {
          ADD_FAILURE() << name << ": the file could not be put back";
          CloseWindow(w);
          continue;
        }
        DialogResponder later;
        if (!TypedLine(*page).empty()) {
          page->TableDataList().ListIndex(page->TableDataList().LastIndex());
          page->DataActionBar().RemoveButtonPressed();
        }
        w.WinToolbar().CommitButton->Push();
        UiEvents::Process();
        EXPECT_FALSE(w.SqliteDB()->InTransaction()) << name;
        EXPECT_EQ(w.MainStatus().ShownText(), kSuccess) << name;
        EXPECT_EQ(FileRows("shelf"), "1|cup,2|jar") << name << ": the deletion did not reach the file";
        CloseWindow(w);
        continue;
      }
      // Rollback discards it; the file of the name is as the other program left it.
      w.WinToolbar().RollbackButton->Push();
      UiEvents::Process();
      EXPECT_FALSE(w.SqliteDB()->InTransaction()) << name;
      EXPECT_FALSE(Contains(w.MainStatus().ShownText(), kSuccess)) << name << ": " << w.MainStatus().ShownText();
      // A row the file refused would keep the window open: it goes first.
      if (!TypedLine(*page).empty()) {
        page->TableDataList().ListIndex(page->TableDataList().LastIndex());
        page->DataActionBar().RemoveButtonPressed();
      }
      CloseWindow(w);
      if (way == Way::Replaced)
        EXPECT_EQ(TempFolder::Read(mPath), freshBytes) << name;
      else
        EXPECT_FALSE(std::filesystem::exists(mPath)) << name;
    }
}

namespace {

// Another program, a process of its own, opens the file the ordinary way: the shelf's rows and the
// integrity check.
std::string OtherProgramReads(const std::string& path) {
  return ChildRun::Run([] { return true; },
                       [&] {
                         sqlite3* db = nullptr;
                         std::string read = "<cannot open>";
                         if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                           read.clear();
                           for (const char* sql : {"SELECT group_concat(id || '|' || item) FROM shelf",
                                                   "PRAGMA integrity_check"}) {
                             sqlite3_stmt* stmt = nullptr;
                             sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
                             const bool row = sqlite3_step(stmt) == SQLITE_ROW;
                             read += (read.empty() ? "" : " / ") +
                                     (row ? std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                                          : "<" + std::string(sqlite3_errmsg(db)) + ">");
                             sqlite3_finalize(stmt);
                           }
                         }
                         sqlite3_close(db);
                         return read;
                       })
      .value_or("<no child>");
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
  return text;
}

}  // namespace

// A file that another program replaces under the window, in each journal mode, with work committed
// earlier in the session and with a large change waiting (more pages than the engine's cache
// holds): the window tells it and advises closing and opening again. Following the advice loses
// nothing of the other program's: the next program to open the file, before the window closes and
// after, reads the replacing file's rows, byte for byte, and so does the window opened again. What
// the window committed to its log is kept aside under another name, and told.
TEST_F(CommitFailuresTest, FollowingTheAdviceAfterTheFileWasReplacedLeavesTheReplacingFileWhole) {
  const std::string fresh = "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
                            "INSERT INTO shelf VALUES (7, 'new'), (8, 'lid'), (9, 'pot'), (10, 'tin');";
  const std::string freshRows = "7|new,8|lid,9|pot,10|tin";
  for (const bool wal : {false, true})
    for (const bool largeChangeWaits : {false, true}) {
      const std::string name = std::string(wal ? "write-ahead log" : "rollback journal") +
                               (largeChangeWaits ? ", a large change waiting" : ", work committed earlier");
      const std::string mode = wal ? "PRAGMA journal_mode = WAL;" : "";
      MainWindow& w = OpenOwnFile(mode + kShelf +
                                      "CREATE TABLE big (id INTEGER PRIMARY KEY, v TEXT);"
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)"
                                      " INSERT INTO big SELECT i, printf('%0100d', i) FROM n;",
                                  false);
      const std::string file = mPath.substr(mPath.rfind('/') + 1);
      auto page = OpenPage(w, "shelf");
      if (!page) {
        ADD_FAILURE() << name << ": no page of shelf";
        CloseWindow(w);
        continue;
      }
      page->DetailsTab().Value(1);
      EditCell(*page, 1, 1, "mug");
      {
        DialogResponder committing;
        w.WinToolbar().CommitButton->Push();
        UiEvents::Process();
      }
      EXPECT_EQ(FileRows("shelf"), "1|cup,2|mug,3|pan") << name;
      if (largeChangeWaits) {
        RunInSqlPage(w, "UPDATE big SET v = v || '!'");
        EXPECT_TRUE(w.SqliteDB()->InTransaction()) << name;
      }

      // Another program builds a file of its own and renames it over the name.
      const std::string replacing = MakeFile("fresh-" + std::to_string(mFiles) + ".db", mode + fresh);
      const std::string freshBytes = TempFolder::Read(replacing);
      const std::string windowsBytes = TempFolder::Read(mPath);
      EXPECT_EQ(std::rename(replacing.c_str(), mPath.c_str()), 0) << name;
      // The next program to open it plays back nothing of the window's. (A log the window still holds
      // open is read with the file until the window closes, as its advice says.)
      if (!wal) {
        EXPECT_EQ(OtherProgramReads(mPath), freshRows + " / ok") << name << ", before the window closes";
      }

      DialogResponder told;
      w.WinToolbar().CommitButton->Push();
      UiEvents::Process();
      EXPECT_EQ(told.Shown().size(), 1u) << name;
      EXPECT_TRUE(!told.Shown().empty() &&
                  Contains(told.Shown()[0].explanation, "close this window and open the file again"))
          << name;

      // Closed as advised: the changes waiting discarded, the SQL typed not saved. (The test's own
      // readers of the file are closed first: a connection of the program would keep the log.)
      CloseOutside();
      told.Respond = [](const DialogRequest& asked) {
        const bool discard = asked.alternateCaption == "Don't Save" || asked.alternateCaption == "Discard Changes";
        return DialogAnswer{discard ? DialogAnswer::Button::Alternate : DialogAnswer::Button::Action, nullptr};
      };
      w.Close();
      if (!w.IsClosed()) {
        ADD_FAILURE() << name << ": the window stayed open";
        CloseWindow(w);
        continue;
      }
      const std::string kept = mPath + "-wal.orvane-kept-" + Today() + "-1";
      const std::string keptTold =
          "The write-ahead log of \"" + file + "\" was kept as \"" + file + "-wal.orvane-kept-" + Today() + "-1\" beside it.";
      const std::string lastTold = told.Messages().empty() ? "" : told.Messages().back();
      EXPECT_EQ(lastTold == keptTold, wal) << name << ": " << lastTold;
      EXPECT_EQ(std::filesystem::exists(kept), wal) << name;
      if (wal) {
        // What was committed in the window is in the log kept aside, whole: beside a copy of the
        // window's file from before, it reads as the window left it.
        const std::string restored = mPath + ".restored";
        TempFolder::Write(restored, windowsBytes);
        TempFolder::Write(restored + "-wal", TempFolder::Read(kept));
        EXPECT_EQ(OtherProgramReads(restored), "1|cup,2|mug,3|pan / ok") << name;
      }
      for (const char* beside : {"-journal", "-wal", "-shm"}) {
        EXPECT_FALSE(std::filesystem::exists(mPath + beside)) << name << ": " << beside << " left beside the name";
      }

      EXPECT_EQ(OtherProgramReads(mPath), freshRows + " / ok") << name;
      EXPECT_TRUE(TempFolder::Read(mPath) == freshBytes) << name << ": the replacing file was written to";
      MainWindow& again = Open(mPath);
      auto reopened = OpenPage(again, "shelf");
      if (!reopened) {
        ADD_FAILURE() << name << ": no page of shelf in the window opened again";
        CloseWindow(again);
        continue;
      }
      reopened->DetailsTab().Value(1);
      EXPECT_EQ(StoredLines(*reopened), "7|new,8|lid,9|pot,10|tin") << name;
      CloseWindow(again);
      EXPECT_TRUE(TempFolder::Read(mPath) == freshBytes) << name;
    }
}
