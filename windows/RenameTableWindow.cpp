/*
 * Builds the rename sheet and connects its OK and Cancel handlers. TableName fills the field and
 * selects all of it. OK keeps the field's text only when TableNameGiven accepts it. Each button
 * ends the sheet through Finish: true from Cancel, false after OK.
 */
#include "windows/RenameTableWindow.h"

#include "data/StringExtensions.h"

RenameTableWindow::RenameTableWindow() : SchemaSheet(525, 101, "Untitled") {
  PlaceButtons(OKCancelControl1, 313, 47);
  OKCancelControl1.Open = [this] { OKCancelControl1_Open(); };
  OKCancelControl1.OKAction = [this] { OKCancelControl1_OKAction(); };
  OKCancelControl1.CancelAction = [this] { OKCancelControl1_CancelAction(); };
  StaticText1.SetBounds(20, 14, 185, 20);
  NameField.SetBounds(217, 13, 288, 22);
  NameField.LockRight(true);
  OpenControls();
}

void RenameTableWindow::TableName(const std::string& name) {
  NameField.Text(name);
  NameField.SelStart(0);
  NameField.SelLength(StringExtensions::Length(name));
  mTableName = name;
}

void RenameTableWindow::OKCancelControl1_CancelAction() { Finish(true); }

void RenameTableWindow::OKCancelControl1_OKAction() {
  // A refused name returns before Finish, so the sheet stays open and mTableName keeps the name
  // handed in.
  if (!TableNameGiven(NameField)) return;
  mTableName = NameField.Text();
  Finish(false);
}

void RenameTableWindow::OKCancelControl1_Open() { OKCancelControl1.ActionButtonText("Rename"); }
