// The table designer as a user drives it: designing and creating a table, altering one, errors that
// keep the sheet open with nothing of it left behind, and names from the file kept as names.
#include "SheetTesting.h"

#include "framework/DialogResponder.h"
#include "windows/SchemaDialogs.h"
#include "windows/TableDesignerWindow.h"

namespace {

// Builds on SheetTest's database and helpers; AddColumn types and clicks as a user does, so it
// goes through the sheet's own key and click handling.
class TableDesignerTest : public SheetTest {
protected:
  // Fills the Add Column group by typing and clicking, then adds the column with Return in the
  // name field or with the Add Column button.
  static void AddColumn(TableDesignerWindow& s, const std::string& name, const std::string& type, bool key,
                        bool notNull, const std::string& defaultValue, bool withReturn) {
    Type(s.ColumnNameField, name);
    // Select all then Backspace clears the combo's text, which resets to TEXT after each add,
    // before the type is typed.
    s.ColumnTypeCombo.TextWidget()->setFocus();
    QTest::keyClick(s.ColumnTypeCombo.TextWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(s.ColumnTypeCombo.TextWidget(), Qt::Key_Backspace);
    Type(s.ColumnTypeCombo.TextWidget(), type);
    // The key box is clicked without checking it first, relying on the group being reset to
    // unticked after each add.
    if (key) Click(s.PrimaryKeyCheck);
    // Clicked only when not already ticked, since a click toggles it and would otherwise clear it.
    if (notNull && !s.NotNullCheck.Value()) Click(s.NotNullCheck);
    Type(s.DefaultValueField, defaultValue);
    if (withReturn)
      Return(s.ColumnNameField);
    else
      Click(s.AddColumnButton);
  }
  // The x offset inside a cell that ClickCell uses to hit the check box; 30 is used elsewhere to
  // select a row without touching a box.
  static int CheckBoxX() { return 10; }
};

}  // namespace

TEST_F(TableDesignerTest, CreatingATableWithEveryColumnOptionRunsTheDesignedStatement) {
  OpenDatabase("CREATE TABLE other (x);");
  DialogResponder responder;
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    EXPECT_EQ(s.Title(), "Create Table");
    EXPECT_EQ(s.OKCancelControl1.ActionButtonText(), "Create");
    // Drop is offered only when an existing table is being altered.
    EXPECT_FALSE(s.DropButton.Enabled());
    EXPECT_TRUE(s.TableActionBar.hasRemovebutton());
    Type(s.TableNameField, "people");
    EXPECT_EQ(s.TableName, "people");

    // Return in the name field adds the column and is not the sheet's Create.
    AddColumn(s, "id", "INTEGER", true, false, "", true);
    ASSERT_FALSE(s.IsClosed());
    ASSERT_EQ(s.ColumnList.ListCount(), 1);
    // Columns 2 and 3 of the list are the Key and Not Null boxes.
    EXPECT_TRUE(s.ColumnList.CellCheck(0, 2));
    EXPECT_TRUE(s.ColumnList.CellCheck(0, 3)) << "a key column is checked Not Null too";
    // The group is ready for the next column, and the new row is selected.
    EXPECT_EQ(s.ColumnNameField.Text(), "");
    // The type resets to TEXT, not to an empty field.
    EXPECT_EQ(s.ColumnTypeCombo.Text(), "TEXT");
    EXPECT_FALSE(s.PrimaryKeyCheck.Value());
    EXPECT_FALSE(s.NotNullCheck.Value());
    EXPECT_TRUE(s.ColumnNameField.HasFocus());
    EXPECT_EQ(s.ColumnList.ListIndex(), 0);

    AddColumn(s, "note", "TEXT", false, false, "it's", false);
    AddColumn(s, "code", "VARCHAR(20)", false, true, "", true);
    // No type and a blank default: the statement shows two spaces where the type would be, and the
    // three blanks are kept, quoted.
    AddColumn(s, "zone", "", false, false, "   ", true);
    // Return in the type field adds as well.
    Type(s.ColumnNameField, "extra");
    Return(s.ColumnTypeCombo.TextWidget());
    ASSERT_EQ(s.ColumnList.ListCount(), 5);
    // An empty name adds nothing.
    Click(s.AddColumnButton);
    EXPECT_EQ(s.ColumnList.ListCount(), 5);
    // Ticking in the list counts as ticking before adding: "code" becomes a key, "extra" not null.
    ClickCell(s.ColumnList, 2, 2, CheckBoxX());
    ClickCell(s.ColumnList, 4, 3, CheckBoxX());
    // What is left in the group without adding is not part of the table.
    Type(s.ColumnNameField, "forgotten");
    SavePicture(s, "table-designer-create");
    // Return in the table name presses Create.
    Return(s.TableNameField);
  });
  // The lambda given to WhenShown drives the sheet once it is up; ShowTableDesigner returns only
  // after the sheet has closed.
  auto outcome = SchemaDialogs::ShowTableDesigner(parent, db, nullptr);

  EXPECT_FALSE(outcome.Cancelled);
  EXPECT_FALSE(outcome.Dropped);
  EXPECT_EQ(outcome.TableName, "people");
  EXPECT_TRUE(responder.Shown().empty());
  // It waits in the window's transaction, AutoCommit on as it is; once committed, the second
  // connection reads it.
  EXPECT_EQ(CommittedSchema("people"), "<none>");
  db->Commit();
  // Key columns become one table-level PRIMARY KEY in row order, id then code; the quote in it's
  // is doubled; forgotten is absent.
  EXPECT_EQ(CommittedSchema("people"),
            "CREATE TABLE [people] (\n"
            "  [id] INTEGER NOT NULL,\n"
            "  [note] TEXT DEFAULT 'it''s',\n"
            "  [code] VARCHAR(20) NOT NULL,\n"
            "  [zone]  DEFAULT '   ',\n"
            "  [extra] TEXT NOT NULL, \n"
            "  PRIMARY KEY ([id],[code])\n"
            ")");
  // The stored default is the quoted literal, not the bare text.
  EXPECT_EQ(Committed("SELECT dflt_value FROM pragma_table_info('people') WHERE name = 'note'"), "'it''s'");
}

