// MainWindow, STAND-IN: the least database window that lets the application shell run, one per
// opened file. It opens the file, records it in the settings database and the recent files, and
// shows where it stands; it has none of the real window's pages. The real database window replaces
// this file, keeping the members below (the shell calls them) and deriving from WindowBase.
#pragma once

#include "app/WindowBase.h"

#include <cstdint>
#include <memory>

class FolderItem;
class Label;
class SQLiteDatabase;

class MainWindow : public WindowBase {
public:
  MainWindow();
  ~MainWindow() override;

  // Opens the file in this window: connect (a failure is shown in the window, not as a message),
  // title, settings database, recent files. Nothing for nil.
  void OpenDatabase(std::shared_ptr<FolderItem> file);
  // Fills the open database with the sample database; the stand-in leaves it empty.
  void CreateSampleDatabase();
  // The title becomes the file's name; then the geometry saved under it is applied.
  void SetWindowTitle();
  // Records the file in the settings database; 0 when that could not be done.
  int32_t AddToDatabaseInfo(const std::shared_ptr<FolderItem>& file);

protected:
  void Event_Open() override;
  void Event_Close() override;
  bool Event_CancelClose(bool appQuitting) override;

private:
  std::shared_ptr<FolderItem> mFile;
  std::shared_ptr<SQLiteDatabase> mDatabase;
  std::unique_ptr<Label> mStatus;
};
