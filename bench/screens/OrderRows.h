// The order rows the grid benchmarks read: table t of a number, a real, a name and a note that is
// NULL on every fifth row, written straight through the engine. Benchmarks only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

inline void MakeOrderRows(const std::string& path, int rows) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE t(amount INTEGER, price REAL, name TEXT, note TEXT); BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
  for (int i = 1; i <= rows; ++i) {
    const std::string name = "customer " + std::to_string(i);
    const std::string note = "note " + std::to_string(i * 7) + " for the order";
    sqlite3_bind_int64(insert, 1, int64_t(i) * 37);
    sqlite3_bind_double(insert, 2, i * 0.25 + 0.5);
    sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
    if (i % 5 == 0)
      sqlite3_bind_null(insert, 4);
    else
      sqlite3_bind_text(insert, 4, note.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}
