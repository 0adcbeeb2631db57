#include "windows/MainWindow.h"

#include "app/OrvaneApp.h"
#include "controls/ActionBar.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/SourceList.h"
#include "controls/SourceListScroller.h"
#include "controls/StatusBar.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/PagePanel.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "framework/Timer.h"
#include "prefs/ProjectPictures.h"
#include "screens/DatabaseErrorDisplay.h"
#include "screens/DatabaseInfoScreen.h"
#include "store/SettingsDatabase.h"
#include "windows/MainToolbar.h"

#include <utility>

MainWindow::MainWindow() : WindowBase(773, 500, "Orvane") {
  MinimumSize(700, 400);
  CreateControls();
  AddMenuHandlers();
  mTellUndone = std::make_unique<Timer>();
  mTellUndone->Period(0);
  mTellUndone->Action = [this] { WorkUndone_Action(); };
}

MainWindow::~MainWindow() {
  if (auto db = SqliteDB()) db->WorkUndoneAction = nullptr;
  if (mDBController) mDBController->Close();
}

void MainWindow::CreateControls() {
  mDBSourceList = std::make_unique<SourceList>(*this);
  mDBSourceList->Name("DBSourceList");
  mDBSourceList->SetBounds(0, 0, 204, 460);
  mDBSourceList->LockBottom(true);
  mDBSourceList->RowHeight(20);
  mDBSourceList->ScaleIcon = false;
  mDBSourceList->refreshing = false;
  mDBSourceList->cSelectionGradientStart = Color::FromRGB(0x000000);
  mDBSourceList->AcceptFocus(false);
  mDBSourceList->AcceptTabs(false);
  mDBSourceList->ItemSelected = [this](const std::shared_ptr<SourceListItem>& item) {
    DBSourceList_ItemSelected(item);
  };
  mDBSourceList->ItemDoubleClicked = [this](const std::shared_ptr<SourceListItem>& item) {
    DBSourceList_ItemDoubleClicked(item);
  };
  mDBSourceList->ContextualClickOnRow = [this](const std::shared_ptr<SourceListElement>& row) {
    DBSourceList_ContextualClickOnRow(row);
  };

  // Placed in the tree's coordinates; the tree adopts, sizes, shows and hides it.
  mDBSourceListScroller = std::make_unique<SourceListScroller>(*this, mDBSourceList.get());
  mDBSourceListScroller->Name("DBSourceListScroller");
  mDBSourceListScroller->SetBounds(158, 20, 16, 420);
  mDBSourceListScroller->Minimum(0);
  mDBSourceListScroller->Maximum(100);
  mDBSourceListScroller->Value(0);
  mDBSourceListScroller->LineStep(1);
  mDBSourceListScroller->PageStep(20);

  mWinToolbar = std::make_unique<MainToolbar>(*this);
  mWinToolbar->Action = [this](ToolButton& item) { WinToolbar_Action(item); };

  mDBActionBar = std::make_unique<ActionBar>(*this);
  mDBActionBar->Name("DBActionBar");
  mDBActionBar->SetBounds(0, 459, 204, 22);
  mDBActionBar->LockTop(false);
  mDBActionBar->LockBottom(true);
  mDBActionBar->hasActionMenu(true);
  mDBActionBar->hasAddButton(true);
  mDBActionBar->hasRemovebutton(false);
  mDBActionBar->hasResizeThumb(true);
  mDBActionBar->minimumWidth(100);
  mDBActionBar->maximumWidth(600);
  mDBActionBar->text("");
  mDBActionBar->ActionButtonAction = [this] { DBActionBar_ActionButtonAction(); };
  mDBActionBar->AddButtonPressed = [this] { DBActionBar_AddButtonPressed(); };
  mDBActionBar->Resized = [this](int change) { DBActionBar_Resized(change); };

  mTabs = std::make_unique<CustomTabPanelTabs>(*this);
  mTabs->Name("Tabs");
  mTabs->SetBounds(216, 1, 557, 30);
  mTabs->LockRight(true);
  mTabs->Facing(0);
  mTabs->Open = [this] { Tabs_Open(); };
  mTabs->PanelPageAdded = [this](PagePanel& panel, int index) { Tabs_PanelPageAdded(panel, index); };
  mTabs->TabChanged = [this](int index) { Tabs_TabChanged(index); };
  mTabs->TabRemoved = [this](int index) { Tabs_TabRemoved(index); };
  mTabs->CancelRemoveTab = [this](int index) { return Tabs_CancelRemoveTab(index); };

  mTabPages = std::make_unique<PagePanel>(*this);
  mTabPages->Name("TabPages");
  mTabPages->SetBounds(216, 31, 557, 450);
  mTabPages->LockRight(true);
  mTabPages->LockBottom(true);

  // At open it moves to the left edge and spans the window's width along the bottom.
  mMainStatus = std::make_unique<StatusBar>(*this);
  mMainStatus->Name("MainStatus");
  mMainStatus->SetBounds(216, 481, 537, 20);
  mMainStatus->LockTop(false);
  mMainStatus->LockRight(true);
  mMainStatus->LockBottom(true);
  mMainStatus->Alignment(0);
  mMainStatus->DefaultHeight(20);
  mMainStatus->DefaultLeft(0);
  mMainStatus->MatchWindowWidth(true);
}

