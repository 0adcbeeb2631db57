// TableDesignerWindow: the statements of Create and Alter, and how they run.
#include "windows/TableDesignerWindow.h"

#include "data/DBObject.h"
#include "data/DatabaseController.h"
#include "data/SchemaChange.h"
#include "data/StringExtensions.h"
#include "framework/Dialogs.h"

using StringExtensions::Quote;
using StringExtensions::SQLNameWrap;

std::vector<TableDesignerWindow::ColumnRow> TableDesignerWindow::Rows() const {
  std::vector<ColumnRow> rows;
  for (int row = 0; row < ColumnList.ListCount(); ++row) {
    ColumnRow r;
    r.Name = ColumnList.Cell(row, 0);
    r.Type = ColumnList.Cell(row, 1);
    r.Key = ColumnList.CellCheck(row, 2);
    r.NotNull = ColumnList.CellCheck(row, 3);
    r.Default = ColumnList.Cell(row, 4);
    r.Existing = !ColumnList.RowTag(row).IsNull();
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string TableDesignerWindow::CreateTableStatement() const {
  std::string sql = "CREATE TABLE " + SQLNameWrap(TableNameField.Text()) + " (";
  std::string separator, keys;
  for (const ColumnRow& row : Rows()) {
    std::string line = "  " + SQLNameWrap(row.Name) + " " + row.Type;
    if (row.Key) keys += (keys.empty() ? "" : ",") + SQLNameWrap(row.Name);
    if (row.NotNull) line += " NOT NULL";
    if (!row.Default.empty()) line += " DEFAULT " + Quote(row.Default);
    sql += separator + "\n" + line;
    separator = ",";
  }
  if (!keys.empty()) sql += ", \n  PRIMARY KEY (" + keys + ")\n";
  return sql + ");";
}

std::vector<SchemaStatement> TableDesignerWindow::AlterTableStatements() const {
  if (!mTable) return {};
  const std::string newName = TableNameField.Text();
  // A change of letter case alone is a rename too.
  std::vector<SchemaStatement> statements =
      RenameTableStatements(*mDBController, mTable->Name, newName, mTable->Schema);
  for (const ColumnRow& row : Rows()) {
    if (row.Existing) continue;
    std::string add = "ALTER TABLE " + SQLNameWrap(mTable->Schema, newName) + " ADD COLUMN " + SQLNameWrap(row.Name) +
                      " " + row.Type;
    if (row.NotNull)
      add += " NOT NULL DEFAULT " + Quote(row.Default);
    else if (!row.Default.empty())
      add += " DEFAULT " + Quote(row.Default);
    statements.push_back({add + ";"});
  }
  return statements;
}

bool TableDesignerWindow::CreateTable() { return RunStatements({{CreateTableStatement()}}); }

bool TableDesignerWindow::AlterTable() { return RunStatements(AlterTableStatements()); }

bool TableDesignerWindow::RunStatements(const std::vector<SchemaStatement>& statements) {
  if (statements.empty()) return true;
  // What the designer makes or alters waits in the window's transaction, as a drop does, whatever
  // the preference: Commit, or the next committed run or edit, writes it.
  auto failure = RunSchemaChange(*mDBController, statements, false);
  // The engine's message in this report's own words, not DatabaseExtensions::ErrorText's (named there).
  if (failure) MsgBox(*failure);
  return !failure;
}
