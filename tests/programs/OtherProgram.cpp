// orvane_other_program: another program working on a database file, for the tests: the engine alone,
// in a process of its own (a process forked from a test shares the test's record of the locks it
// holds, so only a program started afresh locks as another program does).
//   orvane_other_program <path> [readonly]
// Opens the file, then reads statements from its standard input, one per line, and answers each on a
// line of its own: the rows ("|" between cells, "," between rows), "<error message>" on failure. At the
// end of its input it closes the file and ends; killed, it ends as a crash would.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

std::string Rows(sqlite3* db, const std::string& sql) {
  std::string rows;
  const char* p = sql.c_str();
  while (*p) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, p, -1, &stmt, &tail) != SQLITE_OK) return "<" + std::string(sqlite3_errmsg(db)) + ">";
    p = tail;
    if (!stmt) continue;
    int rc;
    rows.clear();  // the last statement's rows
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      rows += rows.empty() ? "" : ",";
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const unsigned char* text = sqlite3_column_text(stmt, i);
        rows += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
      }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return "<" + std::string(sqlite3_errmsg(db)) + ">";
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const bool readOnly = argc > 2 && std::strcmp(argv[2], "readonly") == 0;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::cout << "<cannot open: " << sqlite3_errmsg(db) << ">" << std::endl;
    return 1;
  }
  std::cout << "open" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) std::cout << Rows(db, line) << std::endl;
  return sqlite3_close(db) == SQLITE_OK ? 0 : 3;
}
