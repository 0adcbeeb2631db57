#include "app/OrvaneApp.h"

#include "app/BuildVersion.h"
#include "app/MainMenu.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Screen.h"
#include "framework/Timer.h"
#include "prefs/Preferences.h"
#include "prefs/ProjectPictures.h"
#include "store/DBConnection.h"
#include "store/SettingsDatabase.h"
#include "updater/VersionChecker.h"
#include "windows/MainWindow.h"
#include "windows/StartupWindow.h"

#include <filesystem>
#include <optional>
#include <system_error>

OrvaneApp::OrvaneApp(int& argc, char** argv) : Application(argc, argv) { Construct(); }

OrvaneApp::OrvaneApp() { Construct(); }

OrvaneApp::~OrvaneApp() = default;

void OrvaneApp::Construct() {
  MajorVersion = BuildVersion::Major;
  MinorVersion = BuildVersion::Minor;
  BugVersion = BuildVersion::Bug;
  NonReleaseVersion = BuildVersion::Build;
  MenuBar(MainMenu::Shared());
  AddMenuHandlers();
  RebuildOpenRecentMenu();
}

OrvaneApp& TheApp() {
  auto* app = dynamic_cast<OrvaneApp*>(&App());
  if (!app) throw NilObjectException("The application object is not Orvane's.");
  return *app;
}

void OrvaneApp::OnOpen() {
  PreferencesModule::Initialize();
  InitializePreferenceValues();
  PreferencesModule::Preferences->Load("Orvane");
  if (!InitializeTrevast()) return;
  LoadRecentItems();
  CheckForUpdatesSoon();
}

void OrvaneApp::CheckForUpdatesSoon() {
  // The first tick comes once the event loop runs, when the launch windows have been shown; the
  // check follows a moment later, after they have been drawn.
  constexpr int kAfterFirstWindows = 1000;
  mUpdateCheckTimer = std::make_unique<Timer>();
  mUpdateCheckTimer->Period(0);
  mUpdateCheckTimer->Action = [this, windowsUp = false]() mutable {
    if (!windowsUp) {
      windowsUp = true;
      mUpdateCheckTimer->Period(kAfterFirstWindows);
      mUpdateCheckTimer->Mode(Timer::ModeSingle);
      return;
    }
    CheckForUpdates(true);
  };
  mUpdateCheckTimer->Mode(Timer::ModeSingle);
}

void OrvaneApp::InitializePreferenceValues() { PreferencesModule::Preferences->Set("AutoCommit", true); }

bool OrvaneApp::InitializeTrevast() {
  const auto settings = SettingsDatabase::InitializeTrevast();
  switch (settings.State) {
    case SettingsDatabase::Health::Usable:
      return true;
    case SettingsDatabase::Health::UsableWithoutHistory:
      // The updater has said why; the program goes on without the files and tabs it would remember.
      return true;
    case SettingsDatabase::Health::ReadOnly: {
      // The history is there to use; the user learns why nothing new will be remembered.
      MessageDialog notice;
      notice.Message = SettingsDatabase::ReadOnlyMessage;
      notice.Explanation = settings.Reason;
      notice.ShowModal();
      return true;
    }
    case SettingsDatabase::Health::Unusable:
      break;
  }
  MessageDialog dialog;
  dialog.Message = SettingsDatabase::UnableToCreateMessage;
  dialog.Explanation = settings.Reason;
  dialog.ShowModal();
  Quit(1);
  return false;
}

void OrvaneApp::CheckForUpdates(bool silent) {
  // A new checker for every check; the silent one keeps itself alive until its answer arrives.
  auto checker = std::make_shared<VersionChecker>("Orvane", UpdateServerAddress(), AppIcon64());
  if (silent) mSilentCheck = checker;
  checker->CheckForNewVersion(silent);
}

void OrvaneApp::OnClose() {
  mUpdateCheckTimer.reset();
  if (auto check = mSilentCheck.lock()) check->Cancel();
  if (PreferencesModule::Preferences) PreferencesModule::Preferences->Save();
  SettingsDatabase::WriteWaitingDatabaseInfo();
  mStartupWindow.reset();
}

void OrvaneApp::OnNewDocument() { ShowStartupWindow(); }

std::shared_ptr<MainWindow> OrvaneApp::NewDatabaseWindow(const std::shared_ptr<FolderItem>& file) {
  auto window = std::make_shared<MainWindow>();
  // A file that does not open has been reported; its window goes without ever showing.
  if (!window->OpenDatabase(file)) return nullptr;
  Window::RetainUntilClosed(window);
  std::erase_if(mDatabaseFiles, [](const auto& entry) { return entry.first.expired(); });
  mDatabaseFiles.emplace_back(window, file);
  return window;
}

