// What the database-window tests share: the application object, the settings database in a
// private folder, real sample files, windows opened on them, and the tree, tabs and "Database"
// page read back as texts; clicks on the tree go through real mouse events. Tests only.
#pragma once

#include "app/ShellTesting.h"

#include "controls/CustomTabPanelTabs.h"
#include "controls/SourceList.h"
#include "framework/Clock.h"
#include "framework/Listbox.h"
#include "framework/PagePanel.h"
#include "screens/DatabaseInfoScreen.h"
#include "store/SettingsDatabase.h"
#include "support/UiEvents.h"
#include "windows/MainToolbar.h"

#include <memory>
#include <string>
#include <vector>

class MainWindowFixture : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(SettingsDatabase::InitializeTrevast().State, SettingsDatabase::Health::Usable);
  }
  void TearDown() override {
    // As the system ends the program: text a test typed into an SQL editor goes without a question.
    if (!mApp.Quitting()) mApp.RequestQuit(true);
    for (auto& window : mWindows)
      if (!window->IsClosed()) window->Close();
    mWindows.clear();
    for (auto* chooser : WindowsOf<StartupWindow>()) chooser->Close();
    Clock::SetTestMicroseconds(std::nullopt);
    ShellTest::TearDown();
  }

  // A file made by the script (statements run one by one, each committed).
  std::string MakeFile(const std::string& name, const std::string& script) {
    std::string path = mFolder / name;
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(db.CreateDatabaseFile());
    db.SQLExecuteScript(script);
    EXPECT_FALSE(db.Error()) << db.ErrorMessage();
    db.Close();
    return path;
  }

  // Tables "b", "A", "Order Details", "Database" and "Sales19", a view, an index, a trigger, and
  // sqlite_sequence and sqlite_stat1 that the engine keeps.
  std::string SampleFile(const std::string& name = "sample.db") {
    return MakeFile(name,
                    "CREATE TABLE b (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
                    "CREATE TABLE A (x, y);"
                    "CREATE TABLE \"Order Details\" (OrderID INTEGER, Quantity INTEGER);"
                    "CREATE TABLE \"Database\" (k TEXT);"
                    "CREATE TABLE Sales19 (amount REAL);"
                    "CREATE VIEW BigOrders AS SELECT * FROM \"Order Details\" WHERE Quantity > 10;"
                    "CREATE INDEX idx_a ON A (x);"
                    "CREATE TRIGGER trg_b AFTER INSERT ON b BEGIN UPDATE A SET y = 1; END;"
                    "INSERT INTO b (name) VALUES ('one'), ('two');"
                    "INSERT INTO A VALUES (1, 2);"
                    "ANALYZE;");
  }

  // A shown window on the file.
  MainWindow& Open(const std::string& path) {
    auto window = std::make_shared<MainWindow>();
    EXPECT_TRUE(window->OpenDatabase(FolderItem::Create(path)));
    window->Show();
    mWindows.push_back(window);
    UiEvents::Process();
    return *window;
  }

  static std::shared_ptr<SourceListTitle> Group(MainWindow& w, int index) {
    return std::dynamic_pointer_cast<SourceListTitle>(w.DBSourceList().Item(index));
  }
  static std::vector<std::string> Items(MainWindow& w, int group) {
    std::vector<std::string> texts;
    auto title = Group(w, group);
    for (int i = 0; title && i < title->ListCount(); ++i)
      texts.push_back(std::dynamic_pointer_cast<SourceListItem>(title->Child(i))->text());
    return texts;
  }
  static std::shared_ptr<SourceListItem> TreeItem(MainWindow& w, const std::string& name) {
    for (int group : {0, 1}) {
      auto title = Group(w, group);
      for (int i = 0; title && i < title->ListCount(); ++i) {
        auto item = std::dynamic_pointer_cast<SourceListItem>(title->Child(i));
        if (item->text() == name) return item;
      }
    }
    ADD_FAILURE() << "no tree item " << name;
    return nullptr;
  }
  // The selected tree items' texts.
  static std::vector<std::string> SelectedItems(MainWindow& w) {
    std::vector<std::string> texts;
    for (int group : {0, 1}) {
      auto title = Group(w, group);
      for (int i = 0; title && i < title->ListCount(); ++i) {
        auto item = std::dynamic_pointer_cast<SourceListItem>(title->Child(i));
        if (item->selected()) texts.push_back(item->text());
      }
    }
    return texts;
  }
  static std::vector<std::string> TabCaptions(MainWindow& w) {
    std::vector<std::string> captions;
    for (int i = 0; i < w.Tabs().tabCount(); ++i) captions.push_back(w.Tabs().caption(i));
    return captions;
  }
  static DatabaseInfoScreen& InfoPage(MainWindow& w) {
    return dynamic_cast<DatabaseInfoScreen&>(*w.TabPages().Page(0).Control(0));
  }
  static std::string InfoValue(MainWindow& w, const std::string& name) {
    Listbox& list = InfoPage(w).PropertyList();
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.Cell(i, 0) == name) return list.Cell(i, 1);
    return "(no row)";
  }

  // Single and double clicks on a tree item; the pinned clock keeps single clicks apart.
  void Click(MainWindow& w, const std::string& name) { ClickRow(w, Paint(w, name), 1); }
  void DoubleClick(MainWindow& w, const std::string& name) { ClickRow(w, Paint(w, name), 2); }
  // The same on any row of the tree, a group's title too, once the tree is painted.
  void ClickRow(MainWindow& w, const std::shared_ptr<SourceListElement>& row, int clicks) {
    mTick += 1000;
    Clock::SetTestMicroseconds(double(mTick) * 1e6 / 60);
    if (!row) return;
    for (int i = 0; i < clicks; ++i) UiEvents::Click(w.DBSourceList(), 100, row->rowTop + 10);
  }

  OrvaneApp mApp;
  std::vector<std::shared_ptr<MainWindow>> mWindows;

private:
  std::shared_ptr<SourceListItem> Paint(MainWindow& w, const std::string& name) {
    UiEvents::Snapshot(w.DBSourceList());
    UiEvents::Process();
    return TreeItem(w, name);
  }
  int64_t mTick = 100000;
};
