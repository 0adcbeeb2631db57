// An SQL editor page in a plain window with a real status line, on a real SQLite file opened by a
// real connection object, and a second connection to the same file that sees only what was
// committed. The status line is read by drawing the expected text on a second bar and comparing
// the two pictures. Tests only.
#pragma once

#include "controls/ListboxBase.h"
#include "controls/StatusBar.h"
#include "data/DatabaseController.h"
#include "data/VariantExtensions.h"
#include "editor/control/CodeEditField.h"
#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Timer.h"
#include "framework/Window.h"
#include "prefs/Preferences.h"
#include "screens/SQLEditorScreen.h"
#include "support/TempFolder.h"
#include "support/UiEvents.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class PageWindow : public Window {
public:
  // Narrower than the test screen (800 pixels) with its frame, so it opens at this size.
  PageWindow() : Window(780, 420), Shown(*this), Expected(*this) {}
  StatusBar Shown;
  StatusBar Expected;
};

class SQLEditorTest : public ::testing::Test {
protected:
  // The program's resources are found through the application object: one for the whole run.
  static void SetUpTestSuite() {
    if (!AppExists()) new Application();
  }

  // The file starts with t(a, b) holding (1, 'x'), (2, NULL), (3, 'z').
  virtual std::string Schema() const {
    return "CREATE TABLE t(a INTEGER, b TEXT);"
           "INSERT INTO t VALUES (1, 'x'), (2, NULL), (3, 'z');";
  }

  void SetUp() override {
    PreferencesModule::Initialize();
    AutoCommit(true);
    {
      auto maker = std::make_shared<SQLiteDatabase>();
      maker->DatabaseFile(FolderItem::Create(path));
      ASSERT_TRUE(maker->CreateDatabaseFile());
      maker->SQLExecuteScript(Schema());
      ASSERT_FALSE(maker->Error()) << maker->ErrorMessage();
      maker->Close();
    }
    controller = std::make_shared<DatabaseController>();
    ASSERT_TRUE(controller->ConnectToSQLite(FolderItem::Create(path)));
    observer->DatabaseFile(FolderItem::Create(path));
    ASSERT_TRUE(observer->Connect());
    page = std::make_unique<SQLEditorScreen>(window, controller);
    page->StatusText = &window.Shown;
    window.Show();
    UiEvents::Process();
  }

  void TearDown() override {
    page.reset();
    observer->Close();
    controller->Close();
    PreferencesModule::Preferences.reset();
  }

  static void AutoCommit(bool on) { PreferencesModule::Preferences->Set("AutoCommit", on); }

  // Types the text into the editor and sends the command, as the window does for Run SQL.
  void Run(const std::string& sql, const std::string& command = "RunSQL") {
    page->SQLCommand(sql);
    page->ProcessCommand(command);
  }

  // The page gives its editor the keyboard a moment after it opens (its focus timer): a test that
  // puts the focus elsewhere on the page waits for that moment, or the timer takes it back.
  void AfterTheEditorTookTheFocus() {
    EXPECT_TRUE(WaitUntil([&] { return page->SetFocusTimer().Mode() == Timer::ModeOff; }));
  }

  // Whether the status line shows exactly this text.
  bool StatusReads(const std::string& text) {
    window.Expected.Text(text);
    UiEvents::Process();
    return UiEvents::Snapshot(window.Shown) == UiEvents::Snapshot(window.Expected);
  }

  std::vector<std::string> Headings() const {
    std::vector<std::string> out;
    for (int c = 0; c < page->ResultList().ColumnCount(); ++c) out.push_back(page->ResultList().Heading(c));
    return out;
  }
  std::vector<std::vector<std::string>> Rows() const {
    const ListboxBase& list = page->ResultList();
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < list.ListCount(); ++r) {
      out.emplace_back();
      for (int c = 0; c < list.ColumnCount(); ++c) out.back().push_back(list.Cell(r, c));
    }
    return out;
  }

  // The first column of every row the second connection reads: only what was committed.
  std::vector<std::string> Committed(const std::string& sql) {
    std::vector<std::string> out;
    auto rs = observer->SQLSelect(sql);
    EXPECT_FALSE(observer->Error()) << observer->ErrorMessage();
    for (; rs && !rs->EOF(); rs->MoveNext()) out.push_back(VariantExtensions::DisplayValue(rs->IdxField(1).Value()));
    return out;
  }

  TempFolder folder;
  std::string path = folder / "page.sqlite";
  std::shared_ptr<DatabaseController> controller;
  std::shared_ptr<SQLiteDatabase> observer = std::make_shared<SQLiteDatabase>();
  PageWindow window;
  std::unique_ptr<SQLEditorScreen> page;
};