void OrvaneApp::ShowStartupWindowIfNothingShows() {
  for (Window* window : Window::List())
    if (window->Visible()) return;
  ShowStartupWindow();
}

namespace {

// Two names of one file: the same path, or links to the same file.
bool SameFile(const FolderItem& a, const FolderItem& b) {
  if (a.NativePath() == b.NativePath()) return true;
  std::error_code error;
  return std::filesystem::equivalent(a.NativePath(), b.NativePath(), error) && !error;
}

// The settings database's connection, when it is open.
std::shared_ptr<SQLiteDatabase> SettingsConnection() {
  auto settings = Trevast::DBConnection::Default();
  auto database = settings ? settings->Database() : nullptr;
  return database && database->DatabaseFile() ? database : nullptr;
}

}  // namespace

bool OrvaneApp::IsFileInUse(const std::shared_ptr<FolderItem>& file) const {
  if (!file) return false;
  if (HolderOf(*file)) return true;
  for (const auto& [window, opened] : mDatabaseFiles) {
    auto open = window.lock();
    if (open && !open->IsClosed() && opened && SameFile(*opened, *file)) return true;
  }
  auto database = SettingsConnection();
  return database && SameFile(*database->DatabaseFile(), *file);
}

std::optional<OrvaneApp::Holder> OrvaneApp::HolderOf(const FolderItem& file) const {
  // By what the connections hold, not by the names: a file renamed since it was opened has only its
  // new one.
  for (const auto& [window, opened] : mDatabaseFiles) {
    auto open = window.lock();
    auto db = open && !open->IsClosed() && opened ? open->SqliteDB() : nullptr;
    if (db && db->HoldsFileAt(file.NativePath())) return Holder{open, opened->NativePath()};
  }
  if (auto database = SettingsConnection(); database && database->HoldsFileAt(file.NativePath()))
    return Holder{nullptr, database->DatabaseFile()->NativePath()};
  return std::nullopt;
}

bool OrvaneApp::OpenUnderAnotherName(const std::shared_ptr<FolderItem>& file) {
  // The engine keeps one record of a file for all its names, but the log and journal beside each
  // name apart: a file open under two names reads and commits wrongly in both. The same name again is
  // a further window, as for every opening.
  const std::optional<Holder> holder = HolderOf(*file);
  if (!holder || holder->openedAs == file->NativePath()) return false;
  MessageDialog told;
  if (holder->window) {
    holder->window->Show();
    told.Message = "\"" + file->Name() + "\" is already open in the window \"" + holder->window->Title() +
                   "\", under another name.";
    told.Explanation = "That window opened it as \"" + holder->openedAs + "\", and \"" + file->NativePath() +
                       "\" is the same file by another name (it was renamed since, or one is a link to the other). "
                       "It is not opened a second time under another name, where changes to it would be lost: "
                       "go on in that window, now in front.";
    told.ShowModalWithin(*holder->window);
  } else {
    told.Message = "\"" + file->Name() + "\" is Orvane's own settings database, open under another name.";
    told.Explanation = "Orvane holds it open as \"" + holder->openedAs + "\", and \"" + file->NativePath() +
                       "\" is the same file by another name. It is not opened a second time under another name, "
                       "where changes to it would be lost.";
    told.ShowModal();
  }
  return true;
}

void OrvaneApp::OnOpenDocument(std::shared_ptr<FolderItem> file) {
  // Every document gets a window of its own, also a file that is open already, by the same name.
  if (!file || OpenUnderAnotherName(file)) return;
  if (auto window = NewDatabaseWindow(file))
    window->Show();
  else
    ShowStartupWindowIfNothingShows();
}

void OrvaneApp::OpenSampleDatabase(std::shared_ptr<FolderItem> file) {
  if (!file) return;
  auto window = NewDatabaseWindow(file);
  if (!window) {
    ShowStartupWindowIfNothingShows();
    return;
  }
  window->CreateSampleDatabase();  // before it is shown, so it shows the filled database
  window->Show();
}

void OrvaneApp::OpenFile(Window* parent) {
  OpenDialog dialog;
  dialog.Title = "Select a SQLite database file";
  auto file = parent ? dialog.ShowModalWithin(*parent) : dialog.ShowModal();
  if (file) OpenDocument(file);
}

void OrvaneApp::ShowStartupWindow() {
  if (!mStartupWindow) mStartupWindow = std::make_shared<StartupWindow>();
  ScreenInfo main = Screen(0);
  mStartupWindow->Left(main.Left + (main.Width - mStartupWindow->Width()) / 2);
  mStartupWindow->Top(main.Top + (main.Height - mStartupWindow->Height()) / 2);
  mStartupWindow->Show();
}

void OrvaneApp::HideStartupWindow() {
  if (mStartupWindow) mStartupWindow->Hide();
}
