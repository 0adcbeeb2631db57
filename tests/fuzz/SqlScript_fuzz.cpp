// SQL typed by the user, run by the script runner on a database in memory (a new file on a RAM
// disk for every input) with one small table: any text runs or stops at an error, and a statement
// that a NUL cuts off never starts. The engine is bounded for the fuzzer's sake (no attached
// files, short values, a step budget per input).
#include "FuzzCheck.h"

#include "framework/DatabaseField.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

int gSteps = 0;
std::filesystem::path gFolder;

int Init(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 100000);
  sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 100000);
  sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 50);
  sqlite3_progress_handler(db, 100, [](void*) { return ++gSteps > 5000 ? 1 : 0; }, nullptr);
  return SQLITE_OK;
}

bool Mentions(std::string text, const char* word) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text.find(word) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(Init));
  std::string folder = std::filesystem::exists("/dev/shm") ? "/dev/shm/orvane-fuzz-XXXXXX" : "/tmp/orvane-fuzz-XXXXXX";
  if (!mkdtemp(folder.data())) std::abort();
  gFolder = folder;
  std::atexit([] { std::filesystem::remove_all(gFolder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool select = data[0] & 1;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // VACUUM INTO writes a file wherever the text says.
  if (Mentions(text, "vacuum")) return 0;

  gSteps = 0;
  for (const auto& entry : std::filesystem::directory_iterator(gFolder)) std::filesystem::remove(entry.path());
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create((gFolder / "t.sqlite").string()));
  Require(db->CreateDatabaseFile(), "the database opens: " + db->ErrorMessage());
  db->SQLExecuteScript("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;"
                       "CREATE TABLE t(x INTEGER PRIMARY KEY, y TEXT); INSERT INTO t VALUES (1, 'a'), (2, 'b');");
  Require(!db->Error(), "the table is made: " + db->ErrorMessage());

  const bool cut = text.find('\0') != std::string::npos;
  db->ObserveStatements([&](const std::string& sql) {
    if (cut && sql != "BEGIN" && sql != "COMMIT" && sql != "ROLLBACK")
      Require(sqlite3_complete(sql.c_str()), "a statement that a NUL cuts off never starts: " + sql);
  });
  if (select) {
    if (auto rs = db->SQLSelectScript(text)) {
      for (int rows = 0; !rs->EOF() && rows < 100; ++rows, rs->MoveNext())
        for (int i = 1; i <= rs->FieldCount(); ++i) rs->IdxField(i).StringValue();
    }
  } else {
    db->SQLExecuteScript(text);
  }
  if (cut) Require(db->Error(), "a NUL is reported");
  db->ObserveStatements(nullptr);
  db->Close();
  return 0;
}