TEST_F(TableDesignerTest, ACreateTheEngineRefusesShowsItsMessageAndKeepsTheDesign) {
  OpenDatabase("CREATE TABLE t (x);");
  DialogResponder responder;
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    Type(s.TableNameField, "t");
    AddColumn(s, "a", "INTEGER", false, false, "", true);
    // RightButton is the action button, here Create.
    Click(s.OKCancelControl1.RightButton());
    ASSERT_FALSE(s.IsClosed()) << "the sheet stays open after a refused create";
    ASSERT_EQ(responder.Messages().size(), 1u);
    // The engine's own message is shown, containing "already exists".
    EXPECT_NE(responder.Messages()[0].find("already exists"), std::string::npos) << responder.Messages()[0];
    EXPECT_EQ(s.ColumnList.ListCount(), 1);
    // The user fixes the name and creates again.
    s.TableNameField.SelectAll();
    Type(s.TableNameField, "t2");
    Click(s.OKCancelControl1.RightButton());
  });
  auto outcome = SchemaDialogs::ShowTableDesigner(parent, db, nullptr);
  EXPECT_FALSE(outcome.Cancelled);
  db->Commit();
  // The design survived the refusal: the column added before is in the created table.
  EXPECT_EQ(CommittedSchema("t2"), "CREATE TABLE [t2] (\n  [a] INTEGER)");
}

TEST_F(TableDesignerTest, TheNewTableStaysInTheWindowsTransactionWhateverAutoCommit) {
  OpenDatabase("CREATE TABLE t (x);");
  // Whatever AutoCommit says, the table must stay uncommitted in the window's transaction.
  for (const bool autoCommit : {false, true}) {
    AutoCommit(autoCommit);
    const std::string name = autoCommit ? "pending_on" : "pending_off";
    WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
      Type(s.TableNameField, name);
      AddColumn(s, "a", "TEXT", false, false, "", true);
      Click(s.OKCancelControl1.RightButton());
    });
    SchemaDialogs::ShowTableDesigner(parent, db, nullptr);
    // Seen reads through the window's own connection, Committed through a second one, so 1 and 0
    // mean created but uncommitted.
    EXPECT_EQ(Seen("SELECT count(*) FROM sqlite_master WHERE name = '" + name + "'"), "1") << name;
    EXPECT_EQ(Committed("SELECT count(*) FROM sqlite_master WHERE name = '" + name + "'"), "0") << name;
    EXPECT_TRUE(db->SQLiteDB()->InTransaction()) << name;
  }
}

