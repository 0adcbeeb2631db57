// A table details page in a plain window with a real status line, on a real SQLite file opened by a
// real DatabaseController (automatic commit off, as a database window opens it); the data fixture's
// second connection shows what reached the file. Tests only.
#pragma once

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/StatusBar.h"
#include "data/DataFixture.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "framework/Application.h"
#include "framework/DialogResponder.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"
#include "framework/Window.h"
#include "screens/TableDetailsScreen.h"
#include "support/UiEvents.h"

class DetailsWindow : public Window {
public:
  explicit DetailsWindow(std::shared_ptr<SQLiteDatabase> db)
      : Window(577, 352), Page(*this, std::move(db)), MainStatus(*this), Expected(*this) {
    Page.StatusText = &MainStatus;
    // A status line keeps to the bottom edge as the window's does.
    MainStatus.LockTop(false);
    Expected.LockTop(false);
    Expected.Visible(false);
  }
  TableDetailsScreen Page;
  StatusBar MainStatus;
  StatusBar Expected;  // drawn with the text a test expects, to compare with MainStatus
};

class DetailsFixture : public DataFixture {
protected:
  // The bundle's resources (the SQL colouring) are found through the application object.
  static void SetUpTestSuite() {
    if (!AppExists()) new Application();
  }

  // Creates the file from the script (committed), connects the page's controller and shows the page.
  void Open(const std::string& script) {
    file = MakeDatabase("test.sqlite", script);
    controller = std::make_shared<DatabaseController>();
    ASSERT_TRUE(controller->ConnectToSQLite(file));
    db = controller->SQLiteDB();
    db->ObserveStatements([this](const std::string& sql) { statements.push_back(sql); });
    window = std::make_unique<DetailsWindow>(db);
    window->Show();
    UiEvents::Process();
  }

  void TearDown() override {
    if (db) db->ObserveStatements({});
    window.reset();
    if (controller) controller->Close();
  }

  TableDetailsScreen& page() { return window->Page; }
  ListboxBase& grid() { return window->Page.TableDataList(); }

  // Loads the schema object of that name into the page, as the window does.
  void Show(const std::string& name) {
    auto objects = DatabaseExtensions::GetObjects(db, controller->DBEncoding()).value_or(DBObjectList());
    for (const auto& object : objects)
      if (object->Name == name) {
        page().Load(object, objects);
        UiEvents::Process();
        return;
      }
    FAIL() << "no object " << name;
  }

  bool StatusShows(const std::string& text) {
    window->Expected.Visible(true);
    window->Expected.Text(text);
    UiEvents::Process();
    const bool same = UiEvents::Snapshot(window->MainStatus) == UiEvents::Snapshot(window->Expected);
    window->Expected.Visible(false);
    return same;
  }

  // The second connection, to the page's file.
  using DataFixture::Outside;
  std::shared_ptr<SQLiteDatabase> Outside() { return Outside(file); }

  QWidget* Viewport(Listbox& list) { return static_cast<QAbstractScrollArea*>(list.NativeWidget())->viewport(); }
  QPoint CellPoint(Listbox& list, int row, int column) {
    int x, y, w, h;
    list.CellBounds(row, column, x, y, w, h);
    return QPoint(x + 5, y + 5) - Viewport(list)->geometry().topLeft();
  }
  void ClickCell(Listbox& list, int row, int column) {
    QPoint p = CellPoint(list, row, column);
    UiEvents::Click(Viewport(list), p.x(), p.y());
  }
  void DoubleClickCell(Listbox& list, int row, int column) {
    QPoint p = CellPoint(list, row, column);
    UiEvents::DoubleClick(Viewport(list), p.x(), p.y());
  }
  // The in-place editor of the grid, or nullptr while no cell is edited.
  QLineEdit* Editor() {
    for (QLineEdit* e : grid().NativeWidget()->findChildren<QLineEdit*>())
      if (!e->isHidden()) return e;
    return nullptr;
  }
  // Replaces the edited cell's text, then ends the edit with a real key (Return, Tab, Escape).
  void TypeInCell(const std::string& text, int qtKey, const QString& keyText) {
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr) << "no cell is being edited";
    editor->setText(QString::fromStdString(text));
    UiEvents::Key(editor, qtKey, {}, keyText);
    UiEvents::Process();
  }
  void TypeAndReturn(const std::string& text) { TypeInCell(text, Qt::Key_Return, "\r"); }
  void TypeAndTab(const std::string& text) { TypeInCell(text, Qt::Key_Tab, "\t"); }

  std::vector<std::string> Column(int column) {
    std::vector<std::string> cells;
    for (int r = 0; r < grid().ListCount(); ++r) cells.push_back(grid().Cell(r, column));
    return cells;
  }
  // Statements run since the last call that match the start (ignoring case).
  std::vector<std::string> Ran(const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& sql : statements)
      if (TextEquals(sql.substr(0, start.size()), start)) found.push_back(sql);
    statements.clear();
    return found;
  }

  std::shared_ptr<FolderItem> file;
  std::shared_ptr<DatabaseController> controller;
  std::shared_ptr<SQLiteDatabase> db;
  std::unique_ptr<DetailsWindow> window;
  std::vector<std::string> statements;
  DialogResponder dialogs;
};
