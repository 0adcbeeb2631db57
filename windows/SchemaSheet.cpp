/*
 * Shared ending and setup for the schema sheets. Finish and the close box both end a sheet, and
 * OnClose treats any close not started by Finish as a cancel.
 */
#include "windows/SchemaSheet.h"

#include "controls/OKCancelControl.h"
#include "framework/Dialogs.h"
#include "framework/Strings.h"
#include "framework/TextField.h"

SchemaSheet::SchemaSheet(int width, int height, const std::string& title) : Window(width, height, title) {}

void SchemaSheet::Finish(bool cancelled) {
  Cancelled = cancelled;
  // Set before Close, so OnClose keeps the outcome given here.
  mFinished = true;
  Close();
}

void SchemaSheet::PlaceButtons(OKCancelControl& buttons, int left, int top) {
  buttons.SetBounds(left, top, 212, 54);
  buttons.LockLeft(false);
  buttons.LockTop(false);
  buttons.LockRight(true);
  buttons.LockBottom(true);
}

bool SchemaSheet::TableNameGiven(TextField& field) {
  // Trim makes a name of only spaces count as empty.
  if (!Trim(field.Text()).empty()) return true;
  MsgBox("The table name cannot be empty or only blanks.");
  field.SetFocus();
  return false;
}

void SchemaSheet::OnOpen() {
  FirstField().SetFocus();
  Window::OnOpen();
}

void SchemaSheet::OnClose() {
  // The close box ends the sheet as Cancel does.
  if (!mFinished) Cancelled = true;
  Window::OnClose();
}