TEST_F(TableDesignerTest, AlteringRenamesAndAddsColumnsAndANotNullColumnNeedsADefault) {
  OpenDatabase("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT 'x');");
  DialogResponder responder;
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    EXPECT_EQ(s.OKCancelControl1.ActionButtonText(), "Alter");
    // The title reads Create Table in alter mode too.
    EXPECT_EQ(s.Title(), "Create Table");
    EXPECT_EQ(s.TableNameField.Text(), "items");
    EXPECT_EQ(s.TableName, "items");
    EXPECT_TRUE(s.DropButton.Enabled());
    // A key cannot be added to an existing table, so the Key box is disabled.
    EXPECT_FALSE(s.PrimaryKeyCheck.Enabled());
    EXPECT_FALSE(s.TableActionBar.hasRemovebutton());
    ASSERT_EQ(s.ColumnList.ListCount(), 2);
    EXPECT_EQ(s.ColumnList.Cell(1, 0), "name");
    // An existing default is shown as stored, quotes included.
    EXPECT_EQ(s.ColumnList.Cell(1, 4), "'x'");
    EXPECT_TRUE(s.ColumnList.CellCheck(0, 2));
    EXPECT_TRUE(s.ColumnList.CellCheck(1, 3));

    // Not Null without a default is refused with the message; the fields keep what was typed.
    AddColumn(s, "qty", "INTEGER", false, true, "", true);
    ASSERT_EQ(responder.Messages(),
              std::vector<std::string>{
                  "You must specify a default value when adding a Not Null column to an existing table."});
    EXPECT_EQ(s.ColumnList.ListCount(), 2);
    EXPECT_EQ(s.ColumnNameField.Text(), "qty");
    // Focus moves to the field that is missing, ready for typing.
    EXPECT_TRUE(s.DefaultValueField.HasFocus());
    Type(s.DefaultValueField, "0");
    Click(s.AddColumnButton);
    AddColumn(s, "memo", "TEXT", false, false, "", true);
    ASSERT_EQ(s.ColumnList.ListCount(), 4);
    // Only added rows can be removed: selecting an existing column hides the remove button.
    ClickCell(s.ColumnList, 0, 0, 30);
    EXPECT_FALSE(s.TableActionBar.hasRemovebutton());
    ClickCell(s.ColumnList, 3, 0, 30);
    EXPECT_TRUE(s.TableActionBar.hasRemovebutton());
    // Ticks on existing columns change nothing in the file.
    ClickCell(s.ColumnList, 0, 3, CheckBoxX());
    EXPECT_FALSE(s.ColumnList.CellCheck(0, 3)) << "an existing column's box is shown, not offered";
    s.TableNameField.SelectAll();
    Type(s.TableNameField, "goods");
    EXPECT_EQ(s.TableName, "goods");
    SavePicture(s, "table-designer-alter");
    // Cleared so only the statements of this Alter are compared.
    executed.clear();
    Click(s.OKCancelControl1.RightButton());
  });
  auto outcome = SchemaDialogs::ShowTableDesigner(parent, db, Object("items"));
  EXPECT_FALSE(outcome.Cancelled);
  EXPECT_EQ(outcome.TableName, "goods");

  std::vector<std::string> statements(executed.begin(), executed.end());
  // The rename runs first and the adds then use the new name; the default typed as 0 is sent
  // quoted; the savepoint is released, not committed.
  std::vector<std::string> expected = {
      "BEGIN",
      "SAVEPOINT orvane_schema_change",
      "ALTER TABLE [main].[items] RENAME TO [goods]",
      "ALTER TABLE [main].[goods] ADD COLUMN [qty] INTEGER NOT NULL DEFAULT '0';",
      "ALTER TABLE [main].[goods] ADD COLUMN [memo] TEXT;",
      "RELEASE orvane_schema_change"};
  EXPECT_EQ(statements, expected) << "nothing is committed: the change waits";
  db->Commit();
  // notnull is 1 for qty, as designed, and 0 for memo.
  EXPECT_EQ(Committed("SELECT group_concat(name || ':' || \"notnull\", ',') FROM pragma_table_info('goods')"),
            "id:0,name:1,qty:1,memo:0");
}

