// A cell edit that the file refuses is never lost unsaid, however the user leaves its page with the
// edit open. Leaving it for another tab, another table chosen in the tree or an SQL page tells the
// refusal at once, where the user now looks: a message says what was not written and why, and the
// status line says it was refused. The window's Commit and its close tell it as they end the edit;
// a close with SQL to save ends the edit, and tells it, before its question brings the SQL page to
// the front. A Rollback discards the edit unwritten and says so. Every kind of refusal, with
// automatic commit on and off; real clicks, commands and the close; the file is read back through a
// second connection.
#include "DetailsPageTesting.h"

#include "framework/Timer.h"
#include "support/Wait.h"

#include <memory>

namespace {

// Every kind of refusal in one file: items (a unique code, a quantity a trigger and a CHECK guard,
// a maker that must exist) and sizes (a STRICT table); makers is the other table the user goes to.
constexpr const char* kFile =
    "CREATE TABLE makers (id INTEGER PRIMARY KEY, name TEXT);"
    "INSERT INTO makers VALUES (1, 'acme');"
    "CREATE TABLE items (id INTEGER PRIMARY KEY, code TEXT UNIQUE, qty INTEGER CHECK (qty <= 1000),"
    "  maker INTEGER REFERENCES makers (id));"
    "CREATE TRIGGER guard BEFORE UPDATE OF qty ON items WHEN NEW.qty < 0"
    "  BEGIN SELECT RAISE(ABORT, 'no negative stock'); END;"
    "INSERT INTO items VALUES (1, 'A1', 5, 1), (2, 'B2', 7, 1);"
    "CREATE TABLE sizes (id INTEGER PRIMARY KEY, width INTEGER) STRICT;"
    "INSERT INTO sizes VALUES (1, 10), (2, 20);";

// An edit of the first row's cell in that column, and why the file refuses it.
struct Refusal {
  const char* what;
  const char* table;
  int column;
  const char* columnName;
  const char* typed;
  const char* why;
  bool foreignKeys = false;  // the connection checks foreign keys
  bool locked = false;       // another program holds the file's write lock
};
const Refusal kRefusals[] = {
    {"UNIQUE", "items", 1, "code", "B2", "19: UNIQUE constraint failed: items.code"},
    {"a trigger's RAISE", "items", 2, "qty", "-1", "19: no negative stock"},
    {"a CHECK", "items", 2, "qty", "5000", "19: CHECK constraint failed: qty <= 1000"},
    {"a datatype mismatch", "items", 0, "id", "abc", "20: datatype mismatch"},
    {"a STRICT column", "sizes", 1, "width", "wide", "19: cannot store TEXT value in INTEGER column sizes.width"},
    {"a foreign key", "items", 3, "maker", "9", "19: FOREIGN KEY constraint failed", true},
    {"a file locked by another program", "items", 1, "code", "Z9", "5: database is locked", false, true},
};

enum class Leave { DatabaseTab, AnotherTableInTheTree, SqlPage, Commit, Rollback, Close, CloseWithSqlToSave };
struct Way {
  Leave leave;
  const char* what;
};
const Way kWays[] = {
    {Leave::DatabaseTab, "a click on the Database tab"},
    {Leave::AnotherTableInTheTree, "another table chosen in the tree"},
    {Leave::SqlPage, "a click on an SQL page's tab"},
    {Leave::Commit, "the toolbar's Commit"},
    {Leave::Rollback, "the menu's Rollback"},
    {Leave::Close, "the close"},
    {Leave::CloseWithSqlToSave, "the close with SQL to save"},
};

class RefusedEditsTest : public DetailsPageTest {
protected:
  // The table's rows as the file holds them, read through a second connection.
  std::string Stored(const std::string& table) {
    const std::string cells =
        table == "items" ? "id || '|' || code || '|' || qty || '|' || maker" : "id || '|' || width";
    return Scalar(Outside(mPath), "SELECT group_concat(" + cells + ", ',') FROM (SELECT * FROM " + table +
                                      " ORDER BY id)");
  }
  // The connection checks foreign keys from now on: the user turns it on in an SQL page, which
  // closes again without its text.
  static void CheckForeignKeys(MainWindow& w) {
    RunInSqlPage(w, "PRAGMA foreign_keys = ON");
    DialogResponder responder;
    responder.PressAlternate();  // "Don't Save"
    EXPECT_TRUE(Command("FileCloseTab"));
    EXPECT_EQ(w.Tabs().tabCount(), 1);
    EXPECT_EQ(Scalar(*w.SqliteDB(), "PRAGMA foreign_keys"), "1");
  }
  void LeaveWithARefusedEdit(const Refusal& r, Leave leave, bool autoCommit);
  static int TabIndex(MainWindow& w, const std::string& caption) {
    for (int i = 0; i < w.Tabs().tabCount(); ++i)
      if (w.Tabs().caption(i) == caption) return i;
    ADD_FAILURE() << "no tab " << caption;
    return 0;
  }
};

}  // namespace

