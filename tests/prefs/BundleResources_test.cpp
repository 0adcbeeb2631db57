/*
 * Checks the texts the program reads from its bundle. The schema script must run piece by piece on
 * a fresh SQLite file and give the expected columns and row-id keys. The sample script must build
 * its eleven tables statement by statement with every foreign key intact, and a text once read
 * must not change when the executable is moved. The fixture makes one Application for the suite
 * and, for each test, a new database file in a temporary folder with automatic commit off.
 */
#include "prefs/BundleResources.h"

#include "framework/Application.h"
#include "framework/DatabaseField.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Strings.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

class BundleTexts : public ::testing::Test {
protected:
  // One Application serves the whole suite, because the text lookup needs it to exist.
  static void SetUpTestSuite() { sApp = new Application(); }
  static void TearDownTestSuite() { delete sApp; }

  void SetUp() override {
    mDb.DatabaseFile(FolderItem::Create((mFolder / "t.sqlite").string()));
    ASSERT_TRUE(mDb.CreateDatabaseFile());
    mDb.AutoCommit(false);  // as the program runs both scripts: one transaction
  }
  void TearDown() override {
    mDb.Close();
  }

  std::set<std::string> Columns(const std::string& table) {
    std::set<std::string> names;
    auto rs = mDb.SQLSelect("SELECT name FROM pragma_table_info('" + table + "')");
    for (; rs && !rs->EOF(); rs->MoveNext()) names.insert(rs->IdxField(1).StringValue());
    return names;
  }

  static inline Application* sApp = nullptr;
  TempFolder mTemp;
  fs::path mFolder = mTemp.Path();
  SQLiteDatabase mDb;
};

}  // namespace

TEST_F(BundleTexts, SchemaScriptRunsPieceByPieceAndKeysEveryTableByRowId) {
  const std::string script = VaultrySQL();
  ASSERT_FALSE(script.empty());
  // The updater runs every piece between two ";" on its own, blank ones included.
  for (const std::string& piece : Split(script, ";")) {
    // Splitting leaves the text after the last ";" as its own piece, which may be blank; each
    // piece must still run without error.
    mDb.SQLExecute(piece);
    ASSERT_FALSE(mDb.Error()) << mDb.ErrorMessage() << "\n" << piece;
  }
  EXPECT_EQ(Columns("DatabaseInfo"),
            (std::set<std::string>{"ID", "FullPath", "Name", "SaveInfo", "LastAccessedTimestamp"}));
  EXPECT_EQ(Columns("Tab"), (std::set<std::string>{"ID", "DatabaseID", "TabName", "TabType", "Selected"}));
  EXPECT_FALSE(Columns("SqlHistory").empty());

  // The store writes numbers and texts as literals and takes a new key from the last row id.
  mDb.SQLExecute("INSERT INTO Tab (DatabaseID,TabName,TabType,Selected) VALUES (7,'Database','Database','')");
  mDb.SQLExecute("INSERT INTO Tab (DatabaseID,TabName,TabType,Selected) VALUES (7,'SQL Editor 1','SQLEditor',1)");
  // Two inserts into the new table give row ids 1 and 2, and the second row's ID is checked to be
  // 2.
  EXPECT_EQ(mDb.LastRowID(), 2);
  auto rs = mDb.SQLSelect("SELECT ID, Selected FROM Tab WHERE DatabaseID=7 ORDER BY ID");
  ASSERT_TRUE(rs);
  // The empty text stored in Selected reads back as false, and 1 reads back as true.
  EXPECT_FALSE(rs->IdxField(2).BooleanValue());
  rs->MoveNext();
  EXPECT_EQ(rs->IdxField(1).IntegerValue(), 2);
  EXPECT_TRUE(rs->IdxField(2).BooleanValue());

  mDb.SQLExecute("INSERT INTO DatabaseInfo (FullPath,LastAccessedTimestamp) VALUES ('/a','2024-01-09 10:00:00')");
  mDb.SQLExecute("INSERT INTO DatabaseInfo (FullPath,LastAccessedTimestamp) VALUES ('/b','2024-01-10 09:00:00')");
  // Timestamps written in this fixed-width text form sort by time, so "/b", the later one, comes
  // first.
  auto newest = mDb.SQLSelect("SELECT FullPath FROM DatabaseInfo ORDER BY LastAccessedTimestamp DESC");
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->IdxField(1).StringValue(), "/b");
}

TEST_F(BundleTexts, SampleScriptBuildsTheElevenTablesStatementByStatement) {
  const std::string script = ChinookSampleSQL();
  ASSERT_FALSE(script.empty());
  // With no carriage returns, ";" followed by a newline marks every statement end.
  EXPECT_EQ(script.find('\r'), std::string::npos);
  int statements = 0;
  size_t start = 0;
  while (start < script.size()) {
    size_t end = script.find(";\n", start);
    if (end == std::string::npos) end = script.size();
    const std::string piece = Trim(script.substr(start, end - start));
    // Skips the ";" and the newline. After the last piece, start reaches or passes the size and
    // the loop ends.
    start = end + 2;
    if (piece.empty()) continue;
    // A piece must hold exactly one statement, so any further ";" inside it fails here.
    ASSERT_EQ(piece.find(';'), std::string::npos) << piece.substr(0, 80);
    mDb.SQLExecute(piece);
    ASSERT_FALSE(mDb.Error()) << mDb.ErrorMessage() << "\n" << piece.substr(0, 200);
    ++statements;
  }
  // Commits the single transaction opened when automatic commit was turned off.
  mDb.Commit();
  EXPECT_GT(statements, 5000);
  auto tables = mDb.SQLSelect("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
  std::set<std::string> names;
  for (; tables && !tables->EOF(); tables->MoveNext()) names.insert(tables->IdxField(1).StringValue());
  EXPECT_EQ(names, (std::set<std::string>{"Album", "Artist", "Customer", "Employee", "Genre", "Invoice", "InvoiceLine",
                                          "MediaType", "Playlist", "PlaylistTrack", "Track"}));
  for (const char* table : {"Album", "Artist", "Customer", "Employee", "Genre", "Invoice", "InvoiceLine",
                            "MediaType", "Playlist", "PlaylistTrack", "Track"}) {
    // The square brackets quote the table name for SQLite.
    auto count = mDb.SQLSelect(std::string("SELECT COUNT(*) FROM [") + table + "]");
    EXPECT_TRUE(count) << table;
    if (!count) continue;
    EXPECT_GT(count->IdxField(1).IntegerValue(), 4) << table;
  }
  // Every foreign key leads to a row, and every foreign key has its index.
  auto orphans = mDb.SQLSelect("SELECT COUNT(*) FROM pragma_foreign_key_check");
  ASSERT_TRUE(orphans);
  EXPECT_EQ(orphans->IdxField(1).IntegerValue(), 0);
  auto indexes = mDb.SQLSelect("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name LIKE 'IFK_%'");
  ASSERT_TRUE(indexes);
  // Ten indexes named with the IFK_ prefix are expected.
  EXPECT_EQ(indexes->IdxField(1).IntegerValue(), 10);
}

TEST_F(BundleTexts, ATextIsReadOnceAndKept) {
  const std::string first = VaultrySQL();
  // This executable's folder holds no texts, so an equal result shows the first read was kept.
  SetExecutableFileForTesting(FolderItem::Create((mFolder / "bin" / "orvane").string()));
  EXPECT_EQ(VaultrySQL(), first);
  SetExecutableFileForTesting(nullptr);
}
