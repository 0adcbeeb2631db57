#include "store/SettingsDatabase.h"

#include "data/DatabaseExtensions.h"
#include "framework/Application.h"
#include "framework/Base64.h"
#include "framework/Date.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/Numbers.h"
#include "framework/QuietFailure.h"
#include "framework/RecordSet.h"
#include "framework/Ref.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "framework/Timer.h"
#include "store/DBConnection.h"
#include "store/DBObjectFactory.h"
#include "store/DBUpdater.h"
#include "store/SettingsRecords.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>

namespace SettingsDatabase {

using Trevast::DBConnection;
using Trevast::DBObject;

namespace {
constexpr int kRecentFiles = 5;
constexpr int kSaveInfoLineLength = 76;

Ref<FolderItem> Executable() { return ::ExecutableFile(); }

// False while nothing may be written to the file: it is open for reading only, or gone.
bool gRecords = true;

// The tables and columns the program reads and writes; "ID" must be each table's integer key,
// which the store takes from the last inserted row id.
struct TableLayout {
  const char* table;
  std::vector<const char*> columns;
};
const std::vector<TableLayout>& Layout() {
  static const std::vector<TableLayout> layout = {
      {"DatabaseInfo", {"FullPath", "Name", "SaveInfo", "LastAccessedTimestamp"}},
      {"Tab", {"DatabaseID", "TabName", "TabType", "Selected"}},
  };
  return layout;
}

// What one attempt to open the file found. Unwritable: it reads whole, but takes no write where it
// lies (a read-only folder or file, a full disk).
struct Found {
  enum Kind { Usable, Damaged, WithoutTables, Unreadable, Unwritable } kind;
  std::string reason;
};

// The file named after a reason, so the user knows which one to look at.
std::string PathOf(const std::shared_ptr<FolderItem>& file) { return file ? " (" + file->NativePath() + ")" : ""; }

// What the engine calls damaged or not a database. Any other failure (locked, unreadable) is no
// reason to set the file aside.
Found ReadFailure(const SQLiteDatabase& db) {
  if (db.ErrorCode() == SQLiteResult::Corrupt || db.ErrorCode() == SQLiteResult::NotADatabase)
    return {Found::Damaged, ""};
  return {Found::Unreadable, DatabaseExtensions::ErrorText(db) + PathOf(db.DatabaseFile())};
}

// Another connection (another copy of the program, another program) holds the file locked: the
// engine answers busy or locked. That tells nothing about the file itself: whether it reads whole,
// or takes a write where it lies.
bool HeldByAnother(const SQLiteDatabase& db) {
  return db.ErrorCode() == SQLiteResult::Busy || db.ErrorCode() == SQLiteResult::Locked;
}

Found CheckLayout(SQLiteDatabase& db) {
  for (const auto& expected : Layout()) {
    auto schema = db.FieldSchema(expected.table);
    if (!schema) return db.Error() ? ReadFailure(db) : Found{Found::Damaged, ""};
    std::vector<std::string> missing(expected.columns.begin(), expected.columns.end());
    bool keyed = false;
    for (; !schema->EOF(); schema->MoveNext()) {
      const std::string name = schema->Field("ColumnName").StringValue();
      if (TextEquals(name, "ID")) keyed = schema->Field("FieldType").IntegerValue() == Database::RowIDFieldType;
      std::erase_if(missing, [&](const std::string& column) { return TextEquals(column, name); });
    }
    if (db.Error()) return ReadFailure(db);
    if (!keyed || !missing.empty()) return {Found::Damaged, ""};
  }
  return {Found::Usable, ""};
}

// The first field of the query's first row, or nullopt when it cannot be read.
std::optional<int64_t> ReadNumber(SQLiteDatabase& db, const std::string& query) {
  auto rs = db.SQLSelect(query);
  if (!rs || rs->EOF() || db.Error()) return std::nullopt;
  return rs->IdxField(1).Int64Value();
}

// What a failed update means, read from the file itself rather than from the step that failed:
// tables in place at a version the update reached are fine (only a later read failed); at version
// 0 they are a start that ended before its version (set aside); a file without a single schema
// object holds nothing to keep, and a new one would fail the same way.
Found AfterFailedUpdate(SQLiteDatabase& db, const Found& layout) {
  if (layout.kind == Found::Unreadable) return layout;
  if (layout.kind == Found::Usable) {
    auto version = ReadNumber(db, "PRAGMA user_version");
    if (!version) return ReadFailure(db);
    return *version > 0 ? layout : Found{Found::Damaged, ""};
  }
  auto objects = ReadNumber(db, "SELECT count(*) FROM sqlite_master");
  if (!objects) return ReadFailure(db);
  if (*objects > 0) return layout;
  return {Found::WithoutTables, "Its tables could not be made" + PathOf(db.DatabaseFile()) + "."};
}

// Whether the open file takes a write, as the engine answers for a real one: the first page is
// written inside a transaction that is then rolled back, so the file keeps every byte whatever the
// answer. Permissions cannot tell (root passes them all), nor can the open, which in a folder where
// no journal can be made succeeds and leaves every later write to fail. A lock that another copy
// of the program holds tells nothing: the file is taken as writable, as before.
Found TryWrite(SQLiteDatabase& db) {
  db.SQLExecute("BEGIN IMMEDIATE");
  if (!db.Error()) {
    if (auto version = ReadNumber(db, "PRAGMA user_version"))
      db.SQLExecute("PRAGMA user_version = " + Numbers::IntegerText(*version));
  }
  Found found{Found::Usable, ""};
  if (db.Error() && !HeldByAnother(db))
    found = {Found::Unwritable, DatabaseExtensions::ErrorText(db) + PathOf(db.DatabaseFile())};
  db.Rollback();
  return found;
}

// Opens (or creates) the settings file as the store's default connection, brings its schema up,
// and checks that the program's tables and columns are there and that it takes a write.
Found OpenSettings() {
  auto connection = std::make_shared<DBConnection>();
  DBConnection::SetDefault(connection);
  auto updater = std::make_shared<Trevast::Updater>();
  connection->Updater = updater;
  connection->SingleDatabase = true;
  const bool connected = connection->Connect(FileName, "");
  const auto& db = connection->Database();
  if (!connected) {
    if (db && db->Error()) return ReadFailure(*db);
    return {Found::Unreadable, "The program's folder could not be made."};
  }
  Found found = CheckLayout(*db);
  if (updater->UpdateFailed()) return AfterFailedUpdate(*db, found);
  return found.kind == Found::Usable ? TryWrite(*db) : found;
}

// Renames the file (and any journal beside it, which belongs to it) to the first free name of the
// form "Orvane Lite (damaged).sqlite", "Orvane Lite (damaged 2).sqlite", ... in the same folder.
bool SetAside(const std::shared_ptr<FolderItem>& file) {
  // Its log is not copied into it: a file damaged by a log that does not belong to it stays whole.
  if (auto connection = DBConnection::Default(); connection && connection->Database())
    connection->Database()->CloseLeavingLog();
  DBConnection::SetDefault(nullptr);
  auto folder = file ? file->Parent() : nullptr;
  if (!folder) return false;
  const size_t dot = FileName.rfind('.');
  const std::string stem = FileName.substr(0, dot), extension = FileName.substr(dot);
  static const char* const kCompanions[] = {"-journal", "-wal", "-shm"};
  for (int n = 1; n < 1000; ++n) {
    const std::string name = stem + " (damaged" + (n > 1 ? " " + Numbers::IntegerText(n) : "") + ")" + extension;
    bool taken = folder->Child(name)->Exists();
    for (const char* companion : kCompanions) taken = taken || folder->Child(name + companion)->Exists();
    if (taken) continue;
    auto moving = FolderItem::Create(file->NativePath());
    if (!moving->Rename(name)) {
      if (moving->LastErrorCode() == EEXIST) continue;
      return false;
    }
    // A journal left under the old name would be played into the new file.
    for (const char* companion : kCompanions) {
      auto side = FolderItem::Create(file->NativePath() + companion);
      if (side->Exists() && !side->Rename(name + companion)) return false;
    }
    return true;
  }
  return false;
}
// A file that cannot be opened for writing where it lies (a read-only folder, a full disk) still
// shows its history: it is opened for reading only. Not a file that another program holds locked,
// nor anything that is not a file.
bool OpenForReadingOnly() {
  auto connection = DBConnection::Default();
  if (!connection || !connection->Database()) return false;
  SQLiteDatabase& db = *connection->Database();
  if (HeldByAnother(db) || !db.DatabaseFile()) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(db.DatabaseFile()->NativePath(), error)) return false;
  if (connection->ConnectReadOnly() && CheckLayout(db).kind == Found::Usable) return true;
  db.Close();
  return false;
}

// Whether the open file is damaged, as the file itself tells once a query of it has failed.
bool IsDamaged(SQLiteDatabase& db) {
  auto check = db.SQLSelect("PRAGMA quick_check");
  if (!check) return ReadFailure(db).kind == Found::Damaged;
  return check->EOF() || check->IdxField(1).StringValue() != "ok";
}

// After a query of the open file failed. A damaged file is set aside as at start-up; a new one
// takes its place when no window can hold an ID of the old one yet (reopen), and otherwise nothing
// more is recorded this time. Any other failure (a lock, the disk) loses only the call that met it.
void AfterFailedQuery(bool reopen) {
  auto connection = DBConnection::Default();
  if (!gRecords || !connection || !connection->Database()) return;
  connection->CancelTransaction();
  if (!IsDamaged(*connection->Database())) return;
  const bool setAside = SetAside(connection->Database()->DatabaseFile());
  gRecords = false;
  if (setAside && reopen) InitializeTrevast();
}
}  // namespace