TEST_F(RefusedEditsTest, ARefusedCellEditIsToldHoweverThePageIsLeft) {
  for (const Refusal& r : kRefusals)
    for (const Way& way : kWays)
      for (bool autoCommit : {false, true}) {
        SCOPED_TRACE(std::string(r.what) + ", left by " + way.what + (autoCommit ? ", automatic commit" : ""));
        LeaveWithARefusedEdit(r, way.leave, autoCommit);
      }
}

// One case of the table above; a failure ends the case, and the table goes on with the next.
void RefusedEditsTest::LeaveWithARefusedEdit(const Refusal& r, Leave leave, bool autoCommit) {
  MainWindow& w = OpenOwnFile(kFile, autoCommit);
  if (r.foreignKeys) CheckForeignKeys(w);
  // Where the user goes: another table's page, an SQL page (with SQL typed into it and not saved,
  // for the close that asks about it).
  if (!OpenPage(w, "makers")) return;
  if (leave == Leave::SqlPage || leave == Leave::CloseWithSqlToSave) {
    EXPECT_TRUE(Command("SQLAddSQLEditor"));
    auto sql = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(w.Tabs().value()));
    if (!sql) return ADD_FAILURE() << "no SQL page";
    if (leave == Leave::CloseWithSqlToSave) {
      Type(sql->SQLField(), "SELECT 1");
      EXPECT_TRUE(sql->SQLChanged());
    }
  }
  auto page = OpenPage(w, r.table);
  if (!page) return;
  const std::string stored = Stored(r.table);
  const std::string shown = page->TableDataList().Cell(0, r.column);
  // Another program holds the file's write lock for the whole case, however it ends.
  std::shared_ptr<SQLiteDatabase> locker;
  struct Unlock {
    std::shared_ptr<SQLiteDatabase>& db;
    ~Unlock() {
      if (!db) return;
      db->SQLExecute("ROLLBACK");
      db->Close();
    }
  } unlock{locker};
  if (r.locked) {
    locker = std::make_shared<SQLiteDatabase>();
    locker->DatabaseFile(FolderItem::Create(mPath));
    if (!locker->Connect()) return ADD_FAILURE() << locker->ErrorMessage();
    locker->SQLExecute("BEGIN IMMEDIATE");
    if (locker->Error()) return ADD_FAILURE() << locker->ErrorMessage();
  }
  DoubleClickCell(*page, 0, r.column);
  if (!CellEditor(*page)) return ADD_FAILURE() << "no cell editor";
  CellEditor(*page)->setText(r.typed);

  const std::string told = "The change typed into a cell of " + std::string(r.table) + " (column " + r.columnName +
                           ") was not written.";
  const std::string refused = "The cell edit in " + std::string(r.table) + " was refused by the file, never written.";
  DialogResponder responder;
  std::string behindTheMessage;  // what the status line shows while the first message is up
  responder.Respond = [&](const DialogRequest& asked) {
    if (responder.Shown().size() == 1) behindTheMessage = w.MainStatus().ShownText();
    const bool aboutSQL = asked.alternateCaption == "Don't Save";
    return DialogAnswer{aboutSQL ? DialogAnswer::Button::Alternate : DialogAnswer::Button::Action, nullptr};
  };
  switch (leave) {
    case Leave::DatabaseTab: ClickTab(w, 0); break;
    case Leave::AnotherTableInTheTree:
      Click(w, "makers");
      UiEvents::Process();
      break;
    case Leave::SqlPage: ClickTab(w, TabIndex(w, "SQL Editor 1")); break;
    case Leave::Commit: w.WinToolbar().CommitButton->Push(); break;
    case Leave::Rollback: EXPECT_TRUE(Command("SQLRollback")); break;
    case Leave::Close:
    case Leave::CloseWithSqlToSave: w.Close(); break;
  }
  UiEvents::Process();

  // Told at once, on the page now in front; told by the Commit or the close that ended it; never
  // attempted by a Rollback, which says it discarded it.
  const bool toldAtOnce =
      leave == Leave::DatabaseTab || leave == Leave::AnotherTableInTheTree || leave == Leave::SqlPage;
  if (leave == Leave::Rollback) {
    EXPECT_EQ(responder.Messages(), std::vector<std::string>{});
    EXPECT_TRUE(StatusShows(w, "The cell edit in " + std::string(r.table) +
                                   " was discarded by the rollback, never written. Nothing waited to be rolled back."))
        << w.MainStatus().ShownText();
  } else {
    // The close's question about the SQL comes after, on the SQL page it brought to the front.
    std::vector<std::string> messages{told};
    if (leave == Leave::CloseWithSqlToSave)
      messages.push_back("Save changes to the SQL in SQL Editor 1 before closing?");
    EXPECT_EQ(responder.Messages(), messages);
    if (!responder.Shown().empty()) {
      EXPECT_EQ(responder.Shown()[0].explanation, r.why);
    }
  }
  if (toldAtOnce) {
    EXPECT_NE(w.Tabs().Screen(w.Tabs().value()), page) << "another page is in front";
    EXPECT_EQ(behindTheMessage, refused);
    EXPECT_TRUE(StatusShows(w, refused));
  }
  if (leave == Leave::Commit) {
    // Nothing else waited: the commit had nothing of its own to write.
    EXPECT_TRUE(StatusShows(w, refused + " Nothing waited to be committed.")) << w.MainStatus().ShownText();
  }
  EXPECT_EQ(Stored(r.table), stored) << "nothing was written";

  if (leave == Leave::Close || leave == Leave::CloseWithSqlToSave) {
    EXPECT_TRUE(w.IsClosed());
  } else {
    // The window's Commit afterwards has nothing more to tell, and writes nothing of it.
    w.WinToolbar().CommitButton->Push();
    EXPECT_EQ(responder.Messages().size(), leave == Leave::Rollback ? 0u : 1u);
    EXPECT_TRUE(StatusShows(w, "Nothing waited to be committed.")) << w.MainStatus().ShownText();
    ClickTab(w, TabIndex(w, r.table));
    EXPECT_EQ(page->TableDataList().Cell(0, r.column), shown) << "the cell shows what the file holds";
    EXPECT_FALSE(CellEditor(*page));
  }
  if (locker) locker->SQLExecute("ROLLBACK");
  EXPECT_EQ(Stored(r.table), stored);
  if (!w.IsClosed()) CloseWindow(w);
  EXPECT_EQ(Stored(r.table), stored) << "the close wrote nothing of it";
}

