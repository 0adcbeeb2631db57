// ViewEditorWindow: the sheet of a database window in which the user creates a view, or replaces
// one (View) with a new definition: a name field, the code editor with the query, a message area
// for the engine's error, and Create (or Alter) / Cancel. A replacement drops the old view,
// creates the new one and makes the old view's triggers again (its TEMP ones as TEMP), all inside
// a savepoint, so a definition (or a trigger) the engine refuses leaves the old view with its
// triggers and the window's other pending work as they were, and the sheet stays open with the
// message.
// The query goes to the engine as typed (UTF-8). Success commits only while the "AutoCommit"
// preference is on. The database window reads Cancelled after the sheet has closed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/OKCancelControl.h"
#include "data/SchemaChange.h"
#include "editor/control/CodeEditField.h"
#include "framework/Label.h"
#include "framework/ScrollBar.h"
#include "framework/TextArea.h"
#include "framework/TextField.h"
#include "windows/SchemaSheet.h"

class DatabaseController;
class DBObject;

class ViewEditorWindow : public SchemaSheet {
public:
  ViewEditorWindow(std::shared_ptr<DatabaseController> db, const std::string& sql);

  // Puts the sheet into alter mode for the view; set once, before the sheet is shown.
  void View(std::shared_ptr<DBObject> view);

  Label Label1{*this, "View Name:"};
  TextField ViewNameField{*this};
  CodeEditField ViewSQLField{*this};
  OKCancelControl OKCancelControl1{*this};
  TextArea ErrorArea{*this};
  ScrollBar VerticalScroller{*this};
  ScrollBar HorizontalScroller{*this};

protected:
  ::Control& FirstField() override { return ViewNameField; }

private:
  void ViewSQLField_Open();
  void OKCancelControl1_CancelAction();
  void OKCancelControl1_Open();
  void OKCancelControl1_OKAction();
  void VerticalScroller_ValueChanged();
  void HorizontalScroller_ValueChanged();
  // The Edit menu's commands on the editor, while it has the keyboard focus.
  void AddEditMenuHandlers();

  bool CreateView(bool dropFirst);
  // The statements that make the replaced view's triggers again, as they are stored (a TEMP one
  // in TEMP again); none when they could not be read, and then refusal says why.
  std::optional<std::vector<SchemaStatement>> TriggerStatements(std::string& refusal) const;
  // The engine's message in the message area; answers false.
  bool ShowError(const std::string& message);

  std::shared_ptr<DatabaseController> mDBController;
  std::shared_ptr<DBObject> mView;
  // The column list of the view being replaced, given again to the new definition.
  std::string mColumnList;
};
