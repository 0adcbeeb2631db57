// The one report of a statement's outcome on a status line, on a real file: the engine's code and
// message after an error, "Command completed successfully" otherwise, and nothing shown (the same
// answer given) without a line.
#include "screens/DatabaseErrorDisplay.h"

#include "controls/StatusLine.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class RecordedLine : public StatusLine {
public:
  void Text(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

}  // namespace

TEST(ShowDatabaseError, ShowsTheLastStatementsOutcomeAndAnswersWhetherItFailed) {
  TempFolder folder;
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(folder / "shop.sqlite"));
  ASSERT_TRUE(db->CreateDatabaseFile());
  RecordedLine line;
  struct Case {
    const char* sql;
    bool failed;
    const char* shown;
  } cases[] = {
      {"SELECT * FROM x", true, "1: no such table: x"},
      {"CREATE TABLE x (a CHECK (a > 0))", false, "Command completed successfully"},
      {"CREATE TABLE x (a)", true, "1: table x already exists"},
      {"INSERT INTO x VALUES (0)", true, "19: CHECK constraint failed: a > 0"},
      {"INSERT INTO x VALUES (1)", false, "Command completed successfully"},
  };
  for (const Case& c : cases) {
    db->SQLExecute(c.sql);
    EXPECT_EQ(DatabaseExtensions::ShowDatabaseError(db, &line), c.failed) << c.sql;
    EXPECT_FALSE(line.shown.empty()) << c.sql;
    if (line.shown.empty()) continue;
    EXPECT_EQ(line.shown.back(), c.shown) << c.sql;
    const size_t shownBefore = line.shown.size();
    EXPECT_EQ(DatabaseExtensions::ShowDatabaseError(db, nullptr), c.failed) << c.sql << ", without a line";
    EXPECT_EQ(line.shown.size(), shownBefore);
  }
  EXPECT_THROW(DatabaseExtensions::ShowDatabaseError(nullptr, &line), NilObjectException);
}
