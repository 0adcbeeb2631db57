/*
 * Tests the registry of declared file types. A FileType joins the registry on its first ToString
 * and is not added twice. Find and DialogFilterFor look names up ignoring case. Changing a
 * property or releasing the last owner withdraws the declaration.
 */
#include "framework/FileType.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds an undeclared type; Extensions takes ';'-separated entries, with or without a leading
// dot.
std::shared_ptr<FileType> MakeType(const std::string& name, const std::string& extensions) {
  auto type = std::make_shared<FileType>();
  type->Name(name);
  type->Extensions(extensions);
  return type;
}

}  // namespace

TEST(FileType, IsDeclaredOnItsFirstConversionToTextAndFoundIgnoringCase) {
  auto sql = MakeType("sql", ".sql");
  EXPECT_FALSE(sql->IsDeclared());
  EXPECT_EQ(FileType::Find("sql"), nullptr);
  EXPECT_EQ(sql->ToString(), "sql");
  // A second ToString leaves the registry holding exactly one type.
  EXPECT_EQ(sql->ToString(), "sql");
  EXPECT_EQ(FileType::DeclaredTypes().size(), 1u);
  EXPECT_EQ(FileType::Find("SQL"), sql.get());
  EXPECT_EQ(FileType::DialogFilterFor("SQL"), "sql (*.sql)");
}

TEST(FileType, ChangingAPropertyOrReleasingWithdrawsTheDeclaration) {
  auto db = MakeType("db", ".db");
  db->ToString();
  // Setting MacCreator withdraws the declaration until the next ToString declares the type again.
  db->MacCreator("Orvn");
  EXPECT_FALSE(db->IsDeclared());
  EXPECT_EQ(FileType::Find("db"), nullptr);
  db->ToString();
  EXPECT_EQ(FileType::Find("DB"), db.get());
  // Releasing the last shared_ptr also withdraws the type, leaving the registry empty.
  db.reset();
  EXPECT_TRUE(FileType::DeclaredTypes().empty());
}

TEST(FileType, DialogFilterListsEveryExtensionAndSkipsUnknownNames) {
  auto a = MakeType("sqlite", ".sqlite;.sqlite3");
  auto b = MakeType("text", "txt");
  a->ToString();
  b->ToString();
  EXPECT_EQ(a->DialogFilter(), "sqlite (*.sqlite *.sqlite3)");
  // Names are split on ';' and unknown ones skipped; the filters found are joined with ";;" in the
  // order the names were asked for.
  EXPECT_EQ(FileType::DialogFilterFor("Text;nothing;SQLite"), "text (*.txt);;sqlite (*.sqlite *.sqlite3)");
  EXPECT_EQ(FileType::DialogFilterFor("nothing"), "");
}
