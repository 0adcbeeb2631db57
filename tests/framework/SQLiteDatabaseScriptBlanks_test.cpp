// Where a script's statements begin, as the engine reads them: a byte-order mark where a word may
// begin is a blank to it (a text pasted from a file that had one), a vertical tab only within a run
// of other blanks. A failing
// statement is placed at its own first word, and a mark after the last statement leaves that
// statement's rows the answer. On a real file, read back through a second connection.
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <random>
#include <string>

namespace {

constexpr const char* kMark = "\xEF\xBB\xBF";

class ScriptBlanksTest : public ::testing::Test {
protected:
  void SetUp() override {
    db->DatabaseFile(FolderItem::Create(path));
    ASSERT_TRUE(db->CreateDatabaseFile()) << db->ErrorMessage();
    db->SQLExecuteScript("CREATE TABLE t(id INTEGER PRIMARY KEY); INSERT INTO t VALUES (1);");
    ASSERT_FALSE(db->Error()) << db->ErrorMessage();
    db->AutoCommit(false);
  }
  void TearDown() override { db->Close(); }

  // The ids of t another connection reads.
  std::string InFile() {
    auto outside = std::make_shared<SQLiteDatabase>();
    outside->DatabaseFile(FolderItem::Create(path));
    if (!outside->Connect()) return "<not opened>";
    auto rs = outside->SQLSelect("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY id)");
    return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "<not read>";
  }

  TempFolder folder;
  std::string path = folder / "blanks.db";
  std::shared_ptr<SQLiteDatabase> db = std::make_shared<SQLiteDatabase>();
};

TEST_F(ScriptBlanksTest, AFailingStatementIsPlacedAtItsOwnFirstWord) {
  const std::string mark = kMark;
  const struct {
    const char* name;
    std::string before;   // what runs, blanks and comments after it included
    std::string failing;  // from the failing statement's first character on
  } cases[] = {
      {"a mark before a comment line", mark + "-- the same key again:\n", "INSERT INTO t VALUES (1);"},
      {"a mark before a later statement's comment", "INSERT INTO t VALUES (2);\n" + mark + "/* again */\n",
       "INSERT INTO t VALUES (2);"},
      {"marks among the blanks before it", "INSERT INTO t VALUES (2);\n " + mark + mark + "\n\t" + mark,
       "INSERT INTO t VALUES (2);"},
      {"a mark right before it", "INSERT INTO t VALUES (2);" + mark, "SELEC 1;"},
      // The engine stops at the tab itself.
      {"a vertical tab right after a statement", "INSERT INTO t VALUES (2);", "\v\nINSERT INTO t VALUES (3);"},
      {"a vertical tab among blanks", "INSERT INTO t VALUES (2);\n\v \v\n", "INSERT INTO t VALUES (2);"},
  };
  for (const auto& c : cases) {
    db->SQLExecuteScript(c.before + c.failing);
    EXPECT_TRUE(db->Error()) << c.name;
    EXPECT_EQ(db->ScriptStatementOffset(), c.before.size()) << c.name << ": " << db->ErrorMessage();
    db->Rollback();
    EXPECT_EQ(InFile(), "1") << c.name;
  }
}

TEST_F(ScriptBlanksTest, AMarkAfterTheLastStatementLeavesItsRowsTheAnswer) {
  const std::string mark = kMark;
  auto script = db->SQLSelectScript("INSERT INTO t VALUES (2);\nSELECT id FROM t ORDER BY id DESC;\n" + mark);
  ASSERT_FALSE(db->Error()) << db->ErrorMessage();
  ASSERT_TRUE(script);
  EXPECT_EQ(script->EOF() ? "<no row>" : script->IdxField(1).StringValue(), "2") << "a script";
  script.reset();
  db->Commit();
  EXPECT_EQ(InFile(), "1,2");

  // One statement, though a mark follows it.
  auto one = db->SQLSelect(mark + "SELECT count(*) FROM t;" + mark);
  EXPECT_FALSE(db->Error()) << db->ErrorMessage();
  EXPECT_EQ(one && !one->EOF() ? one->IdxField(1).StringValue() : "<no row>", "2") << "one statement";
}

// Seeded runs of blanks, marks and comments before a statement, and after the last one, each read by
// the engine alone as the judge: the failing statement is placed where the engine places its first
// word, and what follows the last statement is more statements exactly when the engine finds a word
// in it.
TEST_F(ScriptBlanksTest, BlanksAreWhatTheEngineReadsAsBlanksOnRandomRuns) {
  const std::string pieces[] = {" ", "\t", "\n", "\r", "\f", "\v", kMark, "-- c\n", "/* c */", ";"};
  sqlite3* engine = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &engine), SQLITE_OK);
  // Where the engine finds the first word of the text (-1: none, the text is blanks to it).
  const auto firstWord = [&](const std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const char* at = text.c_str();
    // A lone ";" is an empty statement to the engine: it goes on past it, as a script does.
    while (true) {
      const int rc = sqlite3_prepare_v2(engine, at, -1, &stmt, &tail);
      sqlite3_finalize(stmt);
      if (rc != SQLITE_OK) return int(at - text.c_str()) + sqlite3_error_offset(engine);
      if (stmt) return int(at - text.c_str());
      if (!tail || *tail == '\0') return -1;
      at = tail;
    }
  };
  std::mt19937 random(20261216);
  for (int round = 0; round < 400; ++round) {
    std::string blanks;
    for (int n = std::uniform_int_distribution<int>(0, 6)(random); n > 0; --n)
      blanks += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
    SCOPED_TRACE(::testing::PrintToString(blanks));

    const std::string first = "SELECT 2;";
    const std::string script = first + blanks + "SELEC 1;";
    db->SQLExecuteScript(script);
    EXPECT_TRUE(db->Error());
    const int word = firstWord(blanks + "SELEC 1;");
    EXPECT_EQ(db->ScriptStatementOffset(), first.size() + size_t(word)) << db->ErrorMessage();
    db->Rollback();

    const bool more = firstWord(blanks) >= 0;
    auto rows = db->SQLSelectScript(first + blanks);
    EXPECT_EQ(db->Error(), more) << db->ErrorMessage();
    if (!more) {
      EXPECT_EQ(rows && !rows->EOF() ? rows->IdxField(1).StringValue() : "<no row>", "2");
    }
    rows.reset();
    db->Rollback();
  }
  sqlite3_close(engine);
}

}  // namespace
