// A table made or altered with the table designer, through the database window's commands, with the
// preference "AutoCommit" on: it waits in the window's open transaction as a drop does, until
// Commit, or the next successful run of SQL whose commit writes it, or Rollback, which discards it.
// What the file holds is read by another program, a process of its own.
#include "DetailsPageTesting.h"

#include "support/OtherProgram.h"
#include "windows/TableDesignerWindow.h"

namespace {

using Texts = std::vector<std::string>;

constexpr const char* kShelf =
    "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT); INSERT INTO shelf VALUES (1, 'cup');";
// The tables and their columns as the file holds them, before and once the designer's work is written.
constexpr const char* kBefore = "shelf|id item";
constexpr const char* kWritten = "fresh|x,shelf|id item note";

class DesignedTableWaitsTest : public DetailsPageTest {
protected:
  // Each table of the file with its columns, as another program reads them.
  std::string Seen() {
    return OtherProgram::Once(mPath,
                              "SELECT m.name, group_concat(c.name, ' ') FROM sqlite_master AS m, "
                              "pragma_table_info(m.name) AS c WHERE m.type = 'table' GROUP BY m.name ORDER BY m.name");
  }
};

}  // namespace

TEST_F(DesignedTableWaitsTest, WithAutoCommitOnADesignedTableWaitsLikeADrop) {
  enum class End { Commit, RunOfSQL, Rollback };
  const struct {
    const char* name;
    End end;
    const char* after;  // what the file holds once the window's transaction ended
    Texts tables;       // the window's tables then
  } cases[] = {
      {"Commit", End::Commit, kWritten, {"fresh", "shelf"}},
      {"a run of SQL", End::RunOfSQL, kWritten, {"fresh", "shelf"}},
      {"Rollback", End::Rollback, kBefore, {"shelf"}},
  };
  for (const auto& c : cases) {
    MainWindow& w = OpenOwnFile(kShelf, true);
    EXPECT_EQ(Seen(), kBefore) << c.name;

    DialogResponder told;
    WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
      Type(s.TableNameField, "fresh");
      Type(s.ColumnNameField, "x");
      Return(s.ColumnNameField);
      UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
    });
    EXPECT_TRUE(Command("TablesAddTable"));
    EXPECT_EQ(Items(w, 0), (Texts{"fresh", "shelf"})) << c.name;
    EXPECT_EQ(Seen(), kBefore) << c.name << ": the new table was written at once";

    Click(w, "shelf");
    WhenShown<TableDesignerWindow>([&](TableDesignerWindow& s) {
      Type(s.ColumnNameField, "note");
      Return(s.ColumnNameField);
      UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
    });
    EXPECT_TRUE(Command("TablesAlterTable"));
    EXPECT_EQ(Seen(), kBefore) << c.name << ": the added column was written at once";
    EXPECT_TRUE(w.SqliteDB()->InTransaction()) << c.name;
    EXPECT_TRUE(told.Shown().empty()) << c.name << ": " << told.Shown()[0].message;

    switch (c.end) {
      case End::Commit: EXPECT_TRUE(Command("SQLCommit")); break;
      case End::RunOfSQL: RunInSqlPage(w, "SELECT count(*) FROM shelf"); break;
      case End::Rollback: EXPECT_TRUE(Command("SQLRollback")); break;
    }
    EXPECT_FALSE(w.SqliteDB()->InTransaction()) << c.name;
    EXPECT_EQ(Seen(), c.after) << c.name;
    EXPECT_EQ(Items(w, 0), c.tables) << c.name;
    CloseWindow(w);
    EXPECT_EQ(Seen(), c.after) << c.name << ": after the window closed";
  }
}
