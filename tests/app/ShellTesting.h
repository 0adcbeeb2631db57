// What the application-shell tests share: a private application-data folder, real SQLite files,
// and a run of the real application object whose test body runs inside its event loop, after
// which the program quits through its normal quit path. Tests only.
#pragma once

#include "app/MainMenu.h"
#include "app/OrvaneApp.h"
#include "framework/Clock.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Window.h"
#include "store/DBConnection.h"
#include "store/DBObject.h"
#include "support/TempFolder.h"
#include "windows/MainWindow.h"
#include "windows/StartupWindow.h"

#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(mFolder / "data");
    setenv("XDG_DATA_HOME", (mFolder / "data").c_str(), 1);
  }
  void TearDown() override {
    Clock::SetTestUnixNow(std::nullopt);
    Trevast::DBConnection::SetDefault(nullptr);
    Trevast::DBObject::SetFactory(nullptr);
  }

  // The program's own folder and the files in it.
  std::string ProgramFolder() const { return mFolder / ("data/" + ProgramFolderName()); }
  std::string SettingsPath() const { return ProgramFolder() + "/Orvane Lite.sqlite"; }
  std::string PreferencesPath() const { return ProgramFolder() + "/Orvane.plist"; }

  // A real SQLite file with one table.
  std::string NewDatabase(const std::string& name) {
    std::string path = mFolder / name;
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE t (x)");
    db.Commit();
    db.Close();
    return path;
  }

  // Runs the program with the launch documents; body runs once the event loop has started, then
  // the program quits through RequestQuit unless the body ended it. Answers Run's exit code.
  int RunProgram(const std::vector<std::string>& documents, const std::function<void(OrvaneApp&)>& body) {
    std::vector<std::string> args{"orvane"};
    args.insert(args.end(), documents.begin(), documents.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = int(args.size());
    OrvaneApp app(argc, argv.data());
    QObject runOnly;  // the body goes with this run when the loop never starts
    QTimer::singleShot(0, &runOnly, [&] {
      if (body) body(app);
      if (!app.Quitting()) app.RequestQuit();
    });
    return app.Run();
  }

  template <class T>
  static std::vector<T*> WindowsOf() {
    std::vector<T*> found;
    for (Window* w : Window::List())
      if (auto* t = dynamic_cast<T*>(w); t && !w->IsClosed()) found.push_back(t);
    return found;
  }

  // The windows' titles, sorted.
  template <class T>
  static std::vector<std::string> Titles(const std::vector<T*>& windows) {
    std::vector<std::string> titles;
    for (auto* w : windows) titles.push_back(w->Title());
    std::sort(titles.begin(), titles.end());
    return titles;
  }

  // The texts of a submenu's entries, in order.
  static std::vector<std::string> EntryTexts(const std::shared_ptr<MenuItem>& menu, int from = 0) {
    std::vector<std::string> texts;
    for (int i = from; menu && i < menu->Count(); ++i) texts.push_back(menu->Item(i)->Text());
    return texts;
  }

  TempFolder mFolder;
};