bool RecordsHistory() { return gRecords; }

StartOutcome InitializeTrevast() {
  gRecords = false;
  Found found = OpenSettings();
  if (found.kind == Found::Damaged) {
    // The user's old file is kept beside the new one, never deleted; the start goes on without
    // its recent files rather than ending at every start.
    auto file = DBConnection::Default()->Database()->DatabaseFile();
    if (!SetAside(file))
      return {Health::Unusable, "The damaged file could not be renamed to keep it" + PathOf(file) + "."};
    found = OpenSettings();
  }
  switch (found.kind) {
    case Found::Usable:
      // Opening a file records it: without the log that cost four waits for the disk.
      DBConnection::Default()->UseWriteAheadLog();
      AddDBObjectsToFactory();
      gRecords = true;
      return {Health::Usable, ""};
    case Found::WithoutTables:
      AddDBObjectsToFactory();
      gRecords = true;
      return {Health::UsableWithoutHistory, found.reason};
    case Found::Damaged:
      return {Health::Unusable, "A new file could not be given the program's tables."};
    case Found::Unreadable:
    case Found::Unwritable:
      if (OpenForReadingOnly()) {
        AddDBObjectsToFactory();
        return {Health::ReadOnly, found.reason};
      }
      break;
  }
  return {Health::Unusable, found.reason};
}

