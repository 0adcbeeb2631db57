// The "Database" page on real files: the facts and the 32 PRAGMA rows in their order, the size in
// megabytes, switches shown as On/Off and numbers as numbers, the grey header rows that a click
// does not select, and a page that has no connection yet.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/FolderItem.h"
#include "framework/Listbox.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Window.h"
#include "screens/DBProperty.h"
#include "screens/DatabaseInfoScreen.h"
#include "support/TempFolder.h"
#include "support/UiEvents.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Each test gets its own temporary folder, a shown window and a DatabaseInfoScreen page placed on
// it.
class DatabaseInfoScreenTest : public ::testing::Test {
protected:
  // The window is shown first, so that the list box is on screen for CellBounds, the snapshot and
  // the simulated clicks.
  void SetUp() override { window.Show(); }

  // A database file made with the script, connected as a window connects (automatic commit off).
  std::shared_ptr<SQLiteDatabase> Connect(const std::string& name, const std::string& script = "") {
    // The maker connection creates the file, runs the script and closes it before the page's own
    // connection opens the file again.
    std::string path = folder / name;
    SQLiteDatabase maker;
    maker.DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(maker.CreateDatabaseFile());
    if (!script.empty()) maker.SQLExecuteScript(script);
    // A failed script is reported with the engine's message instead of showing up later as a wrong
    // row.
    EXPECT_FALSE(maker.Error()) << maker.ErrorMessage();
    maker.Close();
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(db->Connect());
    db->AutoCommit(false);
    return db;
  }

  // Reads both cells of every row after LoadProperties, so each call shows the rows of that load
  // only.
  Rows Load(std::shared_ptr<SQLiteDatabase> db) {
    page.SqliteDB = std::move(db);
    page.LoadProperties();
    Rows rows;
    Listbox& list = page.PropertyList();
    for (int i = 0; i < list.ListCount(); ++i) rows.emplace_back(list.Cell(i, 0), list.Cell(i, 1));
    return rows;
  }

  // What a separate connection reads for the PRAGMA.
  std::string Direct(const std::string& path, const std::string& pragma) {
    // A connection of its own, so the value does not come from the page's connection or any
    // setting made on it.
    SQLiteDatabase other;
    other.DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(other.Connect());
    auto rs = other.SQLSelect("PRAGMA " + pragma);
    return rs && !rs->EOF() ? rs->IdxField(1).StringValue() : "";
  }

  std::string Value(const Rows& rows, const std::string& name) {
    for (const auto& [n, v] : rows)
      if (n == name) return v;
    // A non-fatal failure: it returns an empty string so the remaining checks still run.
    ADD_FAILURE() << "no row " << name;
    return "";
  }

  // Members are built in declaration order, so the window exists before the page that is given it.
  TempFolder folder;
  Window window{432, 390};
  DatabaseInfoScreen page{window};
};

// Mouse events and coordinates belong to the scroll area's viewport, not to the list widget
// itself.
QWidget* Viewport(Listbox& list) { return static_cast<QAbstractScrollArea*>(list.NativeWidget())->viewport(); }

}  // namespace

TEST_F(DatabaseInfoScreenTest, WithoutAConnectionOnlyTheGeneralGroupAsksForADatabase) {
  EXPECT_EQ(Load(nullptr), (Rows{{"General", ""}, {"Database Name", "<Please Add a Database>"}}));
  EXPECT_EQ(page.PropertyList().RowTag(0).As<DBProperty>()->Type, DBProperty::PropertyType::GroupHeader);
  EXPECT_EQ(page.PropertyList().RowTag(1).As<DBProperty>()->Type, DBProperty::PropertyType::GeneralProperty);
}

TEST_F(DatabaseInfoScreenTest, AFreshFileShowsItsFactsAndThe32PragmasInOrder) {
  auto db = Connect("fresh.db");
  Rows rows = Load(db);
  ASSERT_EQ(rows.size(), 37u);
  EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"General", ""}));
  EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"Database Name", "fresh.db"}));
  EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"Database Size", "0.00 MB"}));
  EXPECT_EQ(rows[3].first, "SQLite Version");
  // The version is compared with what the engine reports, not with a fixed text.
  EXPECT_EQ(rows[3].second, db->SQLSelect("SELECT sqlite_version()")->IdxField(1).StringValue());
  EXPECT_EQ(rows[4], (std::pair<std::string, std::string>{"Database Pragmas", ""}));
  std::vector<std::string> names;
  for (size_t i = 5; i < rows.size(); ++i) names.push_back(rows[i].first);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "auto_vacuum", "automatic_index", "cache_size", "case_sensitive_like", "checkpoint_fullfsync",
                       "collation_list", "default_cache_size", "empty_result_callbacks", "encoding", "foreign_keys",
                       "freelist_count", "full_column_names", "fullfsync", "ignore_check_constraints", "journal_mode",
                       "journal_size_limit", "locking_mode", "max_page_count", "page_count", "page_size",
                       "read_uncommitted", "recursive_triggers", "reverse_unordered_selects", "short_column_names",
                       "synchronous", "temp_store", "schema_version", "user_version", "vdbe_trace", "vdbe_listing",
                       "wal_autocheckpoint", "writable_schema"}));

  // Switches read On/Off (also those the engine answers with no row); everything else as read.
  for (const char* name : {"automatic_index", "short_column_names"}) EXPECT_EQ(Value(rows, name), "On") << name;
  for (const char* name : {"case_sensitive_like", "checkpoint_fullfsync", "empty_result_callbacks", "foreign_keys",
                           "full_column_names", "fullfsync", "ignore_check_constraints", "read_uncommitted",
                           "recursive_triggers", "reverse_unordered_selects", "vdbe_trace", "vdbe_listing",
                           "writable_schema"})
    EXPECT_EQ(Value(rows, name), "Off") << name;
  const Rows numbers{{"auto_vacuum", "0"},   {"encoding", "UTF-8"},         {"freelist_count", "0"},
                     {"journal_mode", "delete"}, {"journal_size_limit", "-1"}, {"locking_mode", "normal"},
                     {"page_size", "4096"},  {"schema_version", "0"},       {"user_version", "0"},
                     {"temp_store", "0"},    {"wal_autocheckpoint", "1000"}};
  for (const auto& [name, value] : numbers) EXPECT_EQ(Value(rows, name), value) << name;
  // These values depend on the engine's build defaults, so they are checked against a separate
  // connection.
  for (const char* name : {"cache_size", "default_cache_size", "max_page_count", "page_count", "synchronous"})
    EXPECT_EQ(Value(rows, name), Direct(folder / "fresh.db", name)) << name;
  // The collations by name, not the sequence number of the first.
  std::string collations = Value(rows, "collation_list");
  for (const char* name : {"BINARY", "NOCASE", "RTRIM"}) EXPECT_NE(collations.find(name), std::string::npos) << name;

  // Reading them left the connection outside any transaction.
  EXPECT_FALSE(db->InTransaction());
}

