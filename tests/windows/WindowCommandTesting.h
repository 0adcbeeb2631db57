// What the tests of the database window's commands share: menu commands and the enabling step as
// the menu bar runs them, a second connection that sees only what the window committed, the
// status line, clicks on the tab strip, pop-up menus answered by the test, and sheets operated
// while their modal run waits. Tests only.
#pragma once

#include "MainWindowFixture.h"
#include "WhenShown.h"

#include "controls/CustomTab.h"
#include "controls/StatusBar.h"
#include "framework/DialogResponder.h"
#include "framework/PopupMenu.h"
#include "framework/Picture.h"
#include "framework/RecordSet.h"
#include "prefs/Preferences.h"
#include "prefs/ProjectPictures.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <set>
#include <utility>

class WindowCommandTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (!PreferencesModule::Preferences) PreferencesModule::Initialize();
    PreferencesModule::Preferences->Set("AutoCommit", true);
  }
  void TearDown() override {
    PopupMenu::SetResponderForTests(nullptr);
    mExpected.reset();
    mProbe.reset();
    // Windows the application made (File > Open, the sample) go too, as the system ends the
    // program: without a question about text a test typed.
    if (!mApp.Quitting()) mApp.RequestQuit(true);
    for (auto* window : WindowsOf<MainWindow>()) window->Close();
    UiEvents::Process();
    for (auto& db : mOutside) db->Close();
    MainWindowFixture::TearDown();
  }

  static bool Command(const std::string& name) { return MainMenu::Shared()->HandleMenuCommand(name); }

  // The window-dependent items that the enabling step turned on.
  static std::set<std::string> EnabledItems() {
    MainMenu::Shared()->EnableMenuItems();
    std::set<std::string> on;
    for (const char* name : {"FileOpenSQL", "FileSave", "FileExportData", "TablesOpenTableDetails", "TablesRenameTable",
                             "TablesAlterTable", "TablesDropTable", "TablesLoadData", "TablesEditData", "SQLRunSQL",
                             "SQLExplainSQL"})
      if (MainMenu::Shared()->Child(name)->Enabled()) on.insert(name);
    return on;
  }
  static bool ItemEnabled(const std::string& name) {
    MainMenu::Shared()->EnableMenuItems();
    return MainMenu::Shared()->Child(name)->Enabled();
  }

  // Whether the status line shows the text: it holds the text, whole, and draws it as a bar of the
  // same size draws it (so a text cut at the bar's end is drawn cut, with its mark).
  bool StatusShows(MainWindow& w, const std::string& text) {
    return w.MainStatus().ShownText() == text && StatusDrawnAs(w, text);
  }
  // Whether the status line's pixels are those of a bar of the same size showing the text.
  bool StatusDrawnAs(MainWindow& w, const std::string& text) {
    if (!mProbe) {
      mProbe = std::make_unique<Window>(w.MainStatus().Width(), 40);
      mExpected = std::make_unique<StatusBar>(*mProbe);
      mExpected->SetBounds(0, 20, w.MainStatus().Width(), w.MainStatus().Height());
      mExpected->DefaultLeft(0);
      // Never shown: the database window stays in front for the menu commands.
    }
    mExpected->Text(text);
    UiEvents::Process();
    return UiEvents::Snapshot(w.MainStatus()) == UiEvents::Snapshot(*mExpected);
  }

  // Closes the second connections now: while one of this process holds a file, its log and index
  // stay for it, beside the name, even once the window closes.
  void CloseOutside() {
    for (auto& db : mOutside) db->Close();
    mOutside.clear();
  }
  // A second connection to the file, closed by TearDown (or CloseOutside).
  SQLiteDatabase& Outside(const std::string& path) {
    auto db = std::make_shared<SQLiteDatabase>();
    db->DatabaseFile(FolderItem::Create(path));
    EXPECT_TRUE(db->Connect()) << db->ErrorMessage();
    mOutside.push_back(db);
    return *db;
  }
  // The first field of the first row as text, "<none>" without a row, "<error>" on failure.
  static std::string Scalar(Database& on, const std::string& sql) {
    auto rs = on.SQLSelect(sql);
    if (!rs) return "<error>";
    if (rs->EOF()) return "<none>";
    return rs->IdxField(1).StringValue();
  }
  // The statements the window's connection runs from now on, reads (SELECT, PRAGMA) left out.
  std::vector<std::string>& WatchChanges(MainWindow& w) {
    w.SqliteDB()->ObserveStatements([this](const std::string& sql) {
      if (sql.rfind("SELECT", 0) != 0 && sql.rfind("PRAGMA", 0) != 0) mExecuted.push_back(sql);
    });
    return mExecuted;
  }

  // Answers the next pop-up menus: records each menu's item texts and chooses the item with the
  // given text ("" dismisses the menu).
  void AnswerMenus(const std::string& choose) {
    PopupMenu::SetResponderForTests([this, choose](const PopupMenu& menu, int x, int y) {
      mMenuPoint = {x, y};
      mMenuTexts.clear();
      int chosen = -1;
      for (size_t i = 0; i < menu.Items().size(); ++i) {
        mMenuTexts.push_back(menu.Items()[i].text);
        if (!choose.empty() && menu.Items()[i].text == choose) chosen = int(i);
      }
      ++mMenusShown;
      return chosen;
    });
  }

  // A right click on the tree at height y (after a paint has laid the rows out).
  static void RightClick(MainWindow& w, int y) {
    UiEvents::Snapshot(w.DBSourceList());
    UiEvents::Press(w.DBSourceList(), 100, y, Qt::RightButton);
    UiEvents::Release(w.DBSourceList(), 100, y, Qt::RightButton);
  }
  void RightClick(MainWindow& w, const std::string& name) {
    UiEvents::Snapshot(w.DBSourceList());
    if (auto item = TreeItem(w, name)) RightClick(w, item->rowTop + 10);
  }

  // A click in the middle of tab index of the strip, where the strip draws it while every tab has
  // room for its full caption.
  static void ClickTab(MainWindow& w, int index) {
    const auto [left, length] = TabSpan(w, index);
    ClickStrip(w, left + length / 3, 12);  // clear of the close box at the right end
  }
  // A click on the close box at the right end of tab index, the pointer on it first.
  static void ClickCloseBox(MainWindow& w, int index) {
    const auto [left, length] = TabSpan(w, index);
    const int box = closeBoxData()->Width();
    const int x = left + length - rightTabOutline()->Width() - box / 2;
    const int y = (tabBackground()->Height() - closeBoxData()->Height()) / 2 + 1 + box / 2;
    UiEvents::Move(w.Tabs(), x, y);
    ClickStrip(w, x, y);
  }
  // Where the strip draws tab index: its left end and its length.
  static std::pair<int, int> TabSpan(MainWindow& w, int index) {
    const int overlap = rightTabOutline()->Width();
    auto length = [&](int i) {
      return std::max(80, CustomTab(w.Tabs().caption(i), i == 0 ? database16() : table16(), i > 0, 0, "").width());
    };
    int x = 0;
    for (int i = 0; i < index; ++i) x += length(i) - overlap;
    return {x, length(index)};
  }
  static void ClickStrip(MainWindow& w, int x, int y) {
    UiEvents::Press(w.Tabs(), x, y);
    UiEvents::Release(w.Tabs(), x, y);
    UiEvents::Process();
  }

  static void Type(Control& c, const std::string& text) { QTest::keyClicks(c.NativeWidget(), QString::fromStdString(text)); }
  static void Return(Control& c) { UiEvents::Key(c, Qt::Key_Return, {}, "\r"); }
  static void Escape(Control& c) { UiEvents::Key(c, Qt::Key_Escape, {}, "\x1b"); }

  std::vector<std::string> mMenuTexts;
  std::pair<int, int> mMenuPoint{-1, -1};
  int mMenusShown = 0;
  std::vector<std::string> mExecuted;

private:
  std::unique_ptr<Window> mProbe;
  std::unique_ptr<StatusBar> mExpected;
  std::vector<std::shared_ptr<SQLiteDatabase>> mOutside;
};
