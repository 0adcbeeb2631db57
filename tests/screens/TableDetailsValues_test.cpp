// The details page's grid on values a careless grid would change: texts longer than the editor,
// texts that are no UTF-8, NULs, BLOBs small and large, a table as wide as the engine allows, and
// swapped keys. What reached the file is read back through a second connection every time.
#include "framework/Clipboard.h"
#include "framework/DatabaseRecord.h"
#include "screens/DetailsFixture.h"

#include <map>
#include <utility>

namespace {

// Every value of v as the file holds it: its type and its bytes, in rowid order.
constexpr const char* kOnDisk = "SELECT group_concat(id || ':' || typeof(val) || ':' || hex(val), ',') FROM "
                                "(SELECT id, val FROM v ORDER BY id)";

const char* kValues = R"(
  CREATE TABLE v (id INTEGER PRIMARY KEY, val);
  INSERT INTO v VALUES
    (1, printf('%.*c', 40000, 'a')),
    (2, CAST(x'6162FFFE6364' AS TEXT)),
    (3, x'00FF10FE'),
    (4, CAST(x'61006263' AS TEXT)),
    (5, 12.5),
    (6, 'plain');
)";

class DetailsValuesTest : public DetailsFixture {
protected:
  void EditCellAt(int row, int column) {
    DoubleClickCell(grid(), row, column);
    UiEvents::Process();
  }
  // Real key presses, as a user types: letters and digits only.
  void TypeKeys(const std::string& text) {
    for (char ch : text) {
      const int key = ch >= 'a' && ch <= 'z' ? Qt::Key_A + (ch - 'a') : Qt::Key_0 + (ch - '0');
      UiEvents::Key(Editor(), key, {}, QString(QChar(ch)));
    }
  }
  void Key(int qtKey, const QString& text = {}) { UiEvents::Key(Editor(), qtKey, {}, text); }
  std::string Disk(const std::string& sql) { return Scalar(Outside(), sql); }
};

TEST_F(DetailsValuesTest, OpeningACellAndLeavingItWithoutTypingWritesNothing) {
  Open(kValues);
  Show("v");
  ASSERT_EQ(grid().ListCount(), 6);
  const std::string before = Disk(kOnDisk);
  statements.clear();
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    EditCellAt(row, 1);  // left with Return
    EXPECT_NE(Editor(), nullptr);
    if (!Editor()) continue;
    Key(Qt::Key_Return, "\r");
    EditCellAt(row, 1);  // left by a click on another row
    EXPECT_NE(Editor(), nullptr);
    ClickCell(grid(), (row + 1) % 6, 0);
    EXPECT_EQ(Editor(), nullptr);
  }
  EXPECT_TRUE(Ran("UPDATE").empty());
  EXPECT_EQ(Disk(kOnDisk), before);
  EXPECT_EQ(grid().CellView(1, 1), std::string_view("ab\xff\xfe" "cd"));  // the cells keep their bytes too
  EXPECT_EQ(grid().CellView(3, 1), std::string_view("a\0bc", 4));
}

TEST_F(DetailsValuesTest, ABlobOrATextThatIsNoUtf8IsChangedOnlyByTypingOverAllOfIt) {
  Open(kValues);
  Show("v");
  EXPECT_EQ(grid().Cell(2, 1), "x'00FF10FE'");
  const std::string before = Disk(kOnDisk);
  struct Refused {
    int row;
    std::string message;
  } refused[] = {{2, "A BLOB is changed only by typing over all of it: nothing was written."},
                 {1, "A text that is not valid UTF-8 is changed only by typing over all of it: nothing was written."}};
  for (const Refused& r : refused) {
    const std::string shown = grid().Cell(r.row, 1);
    EditCellAt(r.row, 1);
    Key(Qt::Key_End);
    TypeKeys("0");
    Key(Qt::Key_Return, "\r");
    EXPECT_TRUE(StatusShows(r.message)) << r.row;
    EXPECT_EQ(grid().Cell(r.row, 1), shown) << r.row;
    EXPECT_EQ(Disk(kOnDisk), before) << r.row;
  }

  // Typed over whole, each takes the new value.
  EditCellAt(2, 1);
  TypeKeys("new");
  Key(Qt::Key_Return, "\r");
  EditCellAt(1, 1);
  TypeKeys("ok");
  Key(Qt::Key_Tab, "\t");  // on to row 2, column 0: nothing typed there
  Key(Qt::Key_Escape, QString(QChar(27)));
  EXPECT_EQ(Disk("SELECT group_concat(typeof(val) || ':' || val, ',') FROM v WHERE id IN (2, 3)"), "text:ok,text:new");
  EXPECT_EQ(Disk("SELECT count(*) FROM v WHERE id = 3 AND val = 'new'"), "1");
}

