// The view editor as a user drives it: creating a view, replacing one (whose stored text comes back
// whole), a replacement the engine refuses that leaves the old view, and the Edit commands inside
// the sheet.
#include "SheetTesting.h"

#include "framework/Clipboard.h"
#include "windows/SchemaDialogs.h"
#include "windows/ViewEditorWindow.h"

namespace {

class ViewEditorTest : public SheetTest {};

}  // namespace

// The view has a column list, a CTE, a lowercase select and a non-ASCII literal, so any rewriting
// of the stored text would show up in the recreated CREATE or in the row it returns.
TEST_F(ViewEditorTest, ReplacingAViewKeepsItsColumnListCteAndNonAsciiText) {
  OpenDatabase(
      "CREATE TABLE t (city TEXT, n INTEGER);"
      "INSERT INTO t VALUES ('Zürich', 1), ('Zurich', 2);"
      "CREATE VIEW \"SELECTED\" (place, num) AS\n"
      "WITH c AS (SELECT * FROM t) select city, n FROM c WHERE city = 'Zürich';");
  // The body as the editor should show it: everything after AS with the final semicolon dropped,
  // and the lowercase select and ü kept as they are.
  const std::string query = "WITH c AS (SELECT * FROM t) select city, n FROM c WHERE city = 'Zürich'";
  // WhenShown queues this body so that it runs once ShowViewDesigner's modal run below has put the
  // sheet in front; the checks after that call run only when the sheet has closed.
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    EXPECT_EQ(s.Title(), "Untitled");
    EXPECT_EQ(s.ViewNameField.Text(), "SELECTED");
    EXPECT_EQ(s.ViewSQLField.Text(), query);
    // With an existing view the action button reads Alter; with no view it reads Create, as the
    // creating test checks.
    EXPECT_EQ(s.OKCancelControl1.ActionButtonText(), "Alter");
    EXPECT_FALSE(s.ErrorArea.Visible());
    SavePicture(s, "view-editor-alter");
    // Clearing here means the expected list holds only what pressing Alter runs, not the
    // statements run while the sheet was being filled.
    executed.clear();
    // Return in the name field presses Alter.
    Return(s.ViewNameField);
  });
  // With a view given, the field shows the view's stored body (checked above), not this empty
  // initial text.
  EXPECT_TRUE(SchemaDialogs::ShowViewDesigner(parent, db, Object("SELECTED"), ""));
  // The trigger query reads main before temp and then by rowid, so triggers can be made again in
  // their creation order; COLLATE NOCASE also finds triggers declared on the name in another case,
  // such as "ON V" further down.
  std::vector<std::string> expected = {"SELECT name, sql, 0 AS in_temp, rowid AS made FROM [main].[sqlite_master] "
                                       "WHERE type = 'trigger' AND tbl_name = 'SELECTED' COLLATE NOCASE AND sql IS "
                                       "NOT NULL UNION ALL SELECT name, sql, 1 AS in_temp, rowid AS made FROM "
                                       "sqlite_temp_master WHERE type = 'trigger' AND tbl_name = 'SELECTED' COLLATE "
                                       "NOCASE AND sql IS NOT NULL ORDER BY in_temp, made",
                                       "BEGIN",
                                       "SAVEPOINT orvane_schema_change",
                                       "DROP VIEW [main].[SELECTED]",
                                       "CREATE VIEW [main].[SELECTED] ([place], [num]) AS " + query,
                                       "RELEASE orvane_schema_change",
                                       "COMMIT"};
  // Exact equality means no extra statement may run between these, and the order of DROP before
  // CREATE inside the savepoint is fixed.
  EXPECT_EQ(executed, expected);
  // The renamed columns answer, and only the ü row passes the WHERE, though the table also holds
  // the plain Zurich row.
  EXPECT_EQ(Committed("SELECT place || ':' || num FROM SELECTED"), "Zürich:1");
}