// An SQL page gives its editor the keyboard a moment after it is shown. A user who goes on at once
// to a table's page and types into a cell keeps the cell: the keys go into it, the edit stays open
// past that moment, and Return writes what was typed; the SQL page's text is untouched.
TEST_F(RefusedEditsTest, AnSqlPageLeftAtOnceLeavesTheKeysToTheCellEditedNext) {
  enum class Shown { NewPageFromTheToolbar, ItsTabClicked };
  for (Shown how : {Shown::NewPageFromTheToolbar, Shown::ItsTabClicked}) {
    SCOPED_TRACE(how == Shown::NewPageFromTheToolbar ? "a new SQL page" : "an SQL page's tab clicked");
    MainWindow& w = OpenOwnFile(kFile, true);
    // A case that cannot go on ends here alone; its window closes for the next.
    [&] {
      auto page = OpenPage(w, "items");
      ASSERT_TRUE(page);
      w.WinToolbar().SQLEditorButton->Push();
      auto sql = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(w.Tabs().value()));
      ASSERT_TRUE(sql);
      // The SQL page's moment has come once its focus timer has fired.
      auto momentPassed = [&] { return WaitUntil([&] { return sql->SetFocusTimer().Mode() == Timer::ModeOff; }); };
      if (how == Shown::ItsTabClicked) {
        ClickTab(w, TabIndex(w, "items"));
        EXPECT_TRUE(momentPassed());
        ClickTab(w, TabIndex(w, "SQL Editor 1"));
      }
      ClickTab(w, TabIndex(w, "items"));
      DoubleClickCell(*page, 0, 1);
      ASSERT_TRUE(CellEditor(*page));
      CellEditor(*page)->selectAll();
      QTest::keyClicks(CellEditor(*page), "Z7");
      EXPECT_TRUE(momentPassed());
      ASSERT_TRUE(CellEditor(*page)) << "the edit is still open";
      EXPECT_TRUE(CellEditor(*page)->hasFocus()) << "the keys go to the cell";
      QTest::keyClicks(CellEditor(*page), "X");
      QTest::keyClick(CellEditor(*page), Qt::Key_Return);
      UiEvents::Process();
      EXPECT_EQ(Stored("items"), "1|Z7X|5|1,2|B2|7|1");
      EXPECT_EQ(sql->SQLCommand(), "");
    }();
    CloseWindow(w);
    EXPECT_EQ(Stored("items"), "1|Z7X|5|1,2|B2|7|1");
  }
}