void AddDBObjectsToFactory() {
  auto factory = std::make_shared<Trevast::DBObjectFactory>();
  factory->AddClassToMap(Tab::GetTypeInfo());
  factory->AddClassToMap(DatabaseInfo::GetTypeInfo());
  factory->AddClassToMap(SqlHistory::GetTypeInfo());
  DBObject::SetFactory(factory);
}

void LoadRecentItems(const std::function<void(const std::shared_ptr<FolderItem>&)>& addRecentItem) {
  // Read whole before any is handed on: a file whose rows cannot be read gives no list at all.
  std::vector<std::shared_ptr<FolderItem>> files;
  try {
    // Only the five newest rows are ever used, so only they are loaded: start-up stays fast however
    // long the history grows.
    auto records = DBObject::New<DatabaseInfo>()->GetAll(
        "", "LastAccessedTimestamp DESC LIMIT " + Numbers::IntegerText(kRecentFiles));
    Ref<FolderItem> executable = Executable();
    for (int k = std::min(kRecentFiles, int(records.size())) - 1; k >= 0; --k) {
      Ref<DBObject> record = records[size_t(k)];
      std::string saveInfo = DecodeBase64(record->GetColumn("SaveInfo").StringValue());
      auto file = executable->GetRelative(saveInfo);
      if (file && file->Exists()) files.push_back(file);
      Thread::YieldPoint();
    }
  } catch (const RuntimeException&) {
    // Start-up: no window holds an ID from the file yet, so a damaged one can be replaced now.
    AfterFailedQuery(true);
    return;
  }
  for (const auto& file : files)
    if (addRecentItem) addRecentItem(file);
}

int32_t AddToDatabaseInfo(const std::shared_ptr<FolderItem>& file) { return AddToDatabaseInfo(file, Date()); }

