#include "windows/StartupWindow.h"

#include "app/MainMenu.h"
#include "app/OrvaneApp.h"
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"
#include "framework/Label.h"
#include "framework/PictureButton.h"
#include "framework/DatabaseField.h"
#include "framework/PushButton.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Strings.h"
#include "prefs/ProjectPictures.h"
#include "windows/MainWindow.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

const std::string kCreationFailed = "There was a problem creating the SQLite database.";

// Files SQLite keeps beside a database; left over from an older file of the same name they would
// be taken for the new one's.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

// Removes the file and its companions; true when none of them is left. A folder in the place of
// any of them is never a database to replace: then nothing is removed.
bool RemoveDatabaseFiles(const std::shared_ptr<FolderItem>& file) {
  std::vector<std::shared_ptr<FolderItem>> items{file};
  for (const char* companion : kCompanions) items.push_back(FolderItem::Create(file->NativePath() + companion));
  for (const auto& item : items)
    if (item->Exists() && item->Directory()) return false;
  bool gone = true;
  for (const auto& item : items) {
    item->Delete();  // a missing one is no failure; a link goes itself, dangling or not
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(item->NativePath(), error))) gone = false;
  }
  return gone;
}

// A new, empty SQLite database at the file; false when it could not be made or is not empty.
bool CreateEmptyDatabase(const std::shared_ptr<FolderItem>& file) {
  SQLiteDatabase db;
  db.DatabaseFile(file);
  if (!db.CreateDatabaseFile()) return false;
  auto schema = db.SQLSelect("SELECT count(*) FROM sqlite_master");
  bool empty = schema && !schema->EOF() && schema->IdxField(1).Int64Value() == 0;
  db.Close();
  return empty;
}

}  // namespace

StartupWindow::StartupWindow() : Window(604, 349, "Orvane Database Chooser") {
  MenuBar(MainMenu::Shared());
  Resizable(false);

  mLabel1 = std::make_unique<Label>(*this, "Create a new empty database");
  mLabel1->Name("Label1");
  mLabel1->SetBounds(178, 70, 332, 20);
  mLabel2 = std::make_unique<Label>(*this, "Create a sample database");
  mLabel2->Name("Label2");
  mLabel2->SetBounds(178, 207, 332, 20);

  mRecentDatabaseButton = std::make_unique<PictureButton>(*this);
  mRecentDatabaseButton->Name("RecentDatabaseButton");
  mRecentDatabaseButton->SetBounds(20, 309, 128, 22);
  mRecentDatabaseButton->Caption("Open Recent");
  mRecentDatabaseButton->HasMenu(true);
  mRecentDatabaseButton->Open = [this] { RecentDatabaseButton_Open(); };

  mNewDatabaseButton = std::make_unique<PictureButton>(*this);
  mNewDatabaseButton->Name("NewDatabaseButton");
  mNewDatabaseButton->SetBounds(20, 14, 128, 128);
  mNewDatabaseButton->Icon(database_add_128());
  mNewDatabaseButton->Action = [this] { NewDatabaseButton_Action(); };

  mSampleDatabaseButton = std::make_unique<PictureButton>(*this);
  mSampleDatabaseButton->Name("SampleDatabaseButton");
  mSampleDatabaseButton->SetBounds(20, 154, 128, 128);
  mSampleDatabaseButton->Icon(database_info_128());
  mSampleDatabaseButton->Action = [this] { SampleDatabaseButton_Action(); };

  mCancelButton = std::make_unique<PushButton>(*this, "Cancel");
  mCancelButton->Name("CancelButton");
  mCancelButton->SetBounds(504, 309, 80, 20);
  mCancelButton->Cancel(true);
  mCancelButton->Action = [this] { CancelButton_Action(); };

  mOpenFileButton = std::make_unique<PushButton>(*this, "Open an Existing File...");
  mOpenFileButton->Name("OpenFileButton");
  mOpenFileButton->SetBounds(178, 309, 186, 20);
  mOpenFileButton->Action = [this] { OpenFileButton_Action(); };
}

StartupWindow::~StartupWindow() = default;

void StartupWindow::RecentDatabaseButton_Open() {
  auto recent = MenuBar() ? MenuBar()->Child("FileOpenRecent") : nullptr;
  if (!recent) return;
  auto copy = recent->Clone();
  // Each copied entry opens its file by itself; nothing else enables them.
  for (int i = 0; i < copy->Count(); ++i) copy->Item(i)->Enabled(true);
  mRecentDatabaseButton->Menu(copy);
}

void StartupWindow::NewDatabaseButton_Action() { CreateDatabase("Untitled#.sqlite", false); }

void StartupWindow::SampleDatabaseButton_Action() { CreateDatabase("ChinookSample#.sqlite", true); }

void StartupWindow::OpenFileButton_Action() { TheApp().OpenFile(this); }

void StartupWindow::CancelButton_Action() { Close(); }

void StartupWindow::OnActivate() {
  // Files opened while the chooser was away are on the list now: offer them too.
  RecentDatabaseButton_Open();
  Window::OnActivate();
}

bool StartupWindow::OnCancelClose() {
  if (AppExists() && App().Quitting()) return false;
  Hide();
  return true;
}

int32_t StartupWindow::CountDatabaseWindows() const {
  int32_t count = 0;
  for (Window* window : Window::List())
    if (dynamic_cast<MainWindow*>(window) && !window->IsClosed()) ++count;
  return count;
}

void StartupWindow::CreateDatabase(const std::string& nameTemplate, bool isSample) {
  SaveAsDialog dialog;
  dialog.Title = "Create SQLite database";
  dialog.SuggestedFileName = ReplaceAll(nameTemplate, "#", std::to_string(CountDatabaseWindows() + 1));
  auto file = dialog.ShowModalWithin(*this);
  if (!file) return;

  // A file the program holds open would go on being written after it was unlinked: lost work.
  if (TheApp().IsFileInUse(file)) {
    MsgBox("The file \"" + file->Name() + "\" is open in Orvane and cannot be replaced.");
    return;
  }
  // Whatever is left of the old file would be read as part of the new one, and a file that could
  // not be removed would be opened (and filled) as it is.
  if (!RemoveDatabaseFiles(file) || !CreateEmptyDatabase(file)) {
    MsgBox(kCreationFailed);
    return;
  }
  if (isSample)
    TheApp().OpenSampleDatabase(file);
  else
    TheApp().OpenDocument(file);
}
