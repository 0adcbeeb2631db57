// TableDetailsScreen, STAND-IN: the least details page of a table or view, so that a database
// window can open its "Table" and "View" tabs before the real page exists. Load keeps the object
// and names it on the page; commands are ignored. The real page replaces this file, keeping the
// constructor, StatusText, Load and ProcessCommand.
#pragma once

#include "data/DBObject.h"
#include "framework/ContainerControl.h"

#include <memory>
#include <string>

class Label;
class SQLiteDatabase;
class StatusBar;

class TableDetailsScreen : public ContainerControl {
public:
  TableDetailsScreen(ControlHost host, std::shared_ptr<SQLiteDatabase> db);
  ~TableDetailsScreen() override;

  // Shows the table or view; objects are the window's schema records (its triggers among them).
  void Load(std::shared_ptr<DBObject> table, const DBObjectList& objects);
  // A command from the window ("Load", "Edit", "ExportData"), compared ignoring case; the
  // stand-in knows none.
  void ProcessCommand(const std::string& command);

  // The object last loaded; nil before the first Load.
  const std::shared_ptr<DBObject>& Table() const { return mTable; }
  bool IsView() const;

  // The window's status line, lent to the page.
  StatusBar* StatusText = nullptr;

private:
  std::shared_ptr<SQLiteDatabase> mSqliteDB;
  std::shared_ptr<DBObject> mTable;
  DBObjectList mDBObjects;
  std::unique_ptr<Label> mNote;
};
