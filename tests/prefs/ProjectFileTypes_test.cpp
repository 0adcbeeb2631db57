/*
 * Checks that ProjectFileTypes::Initialize declares eight file types in a fixed order, each with
 * one dot-prefixed extension and a Mac type and creator only on sqlite, and that Release empties
 * the declared list and clears pSqlite3.
 */
#include "prefs/ProjectFileTypes.h"

#include <gtest/gtest.h>

TEST(ProjectFileTypes, DeclaresTheEightTypesInOrderWithOneExtensionEach) {
  ProjectFileTypes::Initialize();
  const char* expected[] = {"sql", "sqlitedb", "sqlite", "db", "rdb", "rsd", "sdb", "sqlite3"};
  auto declared = FileType::DeclaredTypes();
  ASSERT_EQ(declared.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(declared[i]->Name(), expected[i]);
    EXPECT_EQ(declared[i]->Extensions(), std::string(".") + expected[i]);
    const bool isSqlite = declared[i]->Name() == "sqlite";
    EXPECT_EQ(declared[i]->MacType(), isSqlite ? "SQL" : "");
    EXPECT_EQ(declared[i]->MacCreator(), isSqlite ? "Orvn" : "");
  }
  // Asked with "SQL", the filter comes back for the type named sql, although only sqlite carries
  // the Mac type "SQL".
  EXPECT_EQ(FileType::DialogFilterFor("SQL"), "sql (*.sql)");

  ProjectFileTypes::Release();
  EXPECT_TRUE(FileType::DeclaredTypes().empty());
  EXPECT_EQ(ProjectFileTypes::pSqlite3, nullptr);
}
