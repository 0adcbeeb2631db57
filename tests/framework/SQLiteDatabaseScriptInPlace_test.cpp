// The connection hands a script to the engine where it lies: the engine's own memory high-water mark
// over a script of several MB stays near what one of its statements needs, instead of growing with
// the rest of the script, which the engine would copy for every statement. On real files, read back
// through a second connection.
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<SQLiteDatabase> Open(const std::string& path, bool create = false) {
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(path));
  const bool ok = create ? db->CreateDatabaseFile() : db->Connect();
  EXPECT_TRUE(ok) << db->ErrorMessage();
  return db;
}

// INSERTs of about 12 KB each, one row apiece: the parse of one is small beside the whole script.
std::string Inserts(int count) {
  const std::string value(12000, 'x');
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "INSERT INTO t(v) VALUES (length('" + value + "') + " + std::to_string(i) + ");\n";
  return text;
}

// The most memory the engine held at once while the work ran, beyond what it held as it began.
int64_t EnginePeakDuring(const std::function<void()>& work) {
  sqlite3_int64 before = 0, peak = 0;
  sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &peak, 1);  // the mark starts again from now
  work();
  sqlite3_int64 now = 0;
  sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &peak, 0);
  return peak - before;
}

int64_t Rows(const std::string& path) {
  auto outside = Open(path);
  auto rs = outside->SQLSelect("SELECT count(*) FROM t");
  return rs ? rs->IdxField(1).Int64Value() : -1;
}

class ScriptInPlaceTest : public ::testing::Test {
protected:
  TempFolder folder;
};

TEST_F(ScriptInPlaceTest, ALongScriptCostsTheEngineTheMemoryOfOneStatementNotOfTheRestOfTheScript) {
  constexpr int kShort = 2, kLong = 400;  // the long one about 4.8 MB
  const std::string shortScript = Inserts(kShort), longScript = Inserts(kLong);
  struct Case {
    const char* name;
    std::function<void(SQLiteDatabase&, const std::string&)> run;
    std::string after;  // what follows the script's statements in the text, unrun
  };
  const std::vector<Case> cases = {
      {"SQLExecuteScript", [](SQLiteDatabase& db, const std::string& text) { db.SQLExecuteScript(text); }, ""},
      {"SQLSelectScript", [](SQLiteDatabase& db, const std::string& text) { db.SQLSelectScript(text); }, ""},
      // A NUL ends what runs: the engine is handed the text up to that NUL, still in place.
      {"SQLExecuteScript, a NUL after the statements",
       [](SQLiteDatabase& db, const std::string& text) { db.SQLExecuteScript(text); },
       std::string(1, '\0') + "SELECT 1;"},
  };
  // An open connection holds some of the engine's memory, if the engine counts it at all.
  auto first = Open(folder / "first.sqlite", true);
  sqlite3_int64 used = 0, mark = 0;
  sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &mark, 0);
  ASSERT_GT(used, 0) << "the engine keeps no count of its memory";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t needs = 0, held = 0;
    for (const auto& [script, peak] : {std::pair{&shortScript, &needs}, std::pair{&longScript, &held}}) {
      const std::string path = folder / (std::to_string(script->size()) + "-" + c.name + ".sqlite");
      auto db = Open(path, true);
      db->SQLExecute("PRAGMA synchronous = OFF");  // what is measured is memory; the disk only slows it
      db->SQLExecute("CREATE TABLE t(id INTEGER PRIMARY KEY, v INTEGER)");
      db->Commit();

      const std::string text = *script + c.after;
      *peak = EnginePeakDuring([&] { c.run(*db, text); });
      // A NUL is told as an error, after the statements before it ran.
      EXPECT_EQ(db->Error(), !c.after.empty()) << db->ErrorMessage();
      db->Commit();
      EXPECT_EQ(Rows(path), script == &longScript ? kLong : kShort);
    }
    // What a statement needs (the short script's peak) is a few times its 12 KB; the rest of a
    // copied script would add megabytes.
    EXPECT_LT(held, needs + 256 * 1024) << "peak over " << longScript.size() << " bytes: " << held
                                        << "; over two statements: " << needs;
    EXPECT_LT(held, int64_t(longScript.size() / 8));
  }
}

}  // namespace
