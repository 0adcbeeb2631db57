// A write refused because a file attached in an SQL page was replaced by another program names that
// file, as the user attached it, wherever the refusal is told: the page's line for a statement that
// stops its script (with nothing waiting, or after the script's own write), and the window's message
// when work waits. Nothing reaches either file: the main file read back through a second connection,
// the replacing file by its bytes. Real windows and commands.
#include "DetailsPageTesting.h"

#include <cstdio>

namespace {

constexpr const char* kShelf =
    "CREATE TABLE shelf (id INTEGER PRIMARY KEY, item TEXT);"
    "INSERT INTO shelf VALUES (1, 'cup'), (2, 'jar'), (3, 'pan');";
constexpr const char* kNotes = "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('kept');";
constexpr const char* kMoved = " (attached as o) was renamed, moved, replaced or deleted since it was opened";

class AttachedFileRefusedTest : public DetailsPageTest {};

}  // namespace

TEST_F(AttachedFileRefusedTest, ARefusedWriteNamesTheAttachedFile) {
  const struct {
    const char* name;
    bool autoCommit;
    const char* before;  // run first, its work waiting ("" for none)
    const char* script;
    const char* told;  // the line, after the file's name and kMoved
    bool message;      // the window tells it in a message too
  } cases[] = {
      {"a write to it alone", true, "", "INSERT INTO o.notes VALUES ('more')",
       ": nothing was written to it, in the statement at line 1", false},
      {"a write to it after one to the main file", true, "",
       "INSERT INTO shelf VALUES (4, 'lid');\nINSERT INTO o.notes VALUES ('more')",
       ": nothing was written to it, in the statement at line 2; the statement before it was undone", false},
      {"a write to it with work waiting", false, "INSERT INTO shelf VALUES (4, 'lid')",
       "INSERT INTO o.notes VALUES ('more')", ".", true},
  };
  for (const auto& c : cases) {
    MainWindow& w = OpenOwnFile(kShelf, c.autoCommit);
    const std::string n = std::to_string(mFiles);
    const std::string other = MakeFile("other-" + n + ".db", kNotes);
    const std::string fresh = MakeFile("fresh-" + n + ".db", kNotes);
    RunInSqlPage(w, "ATTACH '" + other + "' AS o");
    if (*c.before) RunInSqlPage(w, c.before);
    EXPECT_FALSE(w.SqliteDB()->Error()) << c.name << ": " << w.SqliteDB()->ErrorMessage();
    const std::string freshBytes = TempFolder::Read(fresh);
    EXPECT_EQ(std::rename(fresh.c_str(), other.c_str()), 0) << c.name;

    DialogResponder told;
    RunInSqlPage(w, c.script);
    UiEvents::Process(200);

    const std::string named = "\"other-" + n + ".db\"" + kMoved;
    const std::string line = w.MainStatus().ShownText();
    if (c.message) {
      EXPECT_EQ(line, "Nothing was written: " + named + c.told) << c.name;
      EXPECT_EQ(told.Messages(), std::vector<std::string>{named + "."}) << c.name;
    } else {
      EXPECT_EQ(line, "8: " + named + c.told) << c.name;
      EXPECT_TRUE(told.Shown().empty()) << c.name << ": " << told.Shown()[0].message;
    }
    EXPECT_EQ(line.find("the file was renamed"), std::string::npos) << c.name << ": the file is not named";

    EXPECT_TRUE(Command("SQLRollback")) << c.name;
    CloseWindow(w);
    EXPECT_EQ(InFile("SELECT group_concat(id) FROM shelf"), "1,2,3") << c.name;
    EXPECT_EQ(TempFolder::Read(other), freshBytes) << c.name << ": the replacing file was written";
  }
}