TEST_F(ViewEditorTest, AReplacementTheEngineRefusesLeavesTheOldViewAndOtherPendingWork) {
  OpenDatabase("CREATE TABLE t (x); CREATE VIEW v AS SELECT x FROM t;");
  // With autocommit off, the insert below stays pending in the window's transaction, so undoing
  // the failed replacement must not touch it.
  AutoCommit(false);
  db->SQLExecute("INSERT INTO t VALUES (7)");
  ASSERT_FALSE(db->Error());
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    // The engine rejects the typo only when the CREATE runs, which is after the DROP, so the old
    // view has to be put back.
    s.ViewSQLField.Text("SELEC x FROM t");
    // RightButton is the action button; LeftButton cancels, as the Cancel test uses it.
    Click(s.OKCancelControl1.RightButton());
    ASSERT_FALSE(s.IsClosed()) << "the sheet stays open";
    EXPECT_TRUE(s.ErrorArea.Visible());
    EXPECT_EQ(s.ErrorArea.Text(), "near \"SELEC\": syntax error");
    // The old view is back inside the window's transaction, the pending row too.
    EXPECT_EQ(Seen("SELECT sql FROM sqlite_master WHERE name = 'v'"), "CREATE VIEW v AS SELECT x FROM t");
    // Getting 7 shows that only the savepoint was undone and the enclosing transaction kept its
    // row.
    EXPECT_EQ(Seen("SELECT x FROM v"), "7");
    // A second failure shows only its own message.
    s.ViewSQLField.Text("SELECT x FROM t WHERE");
    Click(s.OKCancelControl1.RightButton());
    // The area holds just the new message, so a second failure replaces the first text instead of
    // adding to it.
    EXPECT_EQ(s.ErrorArea.Text(), "incomplete input");
    SavePicture(s, "view-editor-error");
    // Escape closes the sheet without a change, so ShowViewDesigner returns false below.
    Escape(s.ViewNameField);
  });
  EXPECT_FALSE(SchemaDialogs::ShowViewDesigner(parent, db, Object("v"), ""));
  // Closing the database window commits what is pending.
  db->Commit();
  db->Close();
  // The stored text is the original, unbracketed one, unlike the [v] form that a successful
  // replacement writes.
  EXPECT_EQ(CommittedSchema("v"), "CREATE VIEW v AS SELECT x FROM t");
  EXPECT_EQ(Committed("SELECT x FROM v"), "7");
}

// The name changes with each pass so that the second create does not collide with the view made in
// the first.
TEST_F(ViewEditorTest, CreatingSendsTheTextUnchangedAndCommitsOnlyWithAutoCommitOn) {
  OpenDatabase("CREATE TABLE t (city TEXT); INSERT INTO t VALUES ('Zürich'), ('Zurich');");
  for (bool autoCommit : {false, true}) {
    AutoCommit(autoCommit);
    const std::string name = autoCommit ? "committed" : "pending";
    WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
      EXPECT_EQ(s.OKCancelControl1.ActionButtonText(), "Create");
      // The initial text reaches the field unchanged, trailing semicolon and ü included.
      EXPECT_EQ(s.ViewSQLField.Text(), "SELECT city FROM t WHERE city = 'Zürich';");
      Type(s.ViewNameField, name);
      if (autoCommit) SavePicture(s, "view-editor-create");
      Click(s.OKCancelControl1.RightButton());
    });
    EXPECT_TRUE(SchemaDialogs::ShowViewDesigner(parent, db, nullptr, "SELECT city FROM t WHERE city = 'Zürich';"));
    // Seen finds the view in both passes, and only Zürich passes its WHERE; Committed below tells
    // the two passes apart: 0 while pending, 1 with autocommit on.
    EXPECT_EQ(Seen("SELECT group_concat(city) FROM " + name), "Zürich");
    EXPECT_EQ(Committed("SELECT count(*) FROM sqlite_master WHERE name = '" + name + "'"), autoCommit ? "1" : "0");
  }
}

TEST_F(ViewEditorTest, AViewNameFromTheFileIsReplacedAsJustAName) {
  // The view's name holds a closing bracket, a semicolon and a comment marker, so the DROP and
  // CREATE must quote it as a single name.
  OpenDatabase("CREATE TABLE t (x); CREATE VIEW \"v]; DROP TABLE t; --\" AS SELECT 1;");
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    s.ViewSQLField.Text("SELECT 2");
    Click(s.OKCancelControl1.RightButton());
  });
  EXPECT_TRUE(SchemaDialogs::ShowViewDesigner(parent, db, Object("v]; DROP TABLE t; --"), ""));
  EXPECT_EQ(Committed("SELECT * FROM \"v]; DROP TABLE t; --\""), "2");
  // The table t is still there, so no part of the name ran as a statement.
  EXPECT_EQ(Committed("SELECT count(*) FROM sqlite_master WHERE name = 't'"), "1");
}

