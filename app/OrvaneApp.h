// OrvaneApp: the program's application object, the one instance of the framework's Application,
// reached through TheApp(). It runs the start-up (preferences, settings database, recent files,
// the silent update check), turns each document into a database window, shows and hides the
// database chooser, keeps the recent-files list, answers the application's menu commands and saves
// the preferences when the program ends. Windows call back into it; it never reaches into them
// beyond creating, showing and hiding them.
#pragma once

#include "framework/Application.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FolderItem;
class MainWindow;
class StartupWindow;
class Timer;
class VersionChecker;
class Window;

class OrvaneApp : public Application {
public:
  // Sets the version numbers, makes the shared menu bar the application's and installs the
  // application's menu handlers.
  OrvaneApp(int& argc, char** argv);
  OrvaneApp();
  ~OrvaneApp() override;

  // Puts the file at the head of the recent-files list (at most five, no path twice) and rebuilds
  // File > Open Recent. Nothing for nil.
  virtual void AddRecentItem(std::shared_ptr<FolderItem> file);
  // Hides the chooser when it exists.
  void HideStartupWindow();
  // Whether the program holds the file open: in a database window that has not closed, or as its
  // own settings database. Such a file must not be replaced under it.
  bool IsFileInUse(const std::shared_ptr<FolderItem>& file) const;
  // The open-file dialog, as a sheet of parent when one is given; a chosen file opens in a new
  // database window.
  void OpenFile(Window* parent);
  // A new database window on the file, filled with the sample database before it is shown.
  void OpenSampleDatabase(std::shared_ptr<FolderItem> file);
  // Shows the one help window, loading the page when one is given: an address, or a path on the
  // SQLite site ("/lang.html").
  void ShowSQLiteReference(const std::string& page);
  // Makes the chooser once, centres it on the main screen and shows it.
  void ShowStartupWindow();

  // The application's menu handlers (installed by item name; see AddMenuHandlers).
  bool FileCheckforUpdates_Action();
  bool FileNewDatabase_Action();
  bool FileOpen_Action();
  bool HelpAboutVaultry_Action();
  bool HelpSQLiteSQLReference_Action();
  bool HelpVisitChinookDatabase_Action();
  bool HelpVisitMarrowfenSoftware_Action();
  bool HelpVisitSQLiteSite_Action();

protected:
  void OnOpen() override;
  void OnClose() override;
  void OnNewDocument() override;
  void OnOpenDocument(std::shared_ptr<FolderItem> file) override;

private:
  void Construct();
  void AddMenuHandlers();
  void InitializePreferenceValues();
  bool InitializeTrevast();
  void LoadRecentItems();
  void RebuildOpenRecentMenu();
  // A new database window on the file, kept until it closes; not shown yet. Nil when the file
  // could not be opened (the window has told the user why).
  std::shared_ptr<MainWindow> NewDatabaseWindow(const std::shared_ptr<FolderItem>& file);
  // Who holds the file open, by what its connection holds: the first database window that does, or
  // the settings database (no window); with the name it was opened by.
  struct Holder {
    std::shared_ptr<MainWindow> window;
    std::string openedAs;
  };
  std::optional<Holder> HolderOf(const FolderItem& file) const;
  // When the program holds the file open under another name than the file's: brings the window that
  // has it to the front and tells the user so (or tells that it is the settings database), and
  // answers true; the file is not opened again.
  bool OpenUnderAnotherName(const std::shared_ptr<FolderItem>& file);
  // After a file failed to open: the chooser, unless some window of the program shows.
  void ShowStartupWindowIfNothingShows();
  // The update check; the single place where it is started (silent at start-up).
  void CheckForUpdates(bool silent);
  // Starts the silent check once the first windows are up, so that nothing of the network is
  // loaded before them.
  void CheckForUpdatesSoon();

  std::vector<std::shared_ptr<FolderItem>> mRecentItems;  // newest first
  std::shared_ptr<StartupWindow> mStartupWindow;
  std::unique_ptr<Timer> mUpdateCheckTimer;
  std::weak_ptr<VersionChecker> mSilentCheck;  // let go of when the program ends, if still running
  // Each database window made here and the file it was opened on, for as long as the window lasts.
  std::vector<std::pair<std::weak_ptr<MainWindow>, std::shared_ptr<FolderItem>>> mDatabaseFiles;
};

// The application object as an OrvaneApp; raises NilObjectException when there is none.
OrvaneApp& TheApp();