std::shared_ptr<SQLiteDatabase> MainWindow::SqliteDB() const {
  return mDBController ? mDBController->SQLiteDB() : nullptr;
}

// ---- Opening ----

bool MainWindow::OpenDatabase(std::shared_ptr<FolderItem> file) {
  if (!file) return false;
  // The controls open as they would when the window is shown, so the "Database" tab is there.
  OpenControls();
  if (!LoadSQLiteDatabase(file)) {
    ReportOpenFailure(file);
    mDBController.reset();
    return false;
  }
  SetWindowTitle();
  mFile = file;
  ListenForUndoneWork();
  mDatabaseID = AddToDatabaseInfo(file);
  OpenTabs();
  EnableButtons();
  TheApp().AddRecentItem(file);
  return true;
}

bool MainWindow::LoadSQLiteDatabase(const std::shared_ptr<FolderItem>& file) {
  mDBController = std::make_shared<DatabaseController>();
  if (!mDBController->ConnectToSQLite(file)) return false;
  // A schema that cannot be read (another program took the file since it opened) fails the open as
  // a file that does not open fails it: an empty tree would read as an empty file.
  if (!LoadDBInfo()) return false;
  LoadProperties();
  return true;
}

void MainWindow::ReportOpenFailure(const std::shared_ptr<FolderItem>& file) {
  auto db = SqliteDB();
  MessageDialog dialog;
  dialog.Message = "\"" + file->Name() + "\" could not be opened.";
  if (db) dialog.Explanation = DatabaseExtensions::ErrorText(*db);
  if (db && db->ErrorCode() == SQLiteResult::Busy)
    dialog.Explanation += EndOfLine + "Another program is using the file; open it again once it has finished.";
  dialog.ShowModal();
}

int32_t MainWindow::AddToDatabaseInfo(const std::shared_ptr<FolderItem>& file) {
  // A settings database without its tables keeps no history; the window opens all the same.
  try {
    SettingsDatabase::AddToDatabaseInfoSoon(file);
    return SettingsDatabase::DatabaseID(file);
  } catch (const RuntimeException&) {
    return 0;
  }
}

std::optional<DBObjectList> MainWindow::ReadSchema() const {
  auto db = SqliteDB();
  auto objects = DatabaseExtensions::GetObjects(db, mDBController->DBEncoding());
  // The reader answers what it read before a failure: the error state tells that it stopped.
  if (!objects || !db || db->Error()) return std::nullopt;
  return objects;
}