TEST_F(ViewEditorTest, CancelOrEscapeInTheEditorRunsNothing) {
  OpenDatabase("CREATE TABLE t (x); CREATE VIEW v AS SELECT x FROM t;");
  auto view = Object("v");
  // Cleared before both sheets, so a statement from either way out would show up in the check at
  // the end.
  executed.clear();
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) { Click(s.OKCancelControl1.LeftButton()); });
  EXPECT_FALSE(SchemaDialogs::ShowViewDesigner(parent, db, view, ""));
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    // A click in the editor gives it focus, so the Escape below goes to the editor itself and not
    // to the name field.
    UiEvents::Click(s.ViewSQLField, 200, 10);
    ASSERT_TRUE(s.ViewSQLField.HasFocus());
    UiEvents::Key(s.ViewSQLField, Qt::Key_Escape, {}, "\x1b");
  });
  EXPECT_FALSE(SchemaDialogs::ShowViewDesigner(parent, db, view, ""));
  // Neither way out ran anything, not even the trigger read a replacement starts with.
  EXPECT_TRUE(executed.empty());
}

TEST_F(ViewEditorTest, TheScrollBarsFollowTheEditorAndScrollIt) {
  OpenDatabase("CREATE TABLE t (x);");
  std::string text = "SELECT";
  // The text has 202 lines in all, far more than the field shows, so the vertical maximum passes
  // 150.
  for (int i = 0; i < 200; ++i) text += "\n  x AS column_with_a_rather_long_name_" + std::to_string(i) + ",";
  text += "\n  x FROM t";
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    // Processing events lets layout run, so the scroll bar ranges reflect the text before they are
    // read.
    UiEvents::Process();
    EXPECT_GT(s.VerticalScroller.Maximum(), 150);
    // Setting the bar moves the editor, and moving the editor moves the bar, so the link works
    // both ways.
    s.VerticalScroller.Value(40);
    EXPECT_EQ(s.ViewSQLField.ScrollPosition(), 40);
    s.ViewSQLField.ScrollPosition(60);
    EXPECT_EQ(s.VerticalScroller.Value(), 60);
    s.Resize(400, 526);  // the long lines no longer fit
    UiEvents::Process();
    // Only after the resize do the long lines overflow, which gives the horizontal bar a range.
    EXPECT_GT(s.HorizontalScroller.Maximum(), 0);
    s.HorizontalScroller.Value(30);
    EXPECT_EQ(s.ViewSQLField.ScrollPositionX(), 30);
    Click(s.OKCancelControl1.LeftButton());
  });
  // The sheet is cancelled, so the result is not checked.
  SchemaDialogs::ShowViewDesigner(parent, db, nullptr, text);
}

TEST_F(ViewEditorTest, TheEditShortcutsWorkOnTheEditorWhileTheSheetIsUp) {
  OpenDatabase("CREATE TABLE t (x);");
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    QWidget* editor = s.ViewSQLField.NativeWidget();
    UiEvents::Click(s.ViewSQLField, 200, 10);
    ASSERT_TRUE(s.ViewSQLField.HasFocus());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Ctrl-A selects the whole text given to ShowViewDesigner below.
    EXPECT_EQ(s.ViewSQLField.SelText(), "SELECT x\nFROM t");
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard::Text(), "SELECT x\nFROM t");
    // Cut the last line, paste it back at the start.
    s.ViewSQLField.SelStart(9);
    s.ViewSQLField.SelLength(6);
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Clipboard::Text(), "FROM t");
    EXPECT_EQ(s.ViewSQLField.Text(), "SELECT x\n");
    s.ViewSQLField.SelStart(0);
    // With the caret at 0 and nothing selected, the paste goes in before SELECT, with no newline
    // between the two.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(s.ViewSQLField.Text(), "FROM tSELECT x\n");
    // In the name field the same keys are the field's own.
    s.ViewNameField.SetFocus();
    Type(s.ViewNameField, "abc");
    QTest::keyClick(s.ViewNameField.NativeWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(s.ViewNameField.NativeWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard::Text(), "abc");
    // The editor's text is unchanged, so the name field's shortcuts acted only on that field.
    EXPECT_EQ(s.ViewSQLField.Text(), "FROM tSELECT x\n");
    Click(s.OKCancelControl1.LeftButton());
  });
  SchemaDialogs::ShowViewDesigner(parent, db, nullptr, "SELECT x\nFROM t");
}

