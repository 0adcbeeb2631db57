// The rename dialog and the rename the database window runs after it: what the dialog hands back,
// an empty name it refuses, the rename itself (also of the letter case alone), a refused rename
// that says why, and a name from the file kept as a name.
#include "SheetTesting.h"

#include "framework/DialogResponder.h"
#include "windows/RenameTableWindow.h"
#include "windows/SchemaDialogs.h"

namespace {

// Adds nothing to SheetTest: each test gets its own folder, app and parent window, and once
// OpenDatabase runs, the window's connection plus a second one that sees only committed rows.
class RenameTableTest : public SheetTest {};

}  // namespace

// Each case shows a fresh dialog modally over the parent; the WhenShown callback drives the sheet
// while ShowModalWithin waits, and TableName afterwards is what the dialog hands back.
TEST_F(RenameTableTest, TheDialogHandsBackWhatWasTypedOrTheOldNameAfterCancel) {
  struct Case {
    const char* typed;  // nullptr: nothing typed
    bool cancel;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, false, "Straße"},   // Rename without editing gives the old name
      {"  new  ", false, "  new  "},  // typing replaces the selected name; blanks are kept
      {"other", true, "Straße"},      // Cancel keeps the name handed in
  };
  for (const Case& c : cases) {
    RenameTableWindow dialog;
    EXPECT_EQ(dialog.Title(), "Untitled");
    EXPECT_EQ(dialog.OKCancelControl1.ActionButtonText(), "Rename");
    dialog.TableName("Straße");
    WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
      EXPECT_TRUE(s.NameField.HasFocus());
      EXPECT_EQ(s.NameField.SelText(), "Straße");
      // An empty typed text erases the selected name with Backspace, since typing nothing would
      // leave the old name in place.
      if (c.typed && !*c.typed) QTest::keyClick(s.NameField.NativeWidget(), Qt::Key_Backspace);
      if (c.typed) Type(s.NameField, c.typed);
      // Only the untouched dialog is pictured, and only when ORVANE_SHEET_PICTURES names a folder.
      if (!c.typed) SavePicture(s, "rename-table");
      if (c.cancel)
        Escape(s.NameField);
      else
        Return(s.NameField);
    });
    dialog.ShowModalWithin(parent);
    EXPECT_EQ(dialog.Cancelled, c.cancel);
    EXPECT_EQ(dialog.TableName(), c.expected);
  }
}

// A name already taken is refused by the engine, a name full of brackets, semicolons and dashes
// becomes exactly that name, and renaming it back finds it by its stored text.
TEST_F(RenameTableTest, RenamingRunsOneStatementAndARefusalShowsTheEnginesMessage) {
  OpenDatabase("CREATE TABLE t (x); CREATE TABLE u (y);");
  AutoCommit(true);
  DialogResponder responder;
  WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
    Type(s.NameField, "u");
    Return(s.NameField);
  });
  // Table u exists, so nothing is handed back and the one message carries the engine's own words.
  EXPECT_EQ(SchemaDialogs::RenameTable(parent, db, Object("t")), std::nullopt);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_NE(responder.Messages()[0].find("there is already another table"), std::string::npos)
      << responder.Messages()[0];

  WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
    // Cleared inside the callback, so executed holds only the statements of this rename and not
    // those run while Object read the schema.
    executed.clear();
    Type(s.NameField, "v]; DROP TABLE u; --");
    Click(s.OKCancelControl1.RightButton());
  });
  EXPECT_EQ(SchemaDialogs::RenameTable(parent, db, Object("t")), "v]; DROP TABLE u; --");
  // Still one message: a rename that succeeds adds none.
  EXPECT_EQ(responder.Messages().size(), 1u);
  // The old name goes in brackets with its schema and the new one whole in double quotes, so its ]
  // ; and -- stay part of one identifier and u is never dropped.
  EXPECT_EQ(executed, (std::vector<std::string>{"BEGIN", "ALTER TABLE [main].[t] RENAME TO \"v]; DROP TABLE u; --\""}));
  EXPECT_EQ(Seen("SELECT group_concat(name, '|') FROM (SELECT name FROM sqlite_master ORDER BY name)"),
            "u|v]; DROP TABLE u; --");

  // And back: the name read from the file is renamed as one name.
  WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
    Type(s.NameField, "t");
    Return(s.NameField);
  });
  EXPECT_EQ(SchemaDialogs::RenameTable(parent, db, Object("v]; DROP TABLE u; --")), "t");
  EXPECT_EQ(Seen("SELECT group_concat(name, '|') FROM (SELECT name FROM sqlite_master ORDER BY name)"), "t|u");
}

