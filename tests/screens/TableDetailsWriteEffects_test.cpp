// The grid after a write of its own, an insert of a typed row or a cell edit, whatever the table's
// conflict clauses and triggers make of it: its lines are the rows the file holds, read back
// through a second connection, and its row count theirs. A REPLACE that takes out other rows,
// a trigger's INSERT OR REPLACE or DELETE, and a write the table ignores are each shown as they
// are; plain and refused writes for contrast.
#include <algorithm>

#include "data/VariantExtensions.h"
#include "prefs/Preferences.h"
#include "screens/DatabaseErrorDisplay.h"
#include "screens/DetailsFixture.h"
#include "support/FailureWalk.h"

namespace {

class DetailsWriteEffectsTest : public DetailsFixture {
protected:
  // A page on a file of its own made from the script, which makes the table t.
  void OpenOwn(const std::string& script) {
    if (db) db->ObserveStatements({});
    window.reset();
    if (controller) controller->Close();
    file = MakeDatabase("own-" + std::to_string(++mFiles) + ".sqlite", script);
    controller = std::make_shared<DatabaseController>();
    ASSERT_TRUE(controller->ConnectToSQLite(file));
    db = controller->SQLiteDB();
    window = std::make_unique<DetailsWindow>(db);
    window->Show();
    UiEvents::Process();
    Show("t");
  }
  // The grid's lines of stored rows, cells joined by "|", sorted.
  std::vector<std::string> StoredLines() {
    std::vector<std::string> lines;
    for (int row = 0; row < grid().ListCount(); ++row) {
      if (grid().RowTag(row).Type() != Variant::TypeInt64) continue;
      std::string line;
      for (int column = 0; column < grid().ColumnCount(); ++column)
        line += (column ? "|" : "") + grid().Cell(row, column);
      lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // The rows of t as a second connection reads them, shown as the grid shows a value, cells
  // joined by "|", rows by "," in rowid order.
  std::string FileRows() {
    auto rs = Outside()->SQLSelect("SELECT * FROM t ORDER BY rowid");
    if (!rs) return "<unread>";
    std::string rows;
    for (; !rs->EOF(); rs->MoveNext()) {
      rows += rows.empty() ? "" : ",";
      for (int i = 1; i <= rs->FieldCount(); ++i)
        rows += (i > 1 ? "|" : "") + VariantExtensions::DisplayValue(rs->IdxField(i));
    }
    return rows;
  }
  bool IsNewRow(int row) { return row >= 0 && grid().RowTag(row).Type() == Variant::TypeObject; }
  static std::vector<std::string> Sorted(const std::string& rows) {
    std::vector<std::string> split;
    for (size_t from = 0; !rows.empty() && from <= rows.size();) {
      const size_t comma = std::min(rows.find(',', from), rows.size());
      split.push_back(rows.substr(from, comma - from));
      from = comma + 1;
    }
    std::sort(split.begin(), split.end());
    return split;
  }

  int mFiles = 0;
};

}  // namespace

TEST_F(DetailsWriteEffectsTest, TheGridHoldsTheFilesRowsAfterAnInsertOrACellEditWhateverTheConflictClause) {
  if (!PreferencesModule::Preferences) PreferencesModule::Initialize();
  enum class Write { Insert, Edit };
  struct Case {
    const char* what;
    const char* schema;  // makes t, whose grid is written
    Write write;
    std::vector<std::string> typed;  // Insert: the new row's cells; Edit: the text typed into the cell
    int line = 0, column = 0;        // Edit: the cell
    const char* stored;              // t's rows afterwards, in rowid order
    const char* told = "";           // what says that nothing was written (a message for a row, its lines)
    bool rowLeaves = false;          // Edit: the written row is no longer in t
  };
  const char* keyReplaces = "CREATE TABLE t (k INTEGER PRIMARY KEY ON CONFLICT REPLACE, v TEXT);"
                            "INSERT INTO t VALUES (1, 'one'), (2, 'two');";
  const char* uniqueReplaces = "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT UNIQUE ON CONFLICT REPLACE);"
                               "INSERT INTO t VALUES (1, 'one'), (2, 'two');";
  const char* textKeyReplaces = "CREATE TABLE t (k TEXT PRIMARY KEY ON CONFLICT REPLACE, v TEXT);"
                                "INSERT INTO t VALUES ('1', 'one'), ('2', 'two');";
  // A row that the trigger keeps at key 9, replaced by every insert and edit of another row.
  const char* triggerReplacesItsRow =
      "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT);"
      "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (9, 'latest: two');"
      "CREATE TRIGGER added AFTER INSERT ON t WHEN NEW.k <> 9 BEGIN"
      "  INSERT OR REPLACE INTO t VALUES (9, 'latest: ' || NEW.v); END;"
      "CREATE TRIGGER changed AFTER UPDATE OF v ON t WHEN NEW.k <> 9 BEGIN"
      "  INSERT OR REPLACE INTO t VALUES (9, 'latest: ' || NEW.v); END;";
  // The same row kept under a UNIQUE tag: each write replaces it with a new row.
  const char* triggerReplacesByTag =
      "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT, tag TEXT UNIQUE);"
      "INSERT INTO t VALUES (1, 'one', NULL), (2, 'two', NULL), (3, 'latest: two', 'latest');"
      "CREATE TRIGGER added AFTER INSERT ON t WHEN NEW.tag IS NOT 'latest' BEGIN"
      "  INSERT OR REPLACE INTO t (v, tag) VALUES ('latest: ' || NEW.v, 'latest'); END;"
      "CREATE TRIGGER changed AFTER UPDATE OF v ON t WHEN NEW.tag IS NOT 'latest' BEGIN"
      "  INSERT OR REPLACE INTO t (v, tag) VALUES ('latest: ' || NEW.v, 'latest'); END;";
  const char* triggerDeletes = "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT);"
                               "INSERT INTO t VALUES (1, 'one'), (2, 'two');"
                               "CREATE TRIGGER added AFTER INSERT ON t BEGIN"
                               "  DELETE FROM t WHERE v = NEW.v AND k <> NEW.k; END;"
                               "CREATE TRIGGER changed AFTER UPDATE OF v ON t BEGIN"
                               "  DELETE FROM t WHERE v = NEW.v AND k <> NEW.k; END;";
  const char* triggerTakesTheRow = "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT);"
                                   "INSERT INTO t VALUES (1, 'one'), (2, 'two');"
                                   "CREATE TRIGGER added AFTER INSERT ON t WHEN NEW.v = 'done' BEGIN"
                                   "  DELETE FROM t WHERE k = NEW.k; END;"
                                   "CREATE TRIGGER changed AFTER UPDATE OF v ON t WHEN NEW.v = 'done' BEGIN"
                                   "  DELETE FROM t WHERE k = NEW.k; END;";
  const char* plainUnique = "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT UNIQUE);"
                            "INSERT INTO t VALUES (1, 'one'), (2, 'two');";
  const char* uniqueIgnores = "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT UNIQUE ON CONFLICT IGNORE);"
                              "INSERT INTO t VALUES (1, 'one'), (2, 'two');";
  const char* triggerIgnores = "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT);"
                               "INSERT INTO t VALUES (1, 'one'), (2, 'two');"
                               "CREATE TRIGGER added BEFORE INSERT ON t WHEN NEW.v = 'skip' BEGIN"
                               "  SELECT RAISE(IGNORE); END;"
                               "CREATE TRIGGER changed BEFORE UPDATE ON t WHEN NEW.v = 'skip' BEGIN"
                               "  SELECT RAISE(IGNORE); END;";
  const char* uniqueRollsBack = "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT UNIQUE ON CONFLICT ROLLBACK);"
                                "INSERT INTO t VALUES (1, 'one'), (2, 'two');";
  const char* uniqueFails = "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT UNIQUE ON CONFLICT FAIL);"
                            "INSERT INTO t VALUES (1, 'one'), (2, 'two');";
  const std::string ignoredRow =
      "t ignored the row typed, as an ON CONFLICT IGNORE or a trigger's RAISE(IGNORE) of it says: nothing was written.";
  const std::string refusedRow =
      "The row typed in t was not written.\nt DB Error: 19: UNIQUE constraint failed: t.v\nThe row waits on its line as "
      "typed.";
  const std::string ignoredEdit =
      "t ignored this change, as an ON CONFLICT IGNORE or a trigger's RAISE(IGNORE) of it says: nothing was written.";
  const Case cases[] = {
      {"the key replaces", keyReplaces, Write::Insert, {"1", "typed"}, 0, 0, "1|typed,2|two"},
      {"the key replaces", keyReplaces, Write::Edit, {"1"}, 1, 0, "1|two"},
      {"a UNIQUE column replaces", uniqueReplaces, Write::Insert, {"", "one"}, 0, 0, "2|two,3|one"},
      {"a UNIQUE column replaces", uniqueReplaces, Write::Edit, {"one"}, 1, 1, "2|one"},
      {"a text key replaces", textKeyReplaces, Write::Insert, {"1", "typed"}, 0, 0, "2|two,1|typed"},
      {"a text key replaces", textKeyReplaces, Write::Edit, {"1"}, 1, 0, "1|two"},
      {"a trigger's INSERT OR REPLACE changes a row", triggerReplacesItsRow, Write::Insert, {"3", "three"}, 0, 0,
       "1|one,2|two,3|three,9|latest: three"},
      {"a trigger's INSERT OR REPLACE changes a row", triggerReplacesItsRow, Write::Edit, {"uno"}, 0, 1,
       "1|uno,2|two,9|latest: uno"},
      {"a trigger's INSERT OR REPLACE replaces a row", triggerReplacesByTag, Write::Insert, {"", "three"}, 0, 0,
       "1|one|NULL,2|two|NULL,4|three|NULL,5|latest: three|latest"},
      {"a trigger's INSERT OR REPLACE replaces a row", triggerReplacesByTag, Write::Edit, {"uno"}, 0, 1,
       "1|uno|NULL,2|two|NULL,4|latest: uno|latest"},
      {"a trigger deletes the row repeated", triggerDeletes, Write::Insert, {"3", "one"}, 0, 0, "2|two,3|one"},
      {"a trigger deletes the row repeated", triggerDeletes, Write::Edit, {"one"}, 1, 1, "2|one"},
      {"a trigger deletes the row written", triggerTakesTheRow, Write::Insert, {"3", "done"}, 0, 0, "1|one,2|two"},
      {"a trigger deletes the row written", triggerTakesTheRow, Write::Edit, {"done"}, 0, 1, "2|two", "", true},
      {"a plain UNIQUE column", plainUnique, Write::Insert, {"3", "three"}, 0, 0, "1|one,2|two,3|three"},
      {"a plain UNIQUE column", plainUnique, Write::Edit, {"deux"}, 1, 1, "1|one,2|deux"},
      {"a plain UNIQUE column refuses", plainUnique, Write::Insert, {"3", "one"}, 0, 0, "1|one,2|two",
       refusedRow.c_str()},
      {"a plain UNIQUE column refuses", plainUnique, Write::Edit, {"one"}, 1, 1, "1|one,2|two",
       "19: UNIQUE constraint failed: t.v"},
      {"a UNIQUE column rolls back", uniqueRollsBack, Write::Insert, {"3", "one"}, 0, 0, "1|one,2|two",
       refusedRow.c_str()},
      {"a UNIQUE column rolls back", uniqueRollsBack, Write::Edit, {"one"}, 1, 1, "1|one,2|two",
       "19: UNIQUE constraint failed: t.v"},
      {"a UNIQUE column fails", uniqueFails, Write::Insert, {"3", "one"}, 0, 0, "1|one,2|two",
       refusedRow.c_str()},
      {"a UNIQUE column fails", uniqueFails, Write::Edit, {"one"}, 1, 1, "1|one,2|two",
       "19: UNIQUE constraint failed: t.v"},
      {"a UNIQUE column ignores", uniqueIgnores, Write::Insert, {"3", "one"}, 0, 0, "1|one,2|two", ignoredRow.c_str()},
      {"a UNIQUE column ignores", uniqueIgnores, Write::Edit, {"one"}, 1, 1, "1|one,2|two", ignoredEdit.c_str()},
      {"a trigger ignores", triggerIgnores, Write::Insert, {"3", "skip"}, 0, 0, "1|one,2|two", ignoredRow.c_str()},
      {"a trigger ignores", triggerIgnores, Write::Edit, {"skip"}, 1, 1, "1|one,2|two", ignoredEdit.c_str()},
  };
  // A cell edit ends with Return, or with Tab, which goes on to the next cell of its row, wherever
  // that row's line now is.
  enum class End { Return, Tab };
  for (const Case& c : cases)
    for (bool autoCommit : {true, false})
      for (End end : {End::Return, End::Tab}) {
        if (c.write == Write::Insert && end == End::Tab) continue;
        const std::string name = std::string(c.what) + (c.write == Write::Insert ? ", an insert" : ", a cell edit") +
                                 (end == End::Tab ? " left with Tab" : "") +
                                 (autoCommit ? ", automatic commit" : ", no automatic commit");
        SCOPED_TRACE(name);
        PreferencesModule::Preferences->Set("AutoCommit", Variant(autoCommit));
        OpenOwn(c.schema);
        DialogResponder responder;
        if (c.write == Write::Insert) {
          page().DataActionBar().AddButtonPressed();
          for (size_t i = 0; i + 1 < c.typed.size(); ++i) TypeAndTab(c.typed[i]);
          TypeAndReturn(c.typed.back());
        } else {
          DoubleClickCell(grid(), c.line, c.column);
          UiEvents::Process();
          if (end == End::Tab) {
            TypeAndTab(c.typed[0]);
            EXPECT_EQ(Editor() != nullptr, !c.rowLeaves) << name << ": the next cell is edited while its row is there";
          } else {
            TypeAndReturn(c.typed[0]);
          }
        }
        // The window's own Commit would read the rows again: the connection's commits and the grid stays.
        if (!autoCommit) controller->Commit();

        const std::string stored = FileRows();
        EXPECT_EQ(stored, c.stored) << name;
        EXPECT_EQ(StoredLines(), Sorted(stored)) << name;
        const bool told = *c.told;
        const bool rowWaits = told && c.write == Write::Insert;
        EXPECT_EQ(grid().ListCount(), int(Sorted(stored).size()) + (rowWaits ? 1 : 0)) << name;
        if (rowWaits) {
          EXPECT_EQ(responder.Shown().size(), 1u) << name;
          const DialogRequest shown = responder.Shown().empty() ? DialogRequest() : responder.Shown()[0];
          EXPECT_EQ(shown.message + (shown.explanation.empty() ? "" : "\n" + shown.explanation), c.told) << name;
          EXPECT_EQ(grid().RowTag(grid().LastIndex()).Type(), Variant::TypeObject) << name << ": the typed row waits";
        } else if (told) {
          EXPECT_TRUE(StatusShows(c.told)) << name;
        } else {
          EXPECT_EQ(responder.Messages(), std::vector<std::string>{}) << name;
          const int rows = grid().ListCount();
          EXPECT_TRUE(StatusShows(std::to_string(rows) + (rows == 1 ? " row" : " rows"))) << name;
        }
      }
}

// A typed row inserted with automatic commit on while the disk fails, once per failure point: the
// row reaches the file and its line shows it as stored, with the line of the row it replaced gone;
// or it does not, the user is told, and it waits on its line as typed, to be inserted again.
TEST_F(DetailsWriteEffectsTest, ARowWhoseInsertFailsAnywhereIsToldAndWaitsOnItsLine) {
  if (!PreferencesModule::Preferences) PreferencesModule::Initialize();
  PreferencesModule::Preferences->Set("AutoCommit", Variant(true));
  std::unique_ptr<DialogResponder> responder;
  const int points = FailureWalk::Sqlite(
      "own-",
      {.prepare =
           [&] {
             OpenOwn("CREATE TABLE t (k INTEGER PRIMARY KEY ON CONFLICT REPLACE, v TEXT, note TEXT DEFAULT '-');"
                     "INSERT INTO t VALUES (1, 'one', 'x'), (2, 'two', 'y');");
             responder = std::make_unique<DialogResponder>();
           },
       .action =
           [&] {
             page().DataActionBar().AddButtonPressed();
             TypeAndTab("1");
             TypeAndReturn("typed");
           },
       .promise = {.state = [&] { return FileRows(); },
                   .told =
                       [&] {
                         const std::string refused = DatabaseExtensions::CommitRefusedText(*db);
                         const std::string error = refused.empty() ? DatabaseExtensions::ErrorText(*db) : refused;
                         return !responder->Messages().empty() || (!error.empty() && StatusShows(error));
                       },
                   .allowed = {{"1|typed|-,2|two|y", false}, {"1|one|x,2|two|y", true}}},
       .check =
           [&](const std::string& point) {
             const bool typedWaits = IsNewRow(grid().LastIndex());
             // What the transaction still holds is the next commit's.
             if (db->InTransaction()) db->Commit();
             const std::string stored = FileRows();
             EXPECT_EQ(typedWaits, stored == "1|one|x,2|two|y") << point << ": the typed row waits when not stored";
             if (typedWaits) {
               // As typed: the note left empty for its default.
               const int last = grid().LastIndex();
               EXPECT_EQ(grid().Cell(last, 1) + "|" + grid().Cell(last, 2), "typed|") << point;
               EXPECT_EQ(StoredLines(), Sorted(stored)) << point;
             } else if (responder->Messages().empty() && StatusShows("2 rows")) {
               EXPECT_EQ(StoredLines(), Sorted(stored)) << point;
             }
           }});
  EXPECT_GT(points, 5);
}

// A trigger that adds, deletes or changes rows of its own table, fired by a typed row or a cell
// edit: the grid shows the rows the page's own query gives (its filter, its limit), in its order,
// as a second connection reads them with that query, and the row written, selected, where the query
// leaves it out; never a row the filter leaves out, one past the limit, or more lines than the limit
// beside the row written.
TEST_F(DetailsWriteEffectsTest, RowsATriggerAddsShowOnlyWhereThePagesQueryGivesThem) {
  if (!PreferencesModule::Preferences) PreferencesModule::Initialize();
  // Each fruit inserted adds a note, which no fruit filter matches, and a count, which it does; each
  // rename adds a fruit and a log line. An "early" row, typed or renamed, adds a fruit in front of
  // every row (a negative key); a typed "drop" row deletes the first row; a renamed "sour" row turns
  // the first row into a vegetable.
  const char* schema =
      "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
      "INSERT INTO t VALUES (1, 'fruit: apple'), (2, 'veg: kale'), (3, 'fruit: pear'), (4, 'veg: leek'),"
      " (5, 'fruit: plum');"
      "CREATE TRIGGER added AFTER INSERT ON t WHEN NEW.name LIKE 'fruit:%' BEGIN"
      "  INSERT INTO t (name) VALUES ('note on ' || NEW.id), ('fruit count ' || NEW.id); END;"
      "CREATE TRIGGER renamed AFTER UPDATE OF name ON t BEGIN"
      "  INSERT INTO t (name) VALUES ('fruit renamed ' || NEW.id), ('log ' || NEW.id); END;"
      "CREATE TRIGGER early AFTER INSERT ON t WHEN NEW.name LIKE '%early%' BEGIN"
      "  INSERT INTO t VALUES (-NEW.id, 'fruit: first ' || NEW.id); END;"
      "CREATE TRIGGER earlier AFTER UPDATE OF name ON t WHEN NEW.name LIKE '%early%' BEGIN"
      "  INSERT INTO t VALUES (-NEW.id, 'fruit: first ' || NEW.id); END;"
      "CREATE TRIGGER dropped AFTER INSERT ON t WHEN NEW.name LIKE '%drop%' BEGIN DELETE FROM t WHERE id = 1; END;"
      "CREATE TRIGGER soured AFTER UPDATE OF name ON t WHEN NEW.name LIKE '%sour%' BEGIN"
      "  UPDATE t SET name = 'veg: was apple' WHERE id = 1; END;";
  enum class Write { Insert, Edit };
  struct Case {
    const char* what;
    bool filter;            // on name, containing "fruit"
    const char* limit;      // "" for none
    Write write;
    int line;               // Edit: the line whose name is typed over
    const char* query;      // the page's query, as a second connection runs it
    bool writtenBeyond = false;  // the row written is not among the query's rows, and keeps its line
    const char* typed = nullptr;  // what is typed: by default a fruit
  } cases[] = {
      {"a filter, a typed fruit", true, "", Write::Insert, 0,
       "SELECT rowid, * FROM [main].[t] WHERE [name] LIKE '%fruit%'"},
      {"a filter, a renamed fruit", true, "", Write::Edit, 1,
       "SELECT rowid, * FROM [main].[t] WHERE [name] LIKE '%fruit%'"},
      {"a limit reached, a renamed row", false, "3", Write::Edit, 1, "SELECT rowid, * FROM [main].[t] LIMIT 3"},
      {"a limit reached, a typed fruit", false, "3", Write::Insert, 0, "SELECT rowid, * FROM [main].[t] LIMIT 3", true},
      {"a limit with room for one more, a typed fruit", false, "7", Write::Insert, 0,
       "SELECT rowid, * FROM [main].[t] LIMIT 7"},
      {"a filter and a limit, a typed fruit", true, "4", Write::Insert, 0,
       "SELECT rowid, * FROM [main].[t] WHERE [name] LIKE '%fruit%' LIMIT 4"},
      {"a limit reached, a typed row that adds a fruit in front", false, "3", Write::Insert, 0,
       "SELECT rowid, * FROM [main].[t] LIMIT 3", true, "early: fig"},
      {"a limit reached, a renamed row that adds a fruit in front", false, "3", Write::Edit, 1,
       "SELECT rowid, * FROM [main].[t] LIMIT 3", false, "early: quince"},
      {"a limit reached, a typed row that deletes the first", false, "3", Write::Insert, 0,
       "SELECT rowid, * FROM [main].[t] LIMIT 3", true, "drop: fig"},
      {"a filter and a limit, a typed row that adds a fruit in front", true, "4", Write::Insert, 0,
       "SELECT rowid, * FROM [main].[t] WHERE [name] LIKE '%fruit%' LIMIT 4", true, "early: fig"},
      {"a filter, a renamed fruit that turns a shown fruit into a vegetable", true, "", Write::Edit, 1,
       "SELECT rowid, * FROM [main].[t] WHERE [name] LIKE '%fruit%'", false, "fruit: sour pear"},
  };
  // Each line's rowid and cells, in the grid's order.
  auto lines = [&] {
    std::vector<std::string> shown;
    for (int row = 0; row < grid().ListCount(); ++row) {
      std::string line = grid().RowTag(row).Type() == Variant::TypeInt64 ? std::to_string(grid().RowTag(row).Int64Value())
                                                                          : "new";
      for (int column = 0; column < grid().ColumnCount(); ++column) line += "|" + grid().Cell(row, column);
      shown.push_back(line);
    }
    return shown;
  };
  auto queried = [&](const std::string& sql) {
    std::vector<std::string> rows;
    auto rs = Outside()->SQLSelect(sql);
    for (; rs && !rs->EOF(); rs->MoveNext()) {
      std::string line = rs->IdxField(1).StringValue();
      for (int i = 2; i <= rs->FieldCount(); ++i) line += "|" + VariantExtensions::DisplayValue(rs->IdxField(i));
      rows.push_back(line);
    }
    return rows;
  };
  for (const Case& c : cases)
    for (bool autoCommit : {false, true}) {
      const std::string name = std::string(c.what) + (autoCommit ? ", automatic commit" : ", no automatic commit");
      SCOPED_TRACE(name);
      PreferencesModule::Preferences->Set("AutoCommit", Variant(autoCommit));
      OpenOwn(schema);
      page().FilterCheck().Value(c.filter);
      page().ColumnMenu().ListIndex(1);
      page().FilterValueField().Text("fruit");
      page().LimitRowsCheck().Value(*c.limit != 0);
      page().RowLimitField().Text(c.limit);
      page().LoadDataButton().Push();
      EXPECT_EQ(lines(), queried(c.query)) << "the rows before the write";
      if (lines() != queried(c.query)) continue;
      DialogResponder responder;
      const std::string typed = c.typed ? c.typed : c.write == Write::Insert ? "fruit: fig" : "fruit: quince";
      const std::string key = c.write == Write::Insert ? "6" : grid().Cell(c.line, 0);
      if (c.write == Write::Insert) {
        page().DataActionBar().AddButtonPressed();
        TypeAndTab("");
        TypeAndReturn(typed);
      } else {
        DoubleClickCell(grid(), c.line, 1);
        UiEvents::Process();
        TypeAndReturn(typed);
      }
      if (!autoCommit) controller->Commit();
      EXPECT_EQ(responder.Messages(), std::vector<std::string>{}) << name;

      std::vector<std::string> expected = queried(c.query);
      if (c.writtenBeyond) expected.push_back(key + "|" + key + "|" + typed);
      EXPECT_EQ(lines(), expected) << name;
      // Return selected the row written, wherever its line went.
      const int selected = grid().ListIndex();
      EXPECT_TRUE(selected >= 0 && lines()[size_t(selected)].rfind(key + "|", 0) == 0) << name << ": line " << selected;
    }
}
