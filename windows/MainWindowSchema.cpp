// MainWindow's schema actions: drop and rename the current object, analyse, check and export the
// file, and the table designer and view editor over the window. Nothing here commits: changes stay
// in the window's open transaction. Every failure shows the engine's code and message; success
// reports are shown only on success. A cell edit still open on a details page ends before a schema
// dialog opens, so that it reaches its table before the table changes (or its refusal is told).
#include "windows/MainWindow.h"

#include "controls/CustomTabPanelTabs.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "data/SchemaScript.h"
#include "data/StringExtensions.h"
#include "framework/AtomicWrite.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "windows/SchemaDialogs.h"

#include <algorithm>
#include <vector>

void MainWindow::DropTable() {
  if (!mCurrentObject || !mDBController) return;
  FinishCellEdits();
  if (SchemaDialogs::DropTable(*this, mDBController, mCurrentObject)) Reload();
}

void MainWindow::RenameTable() {
  if (!mCurrentObject || !mDBController) return;
  FinishCellEdits();
  const std::string oldName = mCurrentObject->Name;
  auto newName = SchemaDialogs::RenameTable(*this, mDBController, mCurrentObject);
  if (!newName) return;
  RetitleDetailsTab(oldName, *newName);
  Reload();
}

void MainWindow::AnalyzeDatabase() {
  if (!mDBController) return;
  mDBController->SQLExecute("ANALYZE");
  if (mDBController->Error()) {
    MsgBox("The database could not be analyzed." + EndOfLine + DatabaseErrorText());
    return;
  }
  MsgBox("The tables and indices in the database have been analyzed to optimize performance.",
         DialogRequest::Icon::Information);
}

void MainWindow::IntegrityCheck() {
  if (!mDBController || !mDBController->IsASQLiteDatabase()) return;
  auto rs = mDBController->SQLSelect("PRAGMA INTEGRITY_CHECK");
  if (!rs) {
    MsgBox("The database could not be checked." + EndOfLine + DatabaseErrorText());
    return;
  }
  std::vector<std::string> problems;
  for (; !rs->EOF(); rs->MoveNext()) {
    std::string text = rs->IdxField(1).StringValue();
    if (TextEquals(text, "ok")) {
      rs->Close();
      MessageDialog report;
      report.Icon = DialogRequest::Icon::Information;
      report.Message = "The database is OK.";
      report.ShowModalWithin(*this);
      return;
    }
    problems.push_back(std::move(text));
    Thread::YieldPoint();
  }
  // A check that stopped part way has not looked at everything.
  const bool stopped = mDBController->Error();
  const std::string error = DatabaseErrorText();
  rs->Close();
  if (stopped) {
    MsgBox("The database could not be checked." + EndOfLine + error);
    return;
  }
  if (!problems.empty()) MsgBox("The database has errors: " + EndOfLine + Join(problems, EndOfLine));
}

void MainWindow::ExportSchemaAsSQL() {
  auto db = SqliteDB();
  if (!db) return;
  auto script = SchemaScript::Build(db);
  if (!script) {
    MsgBox("The schema could not be read." + EndOfLine + DatabaseErrorText());
    return;
  }
  SaveAsDialog dialog;
  dialog.SuggestedFileName =
      StringExtensions::RemoveExtensionFromFilename(db->DatabaseFile() ? db->DatabaseFile()->Name() : "") + ".sql";
  auto file = dialog.ShowModalWithin(*this);
  if (!file) return;
  // The file is replaced only once all of it has been written.
  if (!AtomicWrite::TryWriteAll(file->NativePath(), *script + EndOfLine))
    MsgBox("The schema could not be written to \"" + file->Name() + "\".");
}

void MainWindow::ShowTableDesigner(const std::shared_ptr<DBObject>& table) {
  if (!mDBController) return;
  FinishCellEdits();
  auto outcome = SchemaDialogs::ShowTableDesigner(*this, mDBController, table);
  if (outcome.Cancelled) return;
  if (!outcome.RenamedFrom.empty()) RetitleDetailsTab(outcome.RenamedFrom, outcome.TableName);
  Reload();
  // A dropped table is gone from the tree; nothing of it is shown again.
  if (outcome.Dropped) return;
  SelectTableOrView(outcome.TableName, false);
  ShowTableDetails(false);
}

std::optional<bool> MainWindow::SchemaDiffersFromTree() const {
  auto objects = ReadSchema();
  if (!objects) return std::nullopt;
  auto same = [](const auto& a, const auto& b) { return a->Type == b->Type && a->Name == b->Name && a->SQL == b->SQL; };
  return !std::equal(objects->begin(), objects->end(), mDBObjects.begin(), mDBObjects.end(), same);
}

void MainWindow::ShowViewDesigner(const std::shared_ptr<DBObject>& view, const std::string& sql) {
  if (!mDBController) return;
  FinishCellEdits();
  if (SchemaDialogs::ShowViewDesigner(*this, mDBController, view, sql)) Reload();
}