TEST_F(TableDesignerTest, AlterOffersOnlyWhatItDoesAndNeverClosesOverAChangeItDidNotMake) {
  OpenDatabase("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);");
  DialogResponder responder;
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    AddColumn(s, "memo", "TEXT", false, false, "", true);
    ASSERT_EQ(s.ColumnList.ListCount(), 3);
    // The existing columns' Key and NotNull, and an added column's Key, are shown for reading:
    // a click leaves them as they were. An added column's NotNull is Alter's to add.
    struct Case {
      int row, column;
      bool offered;
    } cases[] = {{0, 2, false}, {0, 3, false}, {1, 2, false}, {1, 3, false}, {2, 2, false}, {2, 3, true}};
    for (const Case& c : cases) {
      const bool before = s.ColumnList.CellCheck(c.row, c.column);
      EXPECT_EQ(s.ColumnList.CellCheckEnabled(c.row, c.column), c.offered) << c.row << ", " << c.column;
      ClickCell(s.ColumnList, c.row, c.column, CheckBoxX());
      // An offered box toggles on a click; any other keeps its value.
      EXPECT_EQ(s.ColumnList.CellCheck(c.row, c.column), c.offered ? !before : before) << c.row << ", " << c.column;
    }
    // Clicks again to untick what the loop's click ticked.
    ClickCell(s.ColumnList, 2, 3, CheckBoxX());  // memo stays nullable
    SavePicture(s, "table-designer-alter-read-only");

    // A new name typed for the selected existing column is no change Alter makes: it says so and
    // the sheet stays open with nothing sent.
    ClickCell(s.ColumnList, 1, 0, 30);
    Type(s.ColumnNameField, "title");
    executed.clear();
    Click(s.OKCancelControl1.RightButton());
    ASSERT_FALSE(s.IsClosed());
    EXPECT_TRUE(executed.empty());
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Messages()[0],
              "The column \"title\" has not been added: press Add Column to add it, or clear its name. Existing "
              "columns cannot be changed here.");
    EXPECT_TRUE(s.ColumnNameField.HasFocus());
    // With the name field empty, nothing is left pending and Alter goes ahead.
    s.ColumnNameField.Text("");
    Click(s.OKCancelControl1.RightButton());
  });
  auto outcome = SchemaDialogs::ShowTableDesigner(parent, db, Object("items"));
  EXPECT_FALSE(outcome.Cancelled);
  db->Commit();
  EXPECT_EQ(Committed("SELECT group_concat(name || ':' || \"notnull\" || ':' || pk, ',') FROM pragma_table_info('items')"),
            "id:0:1,name:0:0,memo:0:0");
}

TEST_F(TableDesignerTest, AFailingAlterStopsShowsTheMessageUndoesItsStatementsAndKeepsTheSheetOpen) {
  OpenDatabase("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);");
  // With AutoCommit off, both the pending insert and the change stay uncommitted.
  AutoCommit(false);
  // Work the window had pending before the sheet opened.
  db->SQLExecute("INSERT INTO items (name) VALUES ('pending')");
  ASSERT_FALSE(db->Error());
  DialogResponder responder;
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    s.TableNameField.SelectAll();
    Type(s.TableNameField, "goods");
    AddColumn(s, "qty", "INTEGER", false, true, "0", true);
    // Row 3 is this second name, which the engine refuses as a duplicate.
    AddColumn(s, "name", "TEXT", false, false, "", true);  // already there: the engine refuses it
    AddColumn(s, "memo", "TEXT", false, false, "", true);
    executed.clear();
    Click(s.OKCancelControl1.RightButton());
    ASSERT_FALSE(s.IsClosed());
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Messages()[0], "duplicate column name: name");
    // It stopped at the failure: memo was never tried, and the rename and qty are undone.
    for (const std::string& sql : executed) EXPECT_EQ(sql.find("[memo]"), std::string::npos) << sql;
    // The rename and qty were undone, while the insert made before the sheet opened survives.
    EXPECT_EQ(Seen("SELECT count(*) FROM sqlite_master WHERE name = 'goods'"), "0");
    EXPECT_EQ(Seen("SELECT group_concat(name, ',') FROM pragma_table_info('items')"), "id,name");
    EXPECT_EQ(Seen("SELECT name FROM items"), "pending") << "older pending work is untouched";

    // The user removes the offending row with the bar's remove button and alters again.
    ClickCell(s.ColumnList, 3, 0, 30);
    ASSERT_TRUE(s.TableActionBar.hasRemovebutton());
    // (15, 11) is where the bar's remove button is clicked.
    UiEvents::Click(s.TableActionBar, 15, 11);
    // Five rows less the removed one leaves four, with memo moved up to row 3.
    ASSERT_EQ(s.ColumnList.ListCount(), 4);
    EXPECT_EQ(s.ColumnList.Cell(3, 0), "memo");
    Click(s.OKCancelControl1.RightButton());
  });
  auto outcome = SchemaDialogs::ShowTableDesigner(parent, db, Object("items"));
  EXPECT_FALSE(outcome.Cancelled);
  EXPECT_EQ(Seen("SELECT group_concat(name, ',') FROM pragma_table_info('goods')"), "id,name,qty,memo");
  EXPECT_EQ(Seen("SELECT name FROM goods"), "pending");
  // AutoCommit is off: nothing of it reached the file yet.
  EXPECT_EQ(Committed("SELECT count(*) FROM items"), "0");
}

