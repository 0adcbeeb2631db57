/*
 * Builds the table designer sheet and handles its events. The column list holds one row per
 * column, with cells Name, Type, Key, NotNull and Default. A row's tag is set only for columns
 * loaded by Table, and Rows, the remove button and the statements use that tag to tell existing
 * columns from new ones. The Add Column group fills new rows through AddColumn. Create or Alter
 * ends the sheet through Finish only when its statements succeed, and Drop Table ends it with
 * DropTable set for the caller.
 */
#include "windows/TableDesignerWindow.h"

#include "data/DBObject.h"
#include "data/DatabaseController.h"
#include "framework/Dialogs.h"

TableDesignerWindow::TableDesignerWindow(std::shared_ptr<DatabaseController> db)
    : SchemaSheet(764, 470, "Create Table"), mDBController(std::move(db)) {
  Label1.SetBounds(20, 14, 100, 20);
  TableNameField.SetBounds(132, 13, 612, 22);
  TableNameField.LockRight(true);
  TableNameField.TextChange = [this] { TableNameField_TextChange(); };

  ColumnList.SetBounds(20, 47, 724, 228);
  ColumnList.LockRight(true);
  ColumnList.LockBottom(true);
  ColumnList.ColumnCount(5);
  ColumnList.HasHeading(true);
  const char* headings[] = {"Name", "Type", "Key", "NotNull", "Default"};
  for (int c = 0; c < 5; ++c) ColumnList.Heading(c, headings[c]);
  ColumnList.ColumnWidths("*,*,50,70,*");
  ColumnList.ColumnsResizable(false);
  ColumnList.SelectionType(Listbox::SelectionSingle);
  ColumnList.Open = [this] { ColumnList_Open(); };
  ColumnList.Change = [this] { ColumnList_Change(); };

  // The bar stays under the list, which grows with the sheet.
  TableActionBar.SetBounds(20, 274, 724, 22);
  TableActionBar.LockRight(true);
  TableActionBar.LockTop(false);
  TableActionBar.LockBottom(true);
  TableActionBar.hasRemovebutton(true);
  TableActionBar.RemoveButtonPressed = [this] { TableActionBar_RemoveButtonPressed(); };

  GroupBox1.SetBounds(20, 313, 724, 90);
  GroupBox1.LockRight(true);
  GroupBox1.LockTop(false);
  GroupBox1.LockBottom(true);
  // Children of the group are placed in its coordinates.
  Label2.SetBounds(11, 27, 51, 20);
  Label3.SetBounds(196, 27, 58, 20);
  Label5.SetBounds(337, 27, 29, 20);
  Label6.SetBounds(374, 27, 68, 20);
  Label4.SetBounds(458, 27, 85, 20);
  ColumnNameField.SetBounds(11, 57, 167, 22);
  ColumnNameField.KeyDown = [this](const std::string& key) { return ColumnNameField_KeyDown(key); };
  ColumnTypeCombo.SetBounds(196, 57, 129, 22);
  for (const char* type : {"TEXT", "INTEGER", "FLOAT", "BLOB"}) ColumnTypeCombo.AddRow(type);
  // Selects the first entry, TEXT, as the starting type.
  ColumnTypeCombo.ListIndex(0);
  ColumnTypeCombo.KeyDown = [this](const std::string& key) { return ColumnTypeCombo_KeyDown(key); };
  PrimaryKeyCheck.SetBounds(337, 55, 25, 20);
  PrimaryKeyCheck.Action = [this] { PrimaryKeyCheck_Action(); };
  DefaultValueField.SetBounds(458, 55, 122, 22);
  AddColumnButton.SetBounds(592, 55, 119, 22);
  AddColumnButton.Action = [this] { AddColumnButton_Action(); };
  NotNullCheck.SetBounds(386, 55, 25, 20);

  PlaceButtons(OKCancelControl1, 552, 416);
  OKCancelControl1.Open = [this] { OKCancelControl1_Open(); };
  OKCancelControl1.OKAction = [this] { OKCancelControl1_OKAction(); };
  OKCancelControl1.CancelAction = [this] { OKCancelControl1_CancelAction(); };

  DropButton.SetBounds(20, 430, 125, 20);
  DropButton.LockTop(false);
  DropButton.LockBottom(true);
  // Only an existing table can be dropped, so Table is what enables the button.
  DropButton.Enabled(false);
  DropButton.Action = [this] { DropButton_Action(); };

  // The controls open now, so a Table set after construction overrides what they set.
  OpenControls();
}

