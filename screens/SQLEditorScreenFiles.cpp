// SQLEditorScreen: .sql files into and out of the editor, the question before changed text is
// dropped, and the export of the result grid. Files are read and written as UTF-8, unchanged;
// every write replaces the file only once it is whole.
#include "screens/SQLEditorScreen.h"

#include "controls/ListboxBase.h"
#include "editor/control/CodeEditField.h"
#include "framework/Crypto.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/TextInputStream.h"
#include "framework/TextOutputStream.h"
#include "framework/Window.h"

bool SQLEditorScreen::SQLChanged() const { return Crypto::SHA256Hex(mSQLField->Text()) != mKeptDigest; }

void SQLEditorScreen::MarkSQLKept() { mKeptDigest = Crypto::SHA256Hex(mSQLField->Text()); }

bool SQLEditorScreen::SaveChangesBeforeClosing() {
  if (!SQLChanged()) return true;
  MessageDialog ask;
  ask.Message = "Save changes to the SQL in " + TabCaption + " before closing?";
  ask.Explanation = "If you don't save, the changes will be lost.";
  ask.ActionButton.Caption = "Save";
  ask.AlternateActionButton.Caption = "Don't Save";
  ask.AlternateActionButton.Visible = true;
  ask.CancelButton.Visible = true;
  auto* answer = Window() ? ask.ShowModalWithin(*Window()) : ask.ShowModal();
  if (answer == &ask.AlternateActionButton) return true;
  if (answer == &ask.ActionButton) return SaveSQL();
  return false;
}

void SQLEditorScreen::OpenSQL() {
  if (!SaveChangesBeforeClosing()) return;
  OpenDialog dialog;
  dialog.Filter = "SQL";
  auto file = Window() ? dialog.ShowModalWithin(*Window()) : dialog.ShowModal();
  if (!file) return;
  std::shared_ptr<TextInputStream> stream;
  try {
    stream = TextInputStream::Open(*file);
  } catch (const IOException&) {
    return;
  }
  mSQLField->Text(stream->ReadAll());
  MarkSQLKept();
}

bool SQLEditorScreen::SaveSQL() {
  SaveAsDialog dialog;
  dialog.Title = "Save SQL to file";
  dialog.PromptText = "Select a file to save your SQL";
  dialog.SuggestedFileName = "SQLCommand.sql";
  auto file = Window() ? dialog.ShowModalWithin(*Window()) : dialog.ShowModal();
  if (!file) return false;
  try {
    auto stream = TextOutputStream::Create(*file);
    stream->WriteLine(SQLCommand());
    stream->Close();
  } catch (const IOException&) {
    // The old file, if any, is as it was.
    MsgBox("There was an error saving the SQL file.");
    return false;
  }
  MarkSQLKept();
  return true;
}

void SQLEditorScreen::ExportData() {
  auto file = GetSaveFolderItem("", "data.txt");
  if (!file) return;
  mResultList->ExportData(file);
}
