/*
 * Runs each schema sheet modally over a database window and turns the way it closed into an answer
 * for the caller. ShowTableDesigner reads the designer's Cancelled, TableName and DropTable after
 * the sheet is gone, and hands a drop request to DropTable for confirmation. RenameTable builds
 * the rename statements first, then runs them as a schema change or as one
 * DatabaseExtensions::Rename call. Failures reach the user through MsgBox.
 */
#include "windows/SchemaDialogs.h"

#include "data/DBObject.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "data/SchemaChange.h"
#include "framework/Dialogs.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"
#include "windows/RenameTableWindow.h"
#include "windows/TableDesignerWindow.h"
#include "windows/ViewEditorWindow.h"

namespace SchemaDialogs {

TableDesignerOutcome ShowTableDesigner(Window& window, const std::shared_ptr<DatabaseController>& db,
                                       const std::shared_ptr<DBObject>& object) {
  TableDesignerOutcome outcome;
  bool dropRequested = false;
  {
    // The designer lives only in this block, so the sheet is destroyed before any drop
    // confirmation is shown over the window.
    TableDesignerWindow designer(db);
    // Only an object of type table switches the designer to alter mode; a view or a null object
    // leaves it creating.
    if (object && TextEquals(object->Type, "table")) designer.Table(object);
    designer.ShowModalWithin(window);
    outcome.Cancelled = designer.Cancelled;
    // The name is compared exactly with the old one below, so a table 'orders' closed as 'Orders'
    // reports RenamedFrom 'orders'.
    outcome.TableName = designer.TableName;
    dropRequested = designer.DropTable;
  }
  // Only Alter closes the sheet with its name field applied.
  if (!outcome.Cancelled && !dropRequested && object && TextEquals(object->Type, "table") &&
      object->Name != outcome.TableName)
    outcome.RenamedFrom = object->Name;
  // A declined or failed drop still gives Cancelled false, since the drop button ends the sheet
  // with Finish(false), but Dropped stays false.
  if (dropRequested && object) outcome.Dropped = DropTable(window, db, object);
  return outcome;
}

bool ShowViewDesigner(Window& window, const std::shared_ptr<DatabaseController>& db,
                      const std::shared_ptr<DBObject>& object, const std::string& sql) {
  ViewEditorWindow editor(db, sql);
  if (object) editor.View(object);
  editor.ShowModalWithin(window);
  return !editor.Cancelled;
}

std::optional<std::string> RenameTable(Window& window, const std::shared_ptr<DatabaseController>& db,
                                       const std::shared_ptr<DBObject>& object) {
  if (!object || !TextEquals(object->Type, "table")) return std::nullopt;
  std::string newName;
  {
    RenameTableWindow dialog;
    dialog.TableName(object->Name);
    dialog.ShowModalWithin(window);
    if (dialog.Cancelled) return std::nullopt;
    newName = dialog.TableName();
  }
  auto statements = RenameTableStatements(*db, object->Name, newName, object->Schema);
  // The same name: there is nothing to rename.
  if (statements.empty()) return std::nullopt;
  std::optional<std::string> failure;
  // Several statements go through RunSchemaChange, whose returned text is the failure; a single
  // one goes through DatabaseExtensions::Rename, and when that returns false the controller's
  // ErrorMessage is the failure.
  if (statements.size() > 1)
    failure = RunSchemaChange(*db, statements, false);
  else if (!DatabaseExtensions::Rename(std::shared_ptr<Database>(db->SQLiteDB()), object->Name, newName,
                                       object->Schema))
    failure = db->ErrorMessage();
  if (failure) {
    // The engine's message in this report's own words, not DatabaseExtensions::ErrorText's (named there).
    MsgBox(*failure);
    return std::nullopt;
  }
  return newName;
}

bool DropTable(Window& window, const std::shared_ptr<DatabaseController>& db, const std::shared_ptr<DBObject>& object) {
  if (!object) return false;
  MessageDialog ask;
  // The object's own type fills the text, so Type 'view' and Name 'v1' read: Would you like to
  // drop view 'v1'?
  ask.Message = "Would you like to drop " + object->Type + " '" + object->Name + "'?";
  ask.Explanation = "Dropping a " + object->Type + " cannot be undone.";
  ask.ActionButton.Caption = "Drop " + object->Type;
  ask.CancelButton.Visible = true;
  if (ask.ShowModalWithin(window) != &ask.ActionButton) return false;
  if (object->Drop()) return true;
  // The engine's message in this report's own words, not DatabaseExtensions::ErrorText's (named there).
  MsgBox(db->ErrorMessage());
  return false;
}

}  // namespace SchemaDialogs
