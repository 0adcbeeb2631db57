#include "screens/DatabaseInfoScreen.h"

#include "controls/ListboxExtensions.h"
#include "data/SQLiteDatabaseExtensions.h"
#include "framework/Color.h"
#include "framework/FolderItem.h"
#include "framework/Format.h"
#include "framework/Graphics.h"
#include "framework/Listbox.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "screens/DBProperty.h"

#include <algorithm>
#include <iterator>

// The rows follow this order, and the array's declared size must equal the count of names, 32.
const char* const DatabaseInfoScreen::PragmaNames[32] = {
    "auto_vacuum",        "automatic_index",  "cache_size",       "case_sensitive_like",
    "checkpoint_fullfsync", "collation_list", "default_cache_size", "empty_result_callbacks",
    "encoding",           "foreign_keys",     "freelist_count",   "full_column_names",
    "fullfsync",          "ignore_check_constraints", "journal_mode", "journal_size_limit",
    "locking_mode",       "max_page_count",   "page_count",       "page_size",
    "read_uncommitted",   "recursive_triggers", "reverse_unordered_selects", "short_column_names",
    "synchronous",        "temp_store",       "schema_version",   "user_version",
    "vdbe_trace",         "vdbe_listing",     "wal_autocheckpoint", "writable_schema"};

namespace {

// The settings that are switches: only these read as "On" and "Off". Counts, sizes and versions
// show their numbers (a user_version of 1 is 1, not "On").
bool IsSwitch(const std::string& pragma) {
  static const char* const switches[] = {
      "automatic_index",  "case_sensitive_like", "checkpoint_fullfsync", "empty_result_callbacks",
      "foreign_keys",     "full_column_names",   "fullfsync",            "ignore_check_constraints",
      "read_uncommitted", "recursive_triggers",  "reverse_unordered_selects", "short_column_names",
      "vdbe_trace",       "vdbe_listing",        "writable_schema"};
  // A linear scan with TextEquals; a name not listed keeps the value as it was read.
  return std::any_of(std::begin(switches), std::end(switches), [&](const char* s) { return TextEquals(s, pragma); });
}

constexpr Color kHeaderColor = Color::FromRGB(0x999999);

}  // namespace

// The page and its list both lock all four edges, so the list keeps filling the page as the window
// resizes.
DatabaseInfoScreen::DatabaseInfoScreen(ControlHost host) : ContainerControl(host) {
  SetBounds(0, 0, 432, 390);
  LockLeft(true);
  LockTop(true);
  LockRight(true);
  LockBottom(true);

  mPropertyList = std::make_unique<Listbox>(*this);
  mPropertyList->Name("PropertyList");
  mPropertyList->SetBounds(0, 0, 432, 390);
  mPropertyList->LockLeft(true);
  mPropertyList->LockTop(true);
  mPropertyList->LockRight(true);
  mPropertyList->LockBottom(true);
  mPropertyList->ColumnCount(2);
  mPropertyList->HasHeading(false);
  mPropertyList->ColumnsResizable(false);
  mPropertyList->SelectionType(Listbox::SelectionSingle);
  // Both handlers capture this; the list is owned by the page through mPropertyList, so it goes
  // with the page.
  mPropertyList->CellBackgroundPaint = [this](Graphics& g, int row, int column) {
    return PropertyList_CellBackgroundPaint(g, row, column);
  };
  mPropertyList->CellClick = [this](int row, int column, int x, int y) {
    return PropertyList_CellClick(row, column, x, y);
  };
}

DatabaseInfoScreen::~DatabaseInfoScreen() = default;