TEST_F(DetailsValuesTest, ALongTextIsEditedWholeAndOneTooLongForTheEditorIsNotOpened) {
  Open(R"(CREATE TABLE v (id INTEGER PRIMARY KEY, val);
          INSERT INTO v VALUES (1, printf('%.*c', 40000, 'a')), (2, printf('%.*c', 10485760, 'b')),
                               (3, randomblob(104857600)), (4, 'short');)");
  Show("v");
  EXPECT_EQ(grid().CellView(1, 1).size(), 10485760u);
  EXPECT_EQ(grid().Cell(2, 1).substr(0, 23), "BLOB 104857600 bytes x'");

  EditCellAt(0, 1);
  Key(Qt::Key_End);
  TypeKeys("z");
  Key(Qt::Key_Return, "\r");
  EXPECT_EQ(Disk("SELECT length(val) || substr(val, -2) FROM v WHERE id = 1"), "40001az");

  // The 10 MB text: no editor, a message, and the file as it was.
  EditCellAt(1, 1);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(StatusShows("This value is too long to edit in the grid (10485760 bytes): it was left as it is."));
  // Tab from the cell before it ends that edit there.
  EditCellAt(1, 0);
  ASSERT_NE(Editor(), nullptr);
  Key(Qt::Key_Tab, "\t");
  EXPECT_EQ(Editor(), nullptr);
  // The 100 MB blob opens (its cell holds its short stand-in) and, left alone, stays.
  EditCellAt(2, 1);
  ASSERT_NE(Editor(), nullptr);
  Key(Qt::Key_Return, "\r");
  EXPECT_EQ(Disk("SELECT length(val) FROM v WHERE id = 1"), "40001");
  EXPECT_EQ(Disk("SELECT length(val) FROM v WHERE id = 2") + Disk("SELECT typeof(val) || length(val) FROM v WHERE id = 3"),
            "10485760blob104857600");
}

TEST_F(DetailsValuesTest, AfterAKeyEditTheRowFollowsItsNewRowid) {
  Open(R"(CREATE TABLE s (id INTEGER PRIMARY KEY, name); INSERT INTO s VALUES (1, 'Ann'), (2, 'Bob');
          CREATE TABLE k (rowid INTEGER PRIMARY KEY, name); INSERT INTO k VALUES (1, 'one'), (2, 'two');)");
  Show("s");
  EditCellAt(0, 0);
  TypeAndReturn("3");
  EditCellAt(1, 0);
  TypeAndReturn("1");
  EditCellAt(0, 1);
  TypeAndReturn("Anna");
  const std::string rows = "SELECT group_concat(id || ',' || name, ';') FROM (SELECT * FROM s ORDER BY id)";
  EXPECT_EQ(Disk(rows), "1,Bob;3,Anna");
  EXPECT_EQ(grid().RowTag(0).Int64Value(), 3);

  // Delete reaches the moved row too.
  ClickCell(grid(), 1, 1);
  page().DataActionBar().RemoveButtonPressed();
  controller->Commit();
  EXPECT_EQ(Disk(rows), "3,Anna");

  // A column named rowid that is the key itself: the page addresses rows through _rowid_.
  Show("k");
  EditCellAt(0, 0);
  TypeAndReturn("5");
  EditCellAt(0, 1);
  TypeAndReturn("five");
  EXPECT_EQ(Disk("SELECT group_concat(rowid || name, ',') FROM (SELECT rowid, name FROM k ORDER BY rowid)"), "2two,5five");
}

