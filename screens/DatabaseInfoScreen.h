// DatabaseInfoScreen: the page of a database window's "Database" tab. It shows, read-only, the
// open file's name, size and SQLite version and the values of 32 PRAGMA settings of the window's
// connection, in one two-column list split into two groups by grey header rows. The window sets
// SqliteDB and calls LoadProperties; the page only reads (never a write, never a transaction
// left open) and shows no message.
#pragma once

#include "framework/ContainerControl.h"
#include "screens/DBProperty.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

class Graphics;
class Listbox;
class SQLiteDatabase;

class DatabaseInfoScreen : public ContainerControl {
public:
  explicit DatabaseInfoScreen(ControlHost host);
  ~DatabaseInfoScreen() override;

  Listbox& PropertyList() const { return *mPropertyList; }

  // Empties the list and fills it again from SqliteDB.
  void LoadProperties();

  // The window's connection; nil until a file is connected.
  std::shared_ptr<SQLiteDatabase> SqliteDB;

  // The PRAGMAs the page lists, in the order it lists them.
  static const char* const PragmaNames[32];

private:
  bool PropertyList_CellBackgroundPaint(Graphics& g, int row, int column);
  bool PropertyList_CellClick(int row, int column, int x, int y);

  void AddGeneralProperty(const std::string& name, const std::string& value);
  void AddGroupHeader(const std::string& title);
  void AddPragma(const std::string& name);
  void AddPragmaValue(const std::string& name, const std::string& value);
  void AddPropertyRow(DBProperty::PropertyType type, std::initializer_list<std::string_view> cells);
  bool IsGroupHeader(int row) const;

  std::unique_ptr<Listbox> mPropertyList;
};
