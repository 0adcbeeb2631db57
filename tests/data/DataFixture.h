// Real SQLite files for the data tests: a fresh folder, a file made from a script, and a second
// connection to look at a file from outside. Tests only.
#pragma once

#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class DataFixture : public ::testing::Test {
protected:
  // Creates the file and runs the script on it, committed.
  std::shared_ptr<FolderItem> MakeDatabase(const std::string& name, const std::string& script) {
    auto file = FolderItem::Create(folder / name);
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(file);
    EXPECT_TRUE(db->CreateDatabaseFile()) << db->ErrorMessage();
    db->SQLExecuteScript(script);
    EXPECT_FALSE(db->Error()) << db->ErrorMessage();
    db->Close();
    return file;
  }

  // An independent connection to the file, automatic commit on.
  std::shared_ptr<SQLiteDatabase> Outside(const std::shared_ptr<FolderItem>& file) {
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(file);
    EXPECT_TRUE(db->Connect()) << db->ErrorMessage();
    return db;
  }

  // The first field of the first row as text; "<none>" when the query gives no row.
  static std::string Scalar(const std::shared_ptr<Database>& db, const std::string& sql) {
    auto rs = db->SQLSelect(sql);
    if (!rs || rs->EOF()) return "<none>";
    return rs->IdxField(1).StringValue();
  }

  TempFolder folder;
};