TEST_F(DetailsValuesTest, ABlobShowsAsALiteralInTheGridTheCopyAndTheExport) {
  Open(kValues);
  Show("v");
  ClickCell(grid(), 2, 0);
  grid().SetFocus();
  Clipboard::Text("before");
  EXPECT_TRUE(page().RunMenuHandler("EditCopy"));
  EXPECT_EQ(Clipboard::Text(), "3\tx'00FF10FE'");
  auto target = FolderItem::Create(folder / "data.txt");
  dialogs.ChooseFile(target);
  page().ProcessCommand("ExportData");
  const std::string exported = TempFolder::Read(target->NativePath());
  EXPECT_NE(exported.find("\n3\tx'00FF10FE'\n"), std::string::npos);
  EXPECT_NE(exported.find(std::string("\n2\tab\xff\xfe" "cd\n")), std::string::npos);  // a text as it is
}

TEST_F(DetailsValuesTest, ATableAsWideAsTheEngineAllowsShowsItsRows) {
  std::string columns;
  for (int i = 1; i <= 2000; ++i) columns += (i > 1 ? ", c" : "c") + std::to_string(i);
  Open("CREATE TABLE wide (" + columns + "); INSERT INTO wide (c1, c2, c2000) VALUES (1, 'two', 'last'), (2, NULL, 'end');");
  Show("wide");
  ASSERT_EQ(grid().ListCount(), 2);
  EXPECT_TRUE(StatusShows("2 rows"));
  ASSERT_EQ(grid().ColumnCount(), 62);
  EXPECT_EQ(grid().Heading(61), "c62");
  EXPECT_EQ(grid().Cell(0, 1), "two");
  EXPECT_EQ(grid().Cell(1, 1), "NULL");

  EditCellAt(1, 1);
  TypeAndReturn("b");
  EXPECT_EQ(Disk("SELECT c2 FROM wide WHERE c1 = 2"), "b");

  // The filter reaches a column the grid does not show.
  page().FilterCheck().Value(true);
  page().ColumnMenu().ListIndex(1999);
  page().FilterValueField().Text("las");
  page().LoadDataButton().Push();
  ASSERT_EQ(grid().ListCount(), 1);
  EXPECT_EQ(grid().Cell(0, 0), "1");
}

// The editor holds a text byte for byte: a leading byte-order mark (one or two) is part of it.
TEST_F(DetailsValuesTest, ATextStartingWithAByteOrderMarkKeepsItThroughAnEdit) {
  Open(R"(CREATE TABLE v (id INTEGER PRIMARY KEY, val);
          INSERT INTO v VALUES (1, CAST(x'EFBBBF626F6D' AS TEXT)), (2, CAST(x'EFBBBFEFBBBF78' AS TEXT));)");
  Show("v");
  for (int row : {0, 1}) {
    EditCellAt(row, 1);
    EXPECT_NE(Editor(), nullptr) << row;
    if (!Editor()) continue;
    Key(Qt::Key_End);
    TypeKeys("z");
    Key(Qt::Key_Return, "\r");
  }
  EXPECT_EQ(Disk("SELECT group_concat(hex(val), ',') FROM (SELECT val FROM v ORDER BY id)"),
            "EFBBBF626F6D7A,EFBBBFEFBBBF787A");
}