void DatabaseInfoScreen::LoadProperties() {
  // Clearing first lets LoadProperties run again, on the same or a new connection, without
  // doubling rows.
  mPropertyList->DeleteAllRows();
  AddGroupHeader("General");
  if (!SqliteDB) {
    AddGeneralProperty("Database Name", "<Please Add a Database>");
    return;
  }
  const auto& file = SqliteDB->DatabaseFile();
  AddGeneralProperty("Database Name", file ? file->Name() : std::string());
  // Without a file object the size reads 0.00; 3,145,728 bytes gives 3145728 / 1024 / 1024 = 3.00
  // MB.
  double megabytes = file ? double(file->Length()) / 1024 / 1024 : 0;
  AddGeneralProperty("Database Size", Format(megabytes, "###,###,###,##0.00") + " MB");
  AddGeneralProperty("SQLite Version", SQLiteDatabaseExtensions::SQLiteVersion(SqliteDB));
  AddGroupHeader("Database Pragmas");
  for (const char* name : PragmaNames) {
    AddPragma(name);
    Thread::YieldPoint();
  }
}

void DatabaseInfoScreen::AddPragma(const std::string& name) {
  std::string value;
  {
    // The record set goes before the next statement: no read stays open on the file.
    auto rs = SqliteDB->SQLSelect("PRAGMA " + name);
    // A statement that returns nothing, or no row, leaves value empty; for a switch that then
    // reads as Off.
    if (rs && !rs->EOF()) {
      if (TextEquals(name, "collation_list") && rs->FieldCount() >= 2) {
        // Its first field is a sequence number; the names are what the row is about.
        for (; !rs->EOF(); rs->MoveNext()) value += (value.empty() ? "" : ", ") + rs->IdxField(2).StringValue();
      } else {
        value = rs->IdxField(1).StringValue();
      }
    }
  }
  // foreign_keys "1" becomes On, "0" or "" becomes Off; any other value, such as "2", is shown
  // unchanged.
  if (IsSwitch(name)) {
    if (value.empty() || value == "0")
      value = "Off";
    else if (value == "1")
      value = "On";
  }
  AddPragmaValue(name, value);
}

void DatabaseInfoScreen::AddGroupHeader(const std::string& title) {
  AddPropertyRow(DBProperty::PropertyType::GroupHeader, {title});
}

void DatabaseInfoScreen::AddGeneralProperty(const std::string& name, const std::string& value) {
  AddPropertyRow(DBProperty::PropertyType::GeneralProperty, {name, value});
}

void DatabaseInfoScreen::AddPragmaValue(const std::string& name, const std::string& value) {
  AddPropertyRow(DBProperty::PropertyType::PragmaValue, {name, value});
}

void DatabaseInfoScreen::AddPropertyRow(DBProperty::PropertyType type, std::initializer_list<std::string_view> cells) {
  // Each row gets its own tag sharing the connection; Editable is set false, so EditableNow
  // answers false for every row of this page.
  auto property = std::make_shared<DBProperty>(SqliteDB);
  property->Type = type;
  property->Editable = false;
  ListboxExtensions::AddRowValues(*mPropertyList, cells);
  // The tag goes on LastIndex, the row AddRowValues just appended, so these two steps must stay in
  // this order.
  mPropertyList->RowTag(mPropertyList->LastIndex(), property);
}

bool DatabaseInfoScreen::IsGroupHeader(int row) const {
  // Out-of-range indexes answer false before RowTag is read.
  if (row < 0 || row >= mPropertyList->ListCount()) return false;
  // A row whose tag is not a DBProperty yields null here and counts as a plain row.
  auto property = mPropertyList->RowTag(row).As<DBProperty>();
  return property && property->Type == DBProperty::PropertyType::GroupHeader;
}

// Header rows get the grey fill over the whole cell and answer true; other rows answer false,
// leaving their background to the list.
bool DatabaseInfoScreen::PropertyList_CellBackgroundPaint(Graphics& g, int row, int) {
  if (!IsGroupHeader(row)) return false;
  g.ForeColor(kHeaderColor);
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

// True only on a group header row; every other row answers false.
bool DatabaseInfoScreen::PropertyList_CellClick(int row, int, int, int) { return IsGroupHeader(row); }