TEST_F(DatabaseInfoScreenTest, SizesCountsAndVersionsShowTheirNumbersNotOnOrOff) {
  auto db = Connect("big.db",
                    "PRAGMA user_version = 1; PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = 1;"
                    "CREATE TABLE t (x); INSERT INTO t VALUES (zeroblob(20000)); DROP TABLE t;");
  db->Close();
  // Zeros after the last page: the engine goes by the page count in the header.
  std::filesystem::resize_file(folder / "big.db", 1572864);
  ASSERT_TRUE(db->Connect());
  // foreign_keys belongs to a connection, so the ON set by the script's connection is gone after
  // the reconnect and must be set again here.
  db->SQLExecute("PRAGMA foreign_keys = ON");
  Rows rows = Load(db);
  EXPECT_EQ(Value(rows, "Database Name"), "big.db");
  EXPECT_EQ(Value(rows, "Database Size"), "1.50 MB");
  EXPECT_EQ(Value(rows, "user_version"), "1");
  EXPECT_EQ(Value(rows, "foreign_keys"), "On");
  std::string freelist = Value(rows, "freelist_count");
  // The dropped table's 20000-byte blob leaves freed pages behind, because auto_vacuum is 0.
  EXPECT_GT(std::stoi(freelist), 1) << freelist;
  EXPECT_EQ(freelist, Direct(folder / "big.db", "freelist_count"));
  EXPECT_EQ(Value(rows, "schema_version"), Direct(folder / "big.db", "schema_version"));

  // Loading again replaces the rows.
  EXPECT_EQ(Load(db).size(), 37u);
}

TEST_F(DatabaseInfoScreenTest, AFileThatDidNotOpenShowsItsNameAndSizeAndNoValues) {
  std::string path = folder / "notes.txt";
  // 2048 bytes is about 0.002 MB, which rounds to "0.00 MB".
  TempFolder::Write(path, std::string(2048, 'x'));
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(path));
  ASSERT_FALSE(db->Connect());
  Rows rows = Load(db);
  ASSERT_EQ(rows.size(), 37u);
  EXPECT_EQ(Value(rows, "Database Name"), "notes.txt");
  EXPECT_EQ(Value(rows, "Database Size"), "0.00 MB");
  EXPECT_EQ(Value(rows, "SQLite Version"), "<Unknown>");
  EXPECT_EQ(Value(rows, "foreign_keys"), "Off");
  EXPECT_EQ(Value(rows, "page_size"), "");
}

TEST_F(DatabaseInfoScreenTest, HeaderRowsAreGreyAcrossBothCellsAndAClickDoesNotSelectThem) {
  Load(Connect("paint.db"));
  Listbox& list = page.PropertyList();
  QImage image = UiEvents::Snapshot(list);
  auto pixel = [&](int row, int column) {
    int x, y, w, h;
    list.CellBounds(row, column, x, y, w, h);
    // Samples near the cell's right edge at mid height, away from the left-aligned text, with the
    // alpha byte masked off.
    return image.pixel(x + w - 4, y + h / 2) & 0xFFFFFF;
  };
  for (int column : {0, 1}) {
    EXPECT_EQ(pixel(0, column), 0x999999u) << column;  // "General"
    EXPECT_EQ(pixel(4, column), 0x999999u) << column;  // "Database Pragmas"
    EXPECT_NE(pixel(1, column), 0x999999u) << column;
  }

  auto click = [&](int row) {
    int x, y, w, h;
    list.CellBounds(row, 1, x, y, w, h);
    // CellBounds is relative to the list, so the viewport's offset inside it is subtracted before
    // clicking.
    QPoint p = QPoint(x + 5, y + 5) - Viewport(list)->geometry().topLeft();
    UiEvents::Click(Viewport(list), p.x(), p.y());
  };
  click(2);
  EXPECT_EQ(list.ListIndex(), 2);
  click(4);
  // Clicking the header rows 4 and 0 leaves the earlier selection of row 2 unchanged.
  EXPECT_EQ(list.ListIndex(), 2);
  click(0);
  EXPECT_EQ(list.ListIndex(), 2);
}
