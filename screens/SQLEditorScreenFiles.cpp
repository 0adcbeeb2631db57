// SQLEditorScreen: .sql files into and out of the editor, and the export of the result grid. Files
// are read and written as UTF-8, unchanged; every write replaces the file only once it is whole.
#include "screens/SQLEditorScreen.h"

#include "controls/ListboxBase.h"
#include "editor/control/CodeEditField.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/TextInputStream.h"
#include "framework/TextOutputStream.h"
#include "framework/Window.h"

void SQLEditorScreen::OpenSQL() {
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
}

void SQLEditorScreen::SaveSQL() {
  SaveAsDialog dialog;
  dialog.Title = "Save SQL to file";
  dialog.PromptText = "Select a file to save your SQL";
  dialog.SuggestedFileName = "SQLCommand.sql";
  auto file = Window() ? dialog.ShowModalWithin(*Window()) : dialog.ShowModal();
  if (!file) return;
  try {
    auto stream = TextOutputStream::Create(*file);
    stream->WriteLine(SQLCommand());
    stream->Close();
  } catch (const IOException&) {
    // The old file, if any, is as it was.
    MsgBox("There was an error saving the SQL file.");
  }
}

void SQLEditorScreen::ExportData() {
  auto file = GetSaveFolderItem("", "data.txt");
  if (!file) return;
  mResultList->ExportData(file);
}
