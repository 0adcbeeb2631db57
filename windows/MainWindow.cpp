#include "windows/MainWindow.h"

#include "app/OrvaneApp.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/Label.h"
#include "framework/SQLiteDatabase.h"
#include "store/SettingsDatabase.h"

MainWindow::MainWindow() : WindowBase(700, 480, "Orvane") {
  mStatus = std::make_unique<Label>(*this, "No database is open.");
  mStatus->SetBounds(20, 20, 660, 60);
  mStatus->Multiline(true);
  mStatus->LockRight(true);
  AddMenuHandler("FileOpen", [] {
    TheApp().OpenFile(nullptr);
    return true;
  });
  AddMenuHandler("FileCloseWindow", [this] {
    Close();
    return true;
  });
  AddMenuHandler("WindowMinimize", [this] { return WindowMinimize_Action(); });
  AddMenuHandler("WindowZoom", [this] { return WindowZoom_Action(); });
}

MainWindow::~MainWindow() {
  if (mDatabase) mDatabase->Close();
}

void MainWindow::OpenDatabase(std::shared_ptr<FolderItem> file) {
  if (!file) return;
  mFile = file;
  mDatabase = std::make_shared<SQLiteDatabase>();
  mDatabase->DatabaseFile(file);
  mDatabase->AutoCommit(false);
  if (mDatabase->Connect())
    mStatus->Text(file->NativePath());
  else
    mStatus->Text(file->NativePath() + "\n\nThis file could not be opened as an SQLite database: " +
                  mDatabase->ErrorMessage());
  SetWindowTitle();
  AddToDatabaseInfo(file);
  TheApp().AddRecentItem(file);
}

void MainWindow::CreateSampleDatabase() {}

void MainWindow::SetWindowTitle() {
  if (mFile) Title(mFile->Name());
  Restore();
}

int32_t MainWindow::AddToDatabaseInfo(const std::shared_ptr<FolderItem>& file) {
  // A settings database without its tables keeps no history; the window opens all the same.
  try {
    return SettingsDatabase::AddToDatabaseInfo(file);
  } catch (const RuntimeException&) {
    return 0;
  }
}

void MainWindow::Event_Open() {
  TheApp().HideStartupWindow();
  SetWindowTitle();
}

void MainWindow::Event_Close() {
  if (mDatabase) mDatabase->Close();
}

bool MainWindow::Event_CancelClose(bool appQuitting) {
  bool another = false;
  for (Window* window : Window::List())
    if (window != this && !window->IsClosed() && dynamic_cast<MainWindow*>(window)) another = true;
  if (!another && !appQuitting) TheApp().ShowStartupWindow();
  return false;
}