// Where the engine would keep the typed text as text (no declared type, a STRICT table's ANY), a
// number typed as its own text is written as that number: it is found by "= 6" and checked as a
// number. A column that converts text itself gets the text.
TEST_F(DetailsValuesTest, ATypedNumberIsWrittenAsANumberWhereNothingElseWouldMakeItOne) {
  Open(R"(CREATE TABLE n (id INTEGER PRIMARY KEY, free, checked CHECK (checked > 0), word TEXT, whole INTEGER);
          INSERT INTO n VALUES (1, 5, 5, 'five', 5), (2, 'abc', 1, 'x', 7);
          CREATE TABLE s (id INTEGER PRIMARY KEY, a ANY) STRICT; INSERT INTO s VALUES (1, 5);)");
  struct Case {
    const char* table;
    int row, column;
    const char* typed;
    const char* stored;  // typeof and quote of the value in the file
    const char* shown;
  } cases[] = {
      {"n", 0, 1, "6", "integer:6", "6"},
      {"n", 0, 1, "2.5", "real:2.5", "2.5"},
      {"n", 0, 1, "-1e3", "text:'-1e3'", "-1e3"},  // a number, but not as its own text reads
      {"n", 0, 1, "0x10", "text:'0x10'", "0x10"},
      {"n", 0, 1, "6 ", "text:'6 '", "6 "},
      {"n", 0, 1, "six", "text:'six'", "six"},
      {"n", 1, 1, "12", "integer:12", "12"},  // held a text, but nothing converts it
      {"n", 0, 3, "7", "text:'7'", "7"},
      {"n", 0, 4, "06", "integer:6", "6"},  // the column converts it; the line shows what it holds
      {"s", 0, 1, "6", "integer:6", "6"},
      {"s", 0, 1, "1e3", "text:'1e3'", "1e3"},
      {"s", 0, 1, "-2.5", "real:-2.5", "-2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.typed);
    if (!page().Table() || page().Table()->Name != c.table) Show(c.table);
    EditCellAt(c.row, c.column);
    TypeAndReturn(c.typed);
    const std::string column = grid().Heading(c.column);
    EXPECT_EQ(Disk("SELECT typeof(" + column + ") || ':' || quote(" + column + ") FROM " + c.table +
                   " WHERE id = " + std::to_string(c.row + 1)),
              c.stored);
    EXPECT_EQ(grid().Cell(c.row, c.column), c.shown);
  }
  Show("n");
  EditCellAt(0, 1);
  TypeAndReturn("6");
  EXPECT_EQ(Disk("SELECT id FROM n WHERE free = 6"), "1");

  // The check sees the number.
  EditCellAt(0, 2);
  TypeAndReturn("-1");
  EXPECT_TRUE(StatusShows("19: CHECK constraint failed: checked > 0"));
  EXPECT_EQ(Disk("SELECT typeof(checked) || ':' || checked FROM n WHERE id = 1"), "integer:5");
  EXPECT_EQ(grid().Cell(0, 2), "5");

  // A new row's typed number goes in as one too.
  page().DataActionBar().AddButtonPressed();
  TypeAndTab("");
  TypeAndTab("8");
  TypeAndReturn("3");
  EXPECT_EQ(Disk("SELECT typeof(free) || ':' || free || ',' || typeof(checked) FROM n WHERE id = 3"),
            "integer:8,integer");
}

// Typed into a column that converts nothing, a text is a number only when it is that number's own
// text, the text the grid shows for it: leading zeros, a hexadecimal literal and more digits than a
// real holds stay exactly what was typed, in an edit of a number or of a text and in a new row.
TEST_F(DetailsValuesTest, WhatIsTypedIsStoredAsTypedUnlessItIsANumbersOwnText) {
  Open(R"(CREATE TABLE n (id INTEGER PRIMARY KEY, free, whole INTEGER);
          INSERT INTO n VALUES (1, 5, 5), (2, 'abc', 7);
          CREATE TABLE s (id INTEGER PRIMARY KEY, a ANY) STRICT; INSERT INTO s VALUES (1, 5);)");
  struct Case {
    const char* table;
    int row, column;
    const char* typed;
    const char* stored;  // typeof and quote of the value in the file
  } cases[] = {
      {"n", 0, 1, "007", "text:'007'"},  // the cell held a number
      {"n", 0, 1, "6", "integer:6"},
      {"n", 0, 1, "0x1F", "text:'0x1F'"},
      {"n", 0, 1, "-2.5", "real:-2.5"},
      {"n", 0, 1, "12345678901234567890", "text:'12345678901234567890'"},
      {"n", 0, 1, "0.1", "real:0.1"},
      {"n", 0, 1, "1e+20", "real:1.0e+20"},
      {"n", 0, 1, "+5", "text:'+5'"},
      {"n", 0, 1, "2.50", "text:'2.50'"},
      {"n", 1, 1, "007", "text:'007'"},  // the cell held a text
      {"n", 1, 1, "0x1F", "text:'0x1F'"},
      {"n", 1, 1, "12345678901234567890", "text:'12345678901234567890'"},
      {"n", 1, 1, "-2", "integer:-2"},
      {"s", 0, 1, "007", "text:'007'"},
      {"s", 0, 1, "0x1F", "text:'0x1F'"},
      {"s", 0, 1, "12345678901234567890", "text:'12345678901234567890'"},
      {"s", 0, 1, "6", "integer:6"},
      // A column that converts text gets the text, and the engine decides.
      {"n", 0, 2, "007", "integer:7"},
      {"n", 0, 2, "0x1F", "text:'0x1F'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.row) + " " + c.typed);
    if (!page().Table() || page().Table()->Name != c.table) Show(c.table);
    EditCellAt(c.row, c.column);
    TypeAndReturn(c.typed);
    const std::string column = grid().Heading(c.column);
    EXPECT_EQ(Disk("SELECT typeof(" + column + ") || ':' || quote(" + column + ") FROM " + c.table +
                   " WHERE id = " + std::to_string(c.row + 1)),
              c.stored);
    if (c.column == 1) {
      EXPECT_EQ(grid().Cell(c.row, c.column), c.typed);
    }
  }

  // New rows: the same rule for every typed cell.
  Show("n");
  struct NewRow {
    const char* free;
    const char* whole;
    const char* stored;
  } rows[] = {
      {"007", "0x1F", "text:'007',text:'0x1F'"},
      {"12345678901234567890", "6", "text:'12345678901234567890',integer:6"},
      {"0.1", "007", "real:0.1,integer:7"},
  };
  int id = 2;
  for (const NewRow& r : rows) {
    SCOPED_TRACE(r.free);
    page().DataActionBar().AddButtonPressed();
    TypeAndTab("");
    TypeAndTab(r.free);
    TypeAndReturn(r.whole);
    ++id;
    EXPECT_EQ(Disk("SELECT typeof(free) || ':' || quote(free) || ',' || typeof(whole) || ':' || quote(whole) FROM n "
                   "WHERE id = " + std::to_string(id)),
              r.stored);
  }
}

// Every declared type: a typed text reaches the file as the engine itself stores that text bound as
// text in such a column (its affinity; a STRICT table's own refusal, which the status line tells),
// in an edit of a stored cell and in a new row. Only a column without a declared type and a STRICT
// table's ANY convert nothing: they hold the number whose own text was typed (the text the grid
// shows for it), and any other text exactly as typed, as written out here by hand.
TEST_F(DetailsValuesTest, ATypedTextIsStoredAsTheEngineStoresThatTextInEveryDeclaredType) {
  const std::string schema =
      "CREATE TABLE plain (id INTEGER PRIMARY KEY, t_none, t_int INT, t_integer INTEGER, t_numeric NUMERIC, "
      "t_real REAL, t_float FLOAT, t_text TEXT, t_varchar VARCHAR(10), t_blob BLOB, t_boolean BOOLEAN, "
      "t_datetime DATETIME, t_string STRING, t_any ANY);"
      "CREATE TABLE strict (id INTEGER PRIMARY KEY, s_any ANY, s_int INT, s_integer INTEGER, s_real REAL, "
      "s_text TEXT, s_blob BLOB) STRICT;";
  // Each text, and what a column that converts nothing holds of it.
  const std::vector<std::pair<std::string, std::string>> typed = {
      {"6", "integer:6"},
      {"0.1", "real:0.1"},
      {"-2.5", "real:-2.5"},
      {"1e+16", "real:1.0e+16"},
      {"9223372036854775807", "integer:9223372036854775807"},
      {"-9223372036854775808", "integer:-9223372036854775808"},
      {"9223372036854775808", "text:'9223372036854775808'"},  // beyond an integer; a real would round it
      {"007", "text:'007'"},
      {"0x1F", "text:'0x1F'"},
      {"+5", "text:'+5'"},
      {"2.50", "text:'2.50'"},
      {"1e3", "text:'1e3'"},
      {"12345678901234567890", "text:'12345678901234567890'"},
      {"3.0", "text:'3.0'"},  // the grid shows the real 3 as "3"
      {"-0", "text:'-0'"},
      {"six", "text:'six'"},
      {" 6", "text:' 6'"},
  };
  std::vector<std::string> texts;
  for (const auto& [text, held] : typed) texts.push_back(text);
  std::string rows;
  for (size_t i = 1; i <= texts.size(); ++i)
    rows += "INSERT INTO plain (id) VALUES (" + std::to_string(i) + "); INSERT INTO strict (id) VALUES (" +
            std::to_string(i) + ");";
  Open(schema + rows);
  // The engine on a file of its own, given the text as a statement's bound parameter.
  auto engine = Outside(MakeDatabase("engine.sqlite", schema));
  const auto takesNumber = [](const std::string& column) { return column == "t_none" || column == "s_any"; };
  const auto engineStores = [&](const std::string& table, const std::string& column, const std::string& text) {
    if (takesNumber(column))
      for (const auto& [t, held] : typed)
        if (t == text) return held;
    DatabaseRecord record;
    record.ColumnValue(column, Variant(text));
    engine->InsertRecord(table, record);
    if (engine->Error()) return std::string("refused");
    return Scalar(engine, "SELECT typeof(" + column + ") || ':' || quote(" + column + ") FROM " + table +
                              " WHERE id = " + std::to_string(engine->LastRowID()));
  };
  // The value in the file, read through a second connection; "refused" when there is no such row.
  const auto stored = [&](const std::string& table, const std::string& column, int64_t id) {
    const std::string value = Disk("SELECT typeof(" + column + ") || ':' || quote(" + column + ") FROM " + table +
                                   " WHERE id = " + std::to_string(id));
    return value == "<none>" ? std::string("refused") : value;
  };
  // Every column in view, for the double clicks.
  window->Width(1600);
  const std::map<std::string, std::string> strictTypes = {
      {"s_int", "INT"}, {"s_integer", "INTEGER"}, {"s_real", "REAL"}, {"s_text", "TEXT"}, {"s_blob", "BLOB"}};

  for (const char* table : {"plain", "strict"}) {
    Show(table);
    const int columns = grid().ColumnCount();
    // An edit of a stored cell: row k (all NULL but its id) takes text k in every column.
    for (size_t k = 0; k < texts.size(); ++k)
      for (int column = 1; column < columns; ++column) {
        const std::string name = grid().Heading(column);
        SCOPED_TRACE(name + " edited to \"" + texts[k] + "\"");
        EditCellAt(int(k), column);
        TypeAndReturn(texts[k]);
        const std::string expected = engineStores(table, name, texts[k]);
        EXPECT_EQ(stored(table, name, int64_t(k) + 1), expected == "refused" ? "null:NULL" : expected);
        if (expected == "refused") {
          // A STRICT column's refusal is told, and the cell shows what the file holds.
          const std::string told = window->MainStatus.ShownText();
          const std::string where = " value in " + strictTypes.at(name) + " column strict." + name;
          EXPECT_EQ(told.rfind("19: cannot store ", 0), 0u) << told;
          EXPECT_TRUE(told.size() > where.size() && told.compare(told.size() - where.size(), where.size(), where) == 0)
              << told;
          EXPECT_EQ(grid().Cell(int(k), column), "NULL");
        }
      }
    // A new row with the text in one column, the others left to the engine.
    int64_t id = int64_t(texts.size());
    for (const std::string& text : texts)
      for (int column = 1; column < columns; ++column) {
        const std::string name = grid().Heading(column);
        SCOPED_TRACE(name + " typed as \"" + text + "\" in a new row");
        page().DataActionBar().AddButtonPressed();
        for (int before = 0; before < column; ++before) TypeAndTab("");
        TypeAndReturn(text);
        const std::string expected = engineStores(table, name, text);
        EXPECT_EQ(stored(table, name, id + 1), expected);
        if (expected == "refused") {
          // The refused row is taken out again, unwritten.
          const std::string told = dialogs.Messages().empty() ? "" : dialogs.Messages().back();
          EXPECT_EQ(told, "The row typed in " + std::string(table) + " was not written.");
          const std::string why = dialogs.Shown().empty() ? "" : dialogs.Shown().back().explanation;
          EXPECT_EQ(why.rfind(std::string(table) + " DB Error: 19: cannot store", 0), 0u) << why;
          grid().ListIndex(grid().LastIndex());
          page().DataActionBar().RemoveButtonPressed();
        } else {
          ++id;
        }
      }
  }
  // The stored cell and the new row that took "6" as text are found by it.
  EXPECT_EQ(Disk("SELECT count(*) FROM plain WHERE t_blob = '6'"), "2");
}

}  // namespace
