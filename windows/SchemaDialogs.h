// The database window's side of the schema dialogs: each call shows one sheet over the window,
// waits until it has closed and answers what the window must do next (reload its schema, select
// the table, retitle a tab). Used by the database window's menu, toolbar and tree commands. The
// calls never reload, select or commit anything of the window themselves.
#pragma once

#include <memory>
#include <optional>
#include <string>

class DatabaseController;
class DBObject;
class Window;

namespace SchemaDialogs {

struct TableDesignerOutcome {
  // True when the user cancelled: nothing ran and the window changes nothing.
  bool Cancelled = true;
  // The user asked to drop the table and confirmed it, and the drop succeeded.
  bool Dropped = false;
  // The name in the sheet's name field when it closed, for the window to select.
  std::string TableName;
  // The table's name before the sheet renamed it to TableName; empty when it was not renamed.
  std::string RenamedFrom;
};

// The table designer over the window: creation mode without an object (or with one that is not a
// table), alter mode for a table. A request to drop the table is confirmed and carried out here
// (DropTable). Unless Cancelled, the window reloads its schema, selects the table TableName
// (not a view) and brings its details tab to the front.
TableDesignerOutcome ShowTableDesigner(Window& window, const std::shared_ptr<DatabaseController>& db,
                                       const std::shared_ptr<DBObject>& object);

// The view editor over the window, with the SQL text in its editor; with an object, the editor
// replaces that view. True when a view was created or replaced: the window reloads its schema.
bool ShowViewDesigner(Window& window, const std::shared_ptr<DatabaseController>& db,
                      const std::shared_ptr<DBObject>& object, const std::string& sql);

// Asks for the table's new name and renames it (nothing for an object that is not a table, or when
// the name is exactly the same); a change of letter case alone is carried out too. A refused
// rename shows the engine's message. The new name when the table was renamed: the window
// gives its tab captioned with the old name the new caption, then reloads its schema.
std::optional<std::string> RenameTable(Window& window, const std::shared_ptr<DatabaseController>& db,
                                       const std::shared_ptr<DBObject>& object);

// Asks whether to drop the object and drops it; a refused drop shows the engine's message. True
// when it was dropped: the window reloads its schema. Nothing is committed.
bool DropTable(Window& window, const std::shared_ptr<DatabaseController>& db, const std::shared_ptr<DBObject>& object);

}  // namespace SchemaDialogs