int32_t AddToDatabaseInfo(const std::shared_ptr<FolderItem>& file, const Date& accessed) {
  if (!gRecords) return 0;
  try {
    Ref<FolderItem> item = file;
    auto record = DBObject::New<DatabaseInfo>("FullPath", item->AbsolutePath());
    (*record)["Name"] = item->Name();
    (*record)["SaveInfo"] = EncodeBase64(item->GetSaveInfo(Executable().shared().get(), 0), kSaveInfoLineLength);
    (*record)["FullPath"] = item->AbsolutePath();
    (*record)["LastAccessedTimestamp"] = accessed.SQLDateTime();
    if (record->Save()) return record->GetColumn("ID").IntegerValue();
  } catch (const RuntimeException&) {
  }
  AfterFailedQuery(false);
  return 0;
}

namespace {
struct WaitingRecord {
  std::shared_ptr<FolderItem> file;
  Date accessed;
};
std::vector<WaitingRecord>& Waiting() {
  static std::vector<WaitingRecord> waiting;
  return waiting;
}
Timer& WaitingTimer() {
  static Timer timer;
  return timer;
}
}  // namespace

void AddToDatabaseInfoSoon(const std::shared_ptr<FolderItem>& file) {
  // A quarter of a second of the event loop: the window that asked has been shown and drawn.
  constexpr int kAfterFirstPaint = 250;
  if (!file || !gRecords) return;
  Waiting().push_back({file, Date()});
  Timer& timer = WaitingTimer();
  if (timer.Mode() != Timer::ModeOff) return;
  timer.Period(kAfterFirstPaint);
  timer.Action = [] { WriteWaitingDatabaseInfo(); };
  timer.Mode(Timer::ModeSingle);
}

void WriteWaitingDatabaseInfo() {
  WaitingTimer().Mode(Timer::ModeOff);
  auto waiting = std::exchange(Waiting(), {});
  // The record only feeds Open Recent: a file whose opening cannot be recorded has still opened,
  // and a settings database without its tables keeps no history. A failed save still says so.
  QuietFailure quiet("the recent-files record only helps");
  for (const auto& record : waiting) {
    AddToDatabaseInfo(record.file, record.accessed);
    // A file set aside meanwhile keeps no history.
    if (!gRecords) return;
  }
}

int32_t DatabaseID(const std::shared_ptr<FolderItem>& file) {
  try {
    Ref<FolderItem> item = file;
    auto record = DBObject::New<DatabaseInfo>("FullPath", item->AbsolutePath());
    return record->IsNew() ? 0 : record->GetColumn("ID").IntegerValue();
  } catch (const RuntimeException&) {
    AfterFailedQuery(false);
    return 0;
  }
}

std::vector<SavedTab> ReadTabs(int32_t databaseID) {
  std::vector<SavedTab> tabs;
  try {
    auto records = DBObject::New<Tab>()->GetAll("DatabaseID=" + Numbers::IntegerText(databaseID), "");
    tabs.reserve(records.size());
    for (const auto& entry : records) {
      Ref<DBObject> record = entry;
      tabs.push_back({record->GetColumn("TabName").StringValue(), record->GetColumn("TabType").StringValue(),
                      record->GetColumn("Selected").BooleanValue()});
      Thread::YieldPoint();
    }
  } catch (const RuntimeException&) {
    AfterFailedQuery(false);
    return {};
  }
  return tabs;
}

bool WriteTabs(int32_t databaseID, const std::vector<SavedTab>& tabs) {
  if (databaseID <= 0 || !gRecords) return false;
  try {
    Ref<DBConnection> connection = DBConnection::Default();
    // One transaction: the file's tabs are all replaced or all kept, never half written.
    if (!connection->StartTransaction()) return false;
    bool written = Tab::DeleteRows(databaseID);
    for (size_t i = 0; written && i < tabs.size(); ++i) {
      auto record = DBObject::New<Tab>();
      (*record)["DatabaseID"] = databaseID;
      (*record)["TabName"] = tabs[i].TabName;
      (*record)["TabType"] = tabs[i].TabType;
      if (tabs[i].Selected) (*record)["Selected"] = true;
      written = record->Save();
    }
    if (written) {
      connection->EndTransaction();
      if (!connection->Database()->Error()) return true;
      connection->Database()->Rollback();
    }
  } catch (const RuntimeException&) {
  }
  AfterFailedQuery(false);
  return false;
}

}  // namespace SettingsDatabase
