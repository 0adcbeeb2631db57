// The settings database's routines for the application shell and the database window: open it at
// start-up, list the recent files, record an opened file, and write and read a file's tabs.
// All of them go through the store's default connection and touch no menu: the callers feed their
// own menus and tabs from what these answer. They show no window of their own; the store itself
// shows a message box when the schema update or a record's save fails.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Date;
class FolderItem;

namespace SettingsDatabase {

inline const std::string FileName = "Orvane Lite.sqlite";
// What start-up shows before it quits when the file is Unusable.
inline const std::string UnableToCreateMessage = "Unable to create Orvane database file.";
// What start-up shows before it goes on when the file is ReadOnly.
inline const std::string ReadOnlyMessage =
    "The Orvane database file can only be read: the files you open will not be remembered.";

// How the settings database came through start-up, decided once, here.
enum class Health {
  Usable,
  // Open, but its tables could not be made (the updater has said why): nothing is remembered.
  UsableWithoutHistory,
  // It cannot be written where it lies (a read-only folder, a full disk): open for reading only,
  // its history is shown and nothing is recorded.
  ReadOnly,
  // Neither opened nor created, or unreadable (locked, an I/O error): the program cannot start.
  Unusable,
};
struct StartOutcome {
  Health State = Health::Unusable;
  // Why it is not Usable, for the message; empty when it is.
  std::string Reason;
};

// Makes the store's default connection with a new Updater, connects it to "Orvane Lite.sqlite" in
// the program's folder (creating both when missing, applying "Vaultry.sql" at version 0) and,
// unless the outcome is Unusable, fills the object factory. A file that is damaged, not a database,
// or lacks the program's tables or columns is renamed beside itself ("Orvane Lite (damaged).sqlite",
// never deleted) and a new one is made. A Usable file keeps a write-ahead log from then on.
StartOutcome InitializeTrevast();
// False while nothing can be recorded: the file is open for reading only, or it was set aside
// after a query found it damaged.
bool RecordsHistory();
// A new factory holding Tab, DatabaseInfo and SqlHistory, in that order, as the store's Factory.
void AddDBObjectsToFactory();

// A query of the file that fails after start-up opened it never raises: the routines below answer
// nothing (no file, no ID, no tab, false). One that the engine finds damaged is set aside as a
// damaged file is at start-up; the program then goes on without history, or, while the recent
// files are being loaded, with a new file.

// Hands each of the five most recently opened files that still exists to addRecentItem, the fifth
// newest first, so that a list that puts each new file on top ends newest first. A missing file
// is skipped and no older one takes its place.
void LoadRecentItems(const std::function<void(const std::shared_ptr<FolderItem>&)>& addRecentItem);

// Finds or makes the file's DatabaseInfo row by absolute path, stamps it (now, unless a time is
// given) and saves it; answers its ID, or 0 when the row could not be saved.
int32_t AddToDatabaseInfo(const std::shared_ptr<FolderItem>& file);
int32_t AddToDatabaseInfo(const std::shared_ptr<FolderItem>& file, const Date& accessed);
// The same, written a moment later: saving waits for the disk, and a window being opened should
// not wait for it. Stamped with the time of this call; the rows are written in the order of the
// calls, once the event loop has run for a quarter of a second, or by WriteWaitingDatabaseInfo.
void AddToDatabaseInfoSoon(const std::shared_ptr<FolderItem>& file);
// Writes the rows AddToDatabaseInfoSoon keeps waiting; before a file's tabs are written and at quit.
void WriteWaitingDatabaseInfo();
// The ID of the file's DatabaseInfo row by absolute path, or 0 when it has none; writes nothing.
int32_t DatabaseID(const std::shared_ptr<FolderItem>& file);

// One saved tab of a file's window: its caption, its type string ("Database", "SQLEditor", "Table"
// or "View") and whether it was in front.
struct SavedTab {
  std::string TabName;
  std::string TabType;
  bool Selected = false;
};

// The file's saved tabs in the order they were written (the "Database" tab's row included; the
// window skips it).
std::vector<SavedTab> ReadTabs(int32_t databaseID);
// Replaces the file's saved tabs, all of them or none. False, with the old rows kept, when they
// could not be deleted (an id of 0 or less included) or a row could not be saved (which the store
// reports with its statement).
bool WriteTabs(int32_t databaseID, const std::vector<SavedTab>& tabs);

}  // namespace SettingsDatabase