bool MainWindow::LoadDBInfo() {
  auto objects = ReadSchema();
  if (!objects) return false;
  SourceList& tree = DBSourceList();
  tree.RemoveAllRows();
  auto tables = std::make_shared<SourceListTitle>(&tree, "TABLES", true);
  tables->expanded(true);
  mDBObjects = std::move(*objects);
  for (const auto& object : mDBObjects) {
    if (TextEquals(object->Type, "table") && !TextEquals(object->Name, "sqlite_stat1"))
      tables->AddItem(object->Name, table16(), object);
    Thread::YieldPoint();
  }
  auto views = std::make_shared<SourceListTitle>(&tree, "VIEWS", true);
  for (const auto& object : mDBObjects) {
    if (TextEquals(object->Type, "view")) views->AddItem(object->Name, table_multiple16(), object);
    Thread::YieldPoint();
  }
  tables->expanded(true);
  views->expanded(true);
  tree.AddTitle(tables);
  tree.AddTitle(views);
  return true;
}

void MainWindow::LoadProperties() {
  if (!mDBInfo) return;
  mDBInfo->SqliteDB = SqliteDB();
  mDBInfo->LoadProperties();
}

void MainWindow::SetWindowTitle() {
  if (auto db = SqliteDB(); db && db->DatabaseFile()) Title(db->DatabaseFile()->Name());
  Restore();
}

void MainWindow::Reload() {
  if (!ReloadSchema()) {
    UpdateStatus(SchemaUnreadText());
    return;
  }
  // What went with a table that is gone is told; otherwise the line is cleared.
  UpdateStatus(Note(std::exchange(mUnwritten, {}), FileChange::SchemaChanged));
}

void MainWindow::Refresh() {
  if (!mDBController) return;
  // What the window would read is the file it still holds, no longer the one of the name.
  if (TellFileMoved(FileMovedNotice::Files::Shown, "The tables and views were not read again")) return;
  Reload();
}

bool MainWindow::ReloadSchema() {
  std::string name;
  bool isView = false;
  if (mCurrentObject) {
    name = mCurrentObject->Name;
    isView = TextEquals(mCurrentObject->Type, "view");
  }
  if (!LoadDBInfo()) return false;
  LoadProperties();
  // An object that is no longer in the file is no longer current: nothing acts on it again.
  mCurrentObject = nullptr;
  SelectTableOrView(name, isView);
  FollowSchemaInTabs();
  return true;
}

std::string MainWindow::SchemaUnreadText() const {
  auto db = SqliteDB();
  if (!db) return "The tables and views could not be read.";
  return DatabaseExtensions::UnreadText(*db, "The tables and views", "Refresh");
}

void MainWindow::SelectTableOrView(const std::string& name, bool isView) {
  if (name.empty()) return;
  auto group = std::dynamic_pointer_cast<SourceListTitle>(DBSourceList().Item(isView ? 1 : 0));
  if (!group) return;
  for (int i = 0; i < group->ListCount(); ++i) {
    auto item = std::dynamic_pointer_cast<SourceListItem>(group->Child(i));
    if (auto object = item ? item->rowTag().As<DBObject>() : nullptr; object && TextEquals(object->Name, name)) {
      mCurrentObject = object;
      TreeFollowsTabs following(*this);
      item->selected(true);
      DBSourceList().selectedRow = item;
    }
    Thread::YieldPoint();
  }
}

void MainWindow::UpdateStatus(const std::string& text) {
  if (mMainStatus) mMainStatus->Text(text);
}

int32_t MainWindow::CountDatabaseWindows() const {
  int32_t count = 0;
  for (Window* window : Window::List()) {
    if (dynamic_cast<MainWindow*>(window) && !window->IsClosed()) ++count;
    Thread::YieldPoint();
  }
  return count;
}

// ---- The tree ----

void MainWindow::DBSourceList_ItemSelected(const std::shared_ptr<SourceListItem>& item) {
  mCurrentObject = item ? item->rowTag().As<DBObject>() : nullptr;
  // The item that lost the selection keeps its tab where it is: reloading it would read its rows
  // again for nothing.
  if (!mTreeFollowingTabs && item && item->selected()) ShowTableDetails(true);
}

void MainWindow::DBSourceList_ItemDoubleClicked(const std::shared_ptr<SourceListItem>&) { ShowTableDetails(false); }

// ---- The window's own events ----

void MainWindow::Event_Open() {
  TheApp().HideStartupWindow();
  EnableButtons();
  SetWindowTitle();
}
