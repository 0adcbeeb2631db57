// TableDesignerWindow: the "Create Table" sheet of a database window. In creation mode the user
// names a table and lists its columns, and Create runs one CREATE TABLE; given an existing table
// (Table), the sheet renames it (also when only the letter case changes) and appends columns
// (Alter), or asks for it to be dropped; the existing columns are shown for reading only, and Alter
// with a column name typed but not added says so and stays open. A table name that is empty or
// blank is refused. Its statements run on the window's connection inside a savepoint: a failure
// shows the engine's message, undoes the sheet's statements and keeps the sheet open. It never
// commits: its work waits in the window's transaction. The database window reads Cancelled,
// DropTable and TableName after the sheet has closed; the sheet never connects, rolls back the
// window's work or closes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/ActionBar.h"
#include "data/SchemaChange.h"
#include "controls/OKCancelControl.h"
#include "framework/CheckBox.h"
#include "framework/ComboBox.h"
#include "framework/GroupBox.h"
#include "framework/Label.h"
#include "framework/Listbox.h"
#include "framework/PushButton.h"
#include "framework/TextField.h"
#include "windows/SchemaSheet.h"

class DatabaseController;
class DBObject;

class TableDesignerWindow : public SchemaSheet {
public:
  explicit TableDesignerWindow(std::shared_ptr<DatabaseController> db);

  // Puts the sheet into alter mode for the table; set once, before the sheet is shown.
  void Table(std::shared_ptr<DBObject> table);

  bool DropTable = false;
  // The name field's text, copied on every change.
  std::string TableName;

  // The sheet's controls, placed in the order of the Tab key.
  Label Label1{*this, "Table Name:"};
  TextField TableNameField{*this};
  Listbox ColumnList{*this};
  GroupBox GroupBox1{*this, "Add Column"};
  Label Label2{GroupBox1, "Name:"};
  Label Label3{GroupBox1, "Type:"};
  Label Label5{GroupBox1, "PK:"};
  Label Label6{GroupBox1, "Not Null:"};
  Label Label4{GroupBox1, "Default:"};
  TextField ColumnNameField{GroupBox1};
  ComboBox ColumnTypeCombo{GroupBox1};
  CheckBox PrimaryKeyCheck{GroupBox1};
  CheckBox NotNullCheck{GroupBox1};
  TextField DefaultValueField{GroupBox1};
  PushButton AddColumnButton{GroupBox1, "Add Column"};
  OKCancelControl OKCancelControl1{*this};
  PushButton DropButton{*this, "Drop Table"};
  ActionBar TableActionBar{*this};

protected:
  ::Control& FirstField() override { return TableNameField; }

private:
  void TableNameField_TextChange();
  void ColumnList_Open();
  void ColumnList_Change();
  void OKCancelControl1_CancelAction();
  void OKCancelControl1_Open();
  void OKCancelControl1_OKAction();
  void TableActionBar_RemoveButtonPressed();
  void DropButton_Action();
  void AddColumnButton_Action();
  bool ColumnNameField_KeyDown(const std::string& key);
  void PrimaryKeyCheck_Action();
  bool ColumnTypeCombo_KeyDown(const std::string& key);

  // The columns of the list as the statements read them.
  struct ColumnRow {
    std::string Name, Type, Default;
    bool Key = false, NotNull = false, Existing = false;
  };
  std::vector<ColumnRow> Rows() const;
  std::string CreateTableStatement() const;
  std::vector<SchemaStatement> AlterTableStatements() const;

  void AddColumn();
  // Each runs the sheet's statements; false, with the engine's message shown and nothing of
  // theirs left behind, when one fails.
  bool CreateTable();
  bool AlterTable();
  bool RunStatements(const std::vector<SchemaStatement>& statements);

  std::shared_ptr<DatabaseController> mDBController;
  std::shared_ptr<DBObject> mTable;
};