void TableDesignerWindow::Table(std::shared_ptr<DBObject> table) {
  mTable = std::move(table);
  if (!mTable) return;
  TableNameField.Text(mTable->Name);
  // The remove button stays hidden until a row added in this session is selected (see
  // ColumnList_Change).
  TableActionBar.hasRemovebutton(false);
  TableActionBar.Refresh(true);
  DropButton.Enabled(true);
  // Alter cannot put a new column into the primary key, so this checkbox is disabled; AddColumn
  // also disables the Key cell of the rows it adds.
  PrimaryKeyCheck.Enabled(false);
  OKCancelControl1.ActionButtonText("Alter");
  if (auto columns = mTable->Columns()) {
    for (const auto& column : *columns) {
      ColumnList.AddRow({column->Name, column->Type, "", "", column->DefaultValue});
      int row = ColumnList.LastIndex();
      // The tag marks the row as existing: Rows reports it as Existing and AlterTableStatements
      // skips it.
      ColumnList.RowTag(row, Variant(column));
      ColumnList.CellCheck(row, 2, column->PrimaryKey);
      ColumnList.CellCheck(row, 3, column->NotNull);
      // Alter only renames the table and adds columns: an existing column's flags are shown, not
      // offered.
      ColumnList.CellCheckEnabled(row, 2, false);
      ColumnList.CellCheckEnabled(row, 3, false);
    }
  }
}

// ---- Event handlers.

void TableDesignerWindow::TableNameField_TextChange() { TableName = TableNameField.Text(); }

void TableDesignerWindow::ColumnList_Open() {
  // Cells 2 and 3 become checkboxes, which CellCheck reads and writes.
  ColumnList.ColumnType(2, Listbox::TypeCheckbox);
  ColumnList.ColumnType(3, Listbox::TypeCheckbox);
}

void TableDesignerWindow::ColumnList_Change() {
  int row = ColumnList.ListIndex();
  if (row < 0) return;
  // Only rows without a tag, that is rows added here, can be removed; selecting an existing column
  // hides the button.
  TableActionBar.hasRemovebutton(ColumnList.RowTag(row).IsNull());
  TableActionBar.Refresh(true);
}

void TableDesignerWindow::OKCancelControl1_CancelAction() { Finish(true); }

void TableDesignerWindow::OKCancelControl1_Open() { OKCancelControl1.ActionButtonText("Create"); }

void TableDesignerWindow::OKCancelControl1_OKAction() {
  // The checks run in order, and any failure returns before Finish, so the sheet stays open.
  if (!TableNameGiven(TableNameField)) return;
  if (mTable && !ColumnNameField.Text().empty()) {
    // A name typed but never added would otherwise go unnoticed, as if Alter had done it.
    MsgBox("The column \"" + ColumnNameField.Text() +
           "\" has not been added: press Add Column to add it, or clear its name. Existing columns cannot be "
           "changed here.");
    ColumnNameField.SetFocus();
    return;
  }
  if (mTable ? AlterTable() : CreateTable()) Finish(false);
}

void TableDesignerWindow::TableActionBar_RemoveButtonPressed() {
  int row = ColumnList.ListIndex();
  if (row >= 0) ColumnList.RemoveRow(row);
}

void TableDesignerWindow::DropButton_Action() {
  // This is not a cancel: the caller sees Cancelled false with DropTable true and asks for
  // confirmation itself.
  DropTable = true;
  Finish(false);
}

void TableDesignerWindow::AddColumnButton_Action() { AddColumn(); }

bool TableDesignerWindow::ColumnNameField_KeyDown(const std::string& key) {
  // Any key but Return is passed on to the field; Return adds the column and is consumed.
  if (key != "\r") return false;
  AddColumn();
  return true;
}

void TableDesignerWindow::PrimaryKeyCheck_Action() {
  // A key column is made Not Null too; clearing the key leaves Not Null as it was.
  if (PrimaryKeyCheck.Value()) NotNullCheck.Value(true);
}

// Return in the type combo adds the column, as it does in the name field.
bool TableDesignerWindow::ColumnTypeCombo_KeyDown(const std::string& key) { return ColumnNameField_KeyDown(key); }

void TableDesignerWindow::AddColumn() {
  std::string name = ColumnNameField.Text();
  // An empty name adds nothing and shows no message.
  if (name.empty()) return;
  std::string type = ColumnTypeCombo.Text();
  std::string defaultValue = DefaultValueField.Text();
  bool key = PrimaryKeyCheck.Value();
  bool notNull = NotNullCheck.Value();
  // In alter mode a new Not Null column is added with NOT NULL DEFAULT and this default value, so
  // an empty default is refused here.
  if (mTable && notNull && defaultValue.empty()) {
    MsgBox("You must specify a default value when adding a Not Null column to an existing table.");
    DefaultValueField.SetFocus();
    return;
  }
  // The row gets no tag, so it counts as a new column.
  ColumnList.AddRow({name, type, "", "", defaultValue});
  int row = ColumnList.LastIndex();
  ColumnList.CellCheck(row, 2, key);
  ColumnList.CellCheck(row, 3, notNull);
  // A column added to an existing table cannot join its primary key.
  if (mTable) ColumnList.CellCheckEnabled(row, 2, false);
  // The group is reset for the next column: the type goes back to TEXT and both checks are
  // cleared.
  ColumnNameField.Text("");
  ColumnTypeCombo.Text("TEXT");
  DefaultValueField.Text("");
  PrimaryKeyCheck.Value(false);
  NotNullCheck.Value(false);
  ColumnNameField.SetFocus();
  ColumnList.ListIndex(row);
}