TEST_F(TableDesignerTest, TabGoesThroughTheAddColumnGroupAsItsControlsStand) {
  OpenDatabase("CREATE TABLE t (x);");
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    // Left to right along the group, then the sheet's action button.
    const std::vector<std::pair<std::string, QWidget*>> controls = {
        {"Name", s.ColumnNameField.NativeWidget()},       {"Type", s.ColumnTypeCombo.NativeWidget()},
        {"PK", s.PrimaryKeyCheck.NativeWidget()},         {"Not Null", s.NotNullCheck.NativeWidget()},
        {"Default", s.DefaultValueField.NativeWidget()},  {"Add Column", s.AddColumnButton.NativeWidget()},
        {"Create", s.OKCancelControl1.RightButton().NativeWidget()},
    };
    // Maps the focus widget to a control's name, counting a child such as the combo's inner edit
    // as the control itself.
    auto focused = [&] {
      QWidget* focus = QApplication::focusWidget();
      for (const auto& [name, widget] : controls)
        if (focus && (focus == widget || widget->isAncestorOf(focus))) return name;
      return std::string("something else");
    };
    s.ColumnNameField.SetFocus();
    std::vector<std::string> order{focused()}, expected;
    for (size_t i = 1; i < controls.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order.push_back(focused());
    }
    for (const auto& control : controls) expected.push_back(control.first);
    EXPECT_EQ(order, expected);
    // LeftButton is Cancel, so the sheet closes with nothing run.
    Click(s.OKCancelControl1.LeftButton());
  });
  EXPECT_TRUE(SchemaDialogs::ShowTableDesigner(parent, db, nullptr).Cancelled);
}

TEST_F(TableDesignerTest, CancelEscapeAndTheCloseBoxRunNothing) {
  OpenDatabase("CREATE TABLE t (x);");
  for (int way = 0; way < 3; ++way) {
    WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
      Type(s.TableNameField, "never");
      AddColumn(s, "a", "TEXT", false, false, "", true);
      if (way == 0) Click(s.OKCancelControl1.LeftButton());
      if (way == 1) Escape(s.TableNameField);
      if (way == 2) s.NativeWidget()->close();
    });
    executed.clear();
    auto outcome = SchemaDialogs::ShowTableDesigner(parent, db, nullptr);
    EXPECT_TRUE(outcome.Cancelled) << way;
    // The typed name comes back even when cancelled.
    EXPECT_EQ(outcome.TableName, "never") << way;
    EXPECT_TRUE(executed.empty()) << way;
  }
}

TEST_F(TableDesignerTest, DropTableIsConfirmedThenDropped) {
  OpenDatabase("CREATE TABLE t (x); CREATE TABLE keep (y);");
  DialogResponder responder;
  // Two queued answers, used in order: the first drop confirmation is cancelled, the second
  // accepted.
  responder.PressCancel();
  responder.PressAction();
  for (bool confirmed : {false, true}) {
    WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) { Click(s.DropButton); });
    auto outcome = SchemaDialogs::ShowTableDesigner(parent, db, Object("t"));
    EXPECT_FALSE(outcome.Cancelled);
    // Declining the drop is not a cancel of the sheet: Cancelled stays false and only Dropped
    // tells the two apart.
    EXPECT_EQ(outcome.Dropped, confirmed);
    EXPECT_EQ(Seen("SELECT count(*) FROM sqlite_master WHERE name = 't'"), confirmed ? "0" : "1");
  }
  ASSERT_EQ(responder.Shown().size(), 2u);
  const DialogRequest& ask = responder.Shown()[0];
  EXPECT_EQ(ask.message, "Would you like to drop table 't'?");
  EXPECT_EQ(ask.explanation, "Dropping a table cannot be undone.");
  EXPECT_EQ(ask.actionCaption, "Drop table");
  EXPECT_EQ(ask.cancelCaption, "Cancel");
  // The confirmation belongs to the designer's parent window.
  EXPECT_EQ(ask.parent, &parent);
}

