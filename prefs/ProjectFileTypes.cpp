/*
 * Creates the eight FileType objects from one table and stores each in its global pointer; Release
 * clears them in the same table order.
 */
#include "prefs/ProjectFileTypes.h"

namespace ProjectFileTypes {

std::shared_ptr<FileType> pSql;
std::shared_ptr<FileType> pSqlitedb;
std::shared_ptr<FileType> pSqlite;
std::shared_ptr<FileType> pDb;
std::shared_ptr<FileType> pRdb;
std::shared_ptr<FileType> pRsd;
std::shared_ptr<FileType> pSdb;
std::shared_ptr<FileType> pSqlite3;

namespace {

struct TypeRow {
  std::shared_ptr<FileType>* property;
  const char* name;
  const char* macType;
  const char* macCreator;
};

// Only the sqlite row carries a Mac type and creator; every other row leaves both empty.
const TypeRow kTypes[] = {
    {&pSql, "sql", "", ""},       {&pSqlitedb, "sqlitedb", "", ""},
    {&pSqlite, "sqlite", "SQL", "Orvn"}, {&pDb, "db", "", ""},
    {&pRdb, "rdb", "", ""},       {&pRsd, "rsd", "", ""},
    {&pSdb, "sdb", "", ""},       {&pSqlite3, "sqlite3", "", ""},
};

}  // namespace

void Initialize() {
  for (const TypeRow& row : kTypes) {
    auto type = std::make_shared<FileType>();
    *row.property = type;
    // All four are set before the declaration, so each type is declared once with its final values.
    type->Name(row.name);
    // The extension is the row's name with a leading dot, so the row "db" gives ".db".
    type->Extensions(std::string(".") + row.name);
    type->MacType(row.macType);
    type->MacCreator(row.macCreator);
    type->ToString();
  }
}

void Release() {
  // Resetting each pointer drops this module's reference to its type.
  for (const TypeRow& row : kTypes) row.property->reset();
}

}  // namespace ProjectFileTypes