TEST_F(ViewEditorTest, ReplacingAViewKeepsItsTriggersSoWritesThroughItStillWork) {
  // v_insert is declared on "V" in upper case, so it is found only by a case-insensitive match on
  // the view name.
  OpenDatabase(
      "CREATE TABLE t (x, note);"
      "CREATE VIEW v AS SELECT x FROM t;"
      "CREATE TRIGGER v_insert INSTEAD OF INSERT ON V BEGIN INSERT INTO t (x) VALUES (new.x); END;"
      "CREATE TRIGGER v_delete INSTEAD OF DELETE ON v BEGIN DELETE FROM t WHERE x = old.x; END;");
  // The trigger text, ordered by name, is taken before the replacement so it can be compared in
  // full afterwards.
  const std::string triggersBefore =
      Committed("SELECT group_concat(sql, ' | ') FROM (SELECT sql FROM sqlite_master WHERE type = 'trigger' "
                "ORDER BY name)");
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    s.ViewSQLField.Text("SELECT x, note FROM t");
    Click(s.OKCancelControl1.RightButton());
  });
  EXPECT_TRUE(SchemaDialogs::ShowViewDesigner(parent, db, Object("v"), ""));
  EXPECT_EQ(CommittedSchema("v"), "CREATE VIEW [v] AS SELECT x, note FROM t");
  EXPECT_EQ(Committed("SELECT group_concat(sql, ' | ') FROM (SELECT sql FROM sqlite_master WHERE type = 'trigger' "
                      "ORDER BY name)"),
            triggersBefore);
  // The insert through the view from the second connection works only if v_insert was made again
  // and committed.
  outside->SQLExecute("INSERT INTO v (x) VALUES (5)");
  EXPECT_FALSE(outside->Error()) << outside->ErrorMessage();
  outside->Commit();
  // t started empty, so the single 5 is the row the trigger wrote.
  EXPECT_EQ(Committed("SELECT group_concat(x) FROM t"), "5");
}

// A TEMP trigger made on the view in the window's session goes with the view and comes back with
// it, in TEMP again: it still works there, and the file never gets it.
TEST_F(ViewEditorTest, ReplacingAViewMakesItsTempTriggersAgainInTemp) {
  OpenDatabase(
      "CREATE TABLE t (x, note);"
      "CREATE VIEW v AS SELECT x FROM t;"
      "CREATE TRIGGER v_delete INSTEAD OF DELETE ON v BEGIN DELETE FROM t WHERE x = old.x; END;");
  // The TEMP trigger lives in the window's connection only, so it is checked with Seen and not
  // with Committed.
  db->SQLExecute(
      "CREATE TEMP TRIGGER v_insert INSTEAD OF INSERT ON main.v BEGIN INSERT INTO t (x) VALUES (new.x); END");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  const std::string temp =
      "SELECT group_concat(name || ' on ' || tbl_name || ': ' || sql, ' | ') FROM sqlite_temp_master";
  const std::string tempBefore = Seen(temp);
  ASSERT_NE(tempBefore, "<none>");
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    s.ViewSQLField.Text("SELECT x, note FROM t");
    Click(s.OKCancelControl1.RightButton());
  });
  EXPECT_TRUE(SchemaDialogs::ShowViewDesigner(parent, db, Object("v"), ""));
  EXPECT_EQ(CommittedSchema("v"), "CREATE VIEW [v] AS SELECT x, note FROM t");
  EXPECT_EQ(Seen(temp), tempBefore);
  // Only v_delete is in the file; the TEMP trigger was not moved into main.
  EXPECT_EQ(Committed("SELECT group_concat(name) FROM sqlite_master WHERE type = 'trigger'"), "v_delete");
  db->SQLExecute("INSERT INTO v (x) VALUES (5)");
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  db->Commit();
  EXPECT_EQ(Committed("SELECT group_concat(x) FROM t"), "5");
}

