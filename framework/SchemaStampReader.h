// SchemaStampReader: reads the values a statement may change without changing a row (the schema
// version, user version and application id of every schema of a connection: main, temp and each
// attached file) through statements it prepares once and keeps. Only SQLiteDatabase uses it, and
// it must Forget them before the connection closes: a statement kept would hold the file open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SchemaStampReader {
public:
  SchemaStampReader() = default;
  ~SchemaStampReader() { Forget(); }
  SchemaStampReader(const SchemaStampReader&) = delete;
  SchemaStampReader& operator=(const SchemaStampReader&) = delete;

  // The values now, three for each schema in the connection's order; a value that could not be read
  // (a file another program locks, say) is one no header holds. Leaves the error state alone.
  std::vector<int64_t> Read(sqlite3* handle);
  // Finalizes the statements kept.
  void Forget();

private:
  bool PreparedFor(sqlite3* handle) const;

  sqlite3* mHandle = nullptr;
  std::vector<std::string> mSchemas;   // the schemas the reads were prepared for, in order
  std::vector<sqlite3_stmt*> mReads;  // three for each of them; null where the engine refused one
};
