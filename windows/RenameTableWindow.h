// RenameTableWindow: the small sheet that asks for a table's new name. It shows the current name
// selected and hands back what the user typed, untrimmed (an empty or blank name is refused and
// the sheet stays open); it runs no SQL. The database window sets
// TableName before showing it and reads Cancelled and TableName after it has closed.
#pragma once

#include <string>

#include "controls/OKCancelControl.h"
#include "framework/Label.h"
#include "framework/TextField.h"
#include "windows/SchemaSheet.h"

class RenameTableWindow : public SchemaSheet {
public:
  RenameTableWindow();

  // Set: the field shows the name, all of it selected. Get: the name handed in, or after Rename
  // the field's text.
  const std::string& TableName() const { return mTableName; }
  void TableName(const std::string& name);

  OKCancelControl OKCancelControl1{*this};
  Label StaticText1{*this, "Enter the new table name:"};
  TextField NameField{*this};

protected:
  ::Control& FirstField() override { return NameField; }

private:
  void OKCancelControl1_CancelAction();
  void OKCancelControl1_OKAction();
  void OKCancelControl1_Open();

  std::string mTableName;
};