TEST_F(RenameTableTest, OnlyATableIsOfferedForRenaming) {
  OpenDatabase("CREATE TABLE t (x); CREATE VIEW v AS SELECT 1;");
  EXPECT_EQ(SchemaDialogs::RenameTable(parent, db, Object("v")), std::nullopt);
  EXPECT_EQ(SchemaDialogs::RenameTable(parent, db, nullptr), std::nullopt);
  // The left button cancels: nothing is handed back and the count below shows t untouched.
  WhenShown<RenameTableWindow>([&](RenameTableWindow& s) { Click(s.OKCancelControl1.LeftButton()); });
  EXPECT_EQ(SchemaDialogs::RenameTable(parent, db, Object("t")), std::nullopt);
  EXPECT_EQ(Seen("SELECT count(*) FROM sqlite_master WHERE name = 't'"), "1");
}

// Backspace first clears the selected name so Text sets only the blank; Return then brings the
// message while the sheet stays open with the field focused, and Escape ends it.
TEST_F(RenameTableTest, AnEmptyOrBlankNameIsRefusedWhileTheSheetStaysOpen) {
  OpenDatabase("CREATE TABLE t (x);");
  for (const char* typed : {"", "   ", "\t"}) {
    DialogResponder responder;
    WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
      executed.clear();
      QTest::keyClick(s.NameField.NativeWidget(), Qt::Key_Backspace);
      s.NameField.Text(typed);
      Return(s.NameField);
      EXPECT_FALSE(s.IsClosed()) << "'" << typed << "'";
      EXPECT_EQ(responder.Messages(), std::vector<std::string>{"The table name cannot be empty or only blanks."});
      EXPECT_TRUE(s.NameField.HasFocus());
      Escape(s.NameField);
    });
    EXPECT_EQ(SchemaDialogs::RenameTable(parent, db, Object("t")), std::nullopt);
    EXPECT_TRUE(executed.empty()) << "nothing reaches the engine";
  }
  EXPECT_EQ(Seen("SELECT group_concat(name) FROM sqlite_master"), "t");
}

// Orders differs from orders only in letter case and is still renamed; the view that reads the
// table follows the new name.
TEST_F(RenameTableTest, AChangeOfLetterCaseAloneRenamesTheTableAndTheSameNameDoesNothing) {
  OpenDatabase("CREATE TABLE orders (x); CREATE VIEW big AS SELECT x FROM orders WHERE x > 10;");
  DialogResponder responder;
  WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
    Type(s.NameField, "Orders");
    Return(s.NameField);
  });
  EXPECT_EQ(SchemaDialogs::RenameTable(parent, db, Object("orders")), "Orders");
  EXPECT_TRUE(responder.Messages().empty()) << responder.Messages()[0];
  // The second connection sees only committed work, so the rename is committed before it is read
  // there.
  db->Commit();
  EXPECT_EQ(Committed("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master ORDER BY name)"), "Orders,big");
  EXPECT_EQ(CommittedSchema("big"), "CREATE VIEW big AS SELECT x FROM \"Orders\" WHERE x > 10");

  WhenShown<RenameTableWindow>([&](RenameTableWindow& s) {
    executed.clear();
    Return(s.NameField);
  });
  // Return on the name as handed in runs no statement, hands back nothing and shows no message.
  EXPECT_EQ(SchemaDialogs::RenameTable(parent, db, Object("Orders")), std::nullopt);
  EXPECT_TRUE(executed.empty());
  EXPECT_TRUE(responder.Messages().empty());
}