TEST_F(TableDesignerTest, ANameFromTheFileIsAlteredAsJustAName) {
  // A table whose name holds a bracket, a semicolon and comment marks, beside a table t that must
  // survive.
  OpenDatabase("CREATE TABLE t (x); CREATE TABLE \"v]; DROP TABLE t; --\" (a);");
  const std::string evil = "v]; DROP TABLE t; --";
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    EXPECT_EQ(s.TableName, evil);
    // The field is not selected first, so x is added to the name: "v]; DROP TABLE t; --x".
    Type(s.TableNameField, "x");
    AddColumn(s, "b]; DROP TABLE t; --", "TEXT", false, false, "'); DROP TABLE t; --", true);
    Click(s.OKCancelControl1.RightButton());
  });
  auto outcome = SchemaDialogs::ShowTableDesigner(parent, db, Object(evil));
  EXPECT_FALSE(outcome.Cancelled);
  db->Commit();
  // t is still there, so the names were used only as names.
  EXPECT_EQ(Committed("SELECT count(*) FROM sqlite_master WHERE name = 't'"), "1");
  EXPECT_EQ(Committed("SELECT group_concat(name, '|') FROM pragma_table_info('" + std::string("v]; DROP TABLE t; --x") +
                      "')"),
            "a|b]; DROP TABLE t; --");
}

TEST_F(TableDesignerTest, AnEmptyOrBlankTableNameIsRefusedInBothModesWithNothingSent) {
  OpenDatabase("CREATE TABLE items (x);");
  for (bool alter : {false, true}) {
    for (const char* name : {"", "  ", " \t "}) {
      DialogResponder responder;
      WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
        // Text is set directly, since typing blanks may not show that the field is blank.
        s.TableNameField.Text(name);
        // In create mode a column is added so the name is the only fault.
        if (!alter) AddColumn(s, "a", "TEXT", false, false, "", true);
        executed.clear();
        Click(s.OKCancelControl1.RightButton());
        EXPECT_FALSE(s.IsClosed()) << alter << " '" << name << "'";
        // A fresh responder for each case, so exactly one message is expected.
        EXPECT_EQ(responder.Messages(), std::vector<std::string>{"The table name cannot be empty or only blanks."});
        EXPECT_TRUE(s.TableNameField.HasFocus());
        EXPECT_TRUE(executed.empty()) << "nothing reaches the engine";
        Escape(s.TableNameField);
      });
      EXPECT_TRUE(SchemaDialogs::ShowTableDesigner(parent, db, alter ? Object("items") : nullptr).Cancelled);
    }
  }
  EXPECT_EQ(Committed("SELECT group_concat(quote(name)) FROM sqlite_master"), "'items'");
}

TEST_F(TableDesignerTest, AlteringOnlyTheLetterCaseOfTheNameRenamesTheTable) {
  OpenDatabase("CREATE TABLE items (x); CREATE TABLE orvane_renaming_1 (y);");
  DialogResponder responder;
  WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
    s.TableNameField.SelectAll();
    Type(s.TableNameField, "Items");
    AddColumn(s, "memo", "TEXT", false, false, "", true);
    Click(s.OKCancelControl1.RightButton());
  });
  auto outcome = SchemaDialogs::ShowTableDesigner(parent, db, Object("items"));
  EXPECT_FALSE(outcome.Cancelled);
  // RenamedFrom gives the old name even though the two differ only in letter case.
  EXPECT_EQ(outcome.RenamedFrom, "items");
  EXPECT_TRUE(responder.Messages().empty());
  db->Commit();
  // Only Items and the untouched orvane_renaming_1 are left, with no further tables.
  EXPECT_EQ(Committed("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master ORDER BY name)"),
            "Items,orvane_renaming_1");
  EXPECT_EQ(Committed("SELECT group_concat(name) FROM pragma_table_info('Items')"), "x,memo");
  EXPECT_EQ(Committed("SELECT count(*) FROM orvane_renaming_1"), "0") << "a table of that name is left alone";
}