// A TEMP view of the same name is not the file's view: replacing the file's leaves it, and its TEMP
// trigger, as they were; the file's view keeps its own triggers, the TEMP one on it included.
TEST_F(ViewEditorTest, ReplacingAViewLeavesATempViewOfItsNameAndThatViewsTriggers) {
  OpenDatabase(
      "CREATE TABLE t (x, note);"
      "CREATE VIEW v AS SELECT x FROM t;"
      "CREATE TRIGGER v_delete INSTEAD OF DELETE ON v BEGIN DELETE FROM t WHERE x = old.x; END;");
  // Alongside the TEMP trigger on main.v, this makes a TEMP view with the same name and a TEMP
  // trigger on that view.
  db->SQLExecuteScript(
      "CREATE TEMP TRIGGER v_insert INSTEAD OF INSERT ON main.v BEGIN INSERT INTO t (x) VALUES (new.x); END;"
      "CREATE TEMP VIEW v AS SELECT 'temp' AS x;"
      "CREATE TEMP TRIGGER tv_insert INSTEAD OF INSERT ON temp.v BEGIN INSERT INTO t (x) VALUES ('via temp'); END;");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  const std::string temp =
      "SELECT group_concat(name || ': ' || sql, ' | ') FROM (SELECT * FROM sqlite_temp_master ORDER BY name)";
  const std::string tempBefore = Seen(temp);
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    // The editor shows the file's body, not the TEMP view's, so Object("v") stands for main.v.
    EXPECT_EQ(s.ViewSQLField.Text(), "SELECT x FROM t");
    s.ViewSQLField.Text("SELECT x, note FROM t");
    Click(s.OKCancelControl1.RightButton());
  });
  EXPECT_TRUE(SchemaDialogs::ShowViewDesigner(parent, db, Object("v"), ""));
  EXPECT_EQ(CommittedSchema("v"), "CREATE VIEW [v] AS SELECT x, note FROM t");
  EXPECT_EQ(Committed("SELECT group_concat(name) FROM sqlite_master WHERE type = 'trigger'"), "v_delete");
  EXPECT_EQ(Seen(temp), tempBefore);
  // With qualified names, each insert goes through its own view's trigger: 5 through main.v and
  // 'via temp' through temp.v.
  db->SQLExecute("INSERT INTO main.v (x) VALUES (5)");
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  db->SQLExecute("INSERT INTO temp.v (x) VALUES (6)");
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  db->Commit();
  EXPECT_EQ(Committed("SELECT group_concat(x) FROM t"), "5,via temp");
}

TEST_F(ViewEditorTest, AReplacementWhoseTriggersCannotBeMadeAgainIsUndoneWholeWithTheReason) {
  OpenDatabase(
      "CREATE TABLE t (x);"
      "CREATE VIEW v AS SELECT x FROM t;"
      "CREATE TRIGGER v_insert INSTEAD OF INSERT ON v BEGIN INSERT INTO t VALUES (new.x); END;");
  AutoCommit(false);
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    // Under another name the trigger, made for "v", has no view to belong to.
    s.ViewNameField.Text("w");
    Click(s.OKCancelControl1.RightButton());
    ASSERT_FALSE(s.IsClosed()) << "the sheet stays open";
    EXPECT_TRUE(s.ErrorArea.Visible());
    // The message names the trigger and gives the engine's own reason after it.
    EXPECT_EQ(s.ErrorArea.Text(), "The view's trigger \"v_insert\" could not be made again: no such table: main.v");
    // Within the window's transaction v and its trigger are back and no w exists.
    EXPECT_EQ(Seen("SELECT group_concat(type || ':' || name) FROM sqlite_master"), "table:t,view:v,trigger:v_insert");
    SavePicture(s, "view-editor-trigger-error");
    Escape(s.ViewNameField);
  });
  EXPECT_FALSE(SchemaDialogs::ShowViewDesigner(parent, db, Object("v"), ""));
  db->Commit();
  EXPECT_EQ(Committed("SELECT group_concat(type || ':' || name) FROM sqlite_master"),
            "table:t,view:v,trigger:v_insert");
  // The second connection's insert works, so the committed trigger still writes through v.
  outside->SQLExecute("INSERT INTO v VALUES (3)");
  EXPECT_FALSE(outside->Error()) << outside->ErrorMessage();
}
