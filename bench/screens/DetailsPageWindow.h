// A table details page in a plain window with its own status line, and the page opened on a file's
// table by a real DatabaseController, shown, with the row limit and the filter off: what the grid
// benchmarks load. Benchmarks only.
#pragma once

#include <QApplication>

#include <memory>
#include <string>

#include "controls/StatusBar.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "framework/FolderItem.h"
#include "framework/Window.h"
#include "screens/TableDetailsScreen.h"

class DetailsWindow : public Window {
public:
  explicit DetailsWindow(std::shared_ptr<SQLiteDatabase> db) : Window(577, 352), Page(*this, std::move(db)), Status(*this) {
    Page.StatusText = &Status;
    Status.LockTop(false);
  }
  TableDetailsScreen Page;
  StatusBar Status;
};

// The file's connection, its schema's objects, the table of that name, and a shown page on the
// connection, not yet loaded. The connection closes with it.
struct DetailsPageOnFile {
  DetailsPageOnFile(const std::string& path, const std::string& name) {
    controller->ConnectToSQLite(FolderItem::Create(path));
    objects = DatabaseExtensions::GetObjects(controller->SQLiteDB(), controller->DBEncoding()).value_or(DBObjectList());
    for (const auto& o : objects)
      if (o->Name == name) table = o;
    window = std::make_unique<DetailsWindow>(controller->SQLiteDB());
    window->Page.LimitRowsCheck().Value(false);
    window->Page.FilterCheck().Value(false);
    window->Show();
    QApplication::processEvents();
  }
  ~DetailsPageOnFile() { controller->Close(); }
  DetailsPageOnFile(const DetailsPageOnFile&) = delete;
  DetailsPageOnFile& operator=(const DetailsPageOnFile&) = delete;

  std::shared_ptr<DatabaseController> controller = std::make_shared<DatabaseController>();
  DBObjectList objects;
  std::shared_ptr<DBObject> table;
  std::unique_ptr<DetailsWindow> window;
};
