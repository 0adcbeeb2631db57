// MainToolbar: the database window's toolbar: Refresh, Add Table, Show Table, New SQL Editor,
// Run SQL, Commit, Rollback and, at the right end, SQLite Help, with fixed spaces between the
// groups. The window tells the items apart by name in its Action handler and enables them; the
// toolbar itself decides nothing. Only SQLite Help is enabled when it is made.
#pragma once

#include "framework/Toolbar.h"

#include <memory>

class MainToolbar : public Toolbar {
public:
  explicit MainToolbar(Window& window);

  std::shared_ptr<ToolButton> RefreshButton;
  std::shared_ptr<ToolButton> ToolItem2;
  std::shared_ptr<ToolButton> AddTableButton;
  std::shared_ptr<ToolButton> ShowTableButton;
  std::shared_ptr<ToolButton> ToolItem3;
  std::shared_ptr<ToolButton> SQLEditorButton;
  std::shared_ptr<ToolButton> RunSQLButton;
  std::shared_ptr<ToolButton> ToolItem4;
  std::shared_ptr<ToolButton> CommitButton;
  std::shared_ptr<ToolButton> RollbackButton;
  std::shared_ptr<ToolButton> ToolItem1;
  std::shared_ptr<ToolButton> SQLiteReferenceButton;
};
