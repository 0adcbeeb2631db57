#include "windows/MainToolbar.h"

#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"

namespace {

std::shared_ptr<ToolButton> MakeItem(const std::string& name, ToolButton::Kind kind, bool enabled,
                                     const std::string& caption, const std::string& helpTag,
                                     std::shared_ptr<Picture> icon) {
  auto item = std::make_shared<ToolButton>();
  item->Name(name);
  item->Style(kind);
  item->Enabled(enabled);
  item->Caption(caption);
  item->HelpTag(helpTag);
  if (kind == ToolButton::Kind::PushButton) item->Icon(std::move(icon));
  return item;
}

std::shared_ptr<ToolButton> Button(const std::string& name, bool enabled, const std::string& caption,
                                   const std::string& helpTag, std::shared_ptr<Picture> icon) {
  return MakeItem(name, ToolButton::Kind::PushButton, enabled, caption, helpTag, std::move(icon));
}

std::shared_ptr<ToolButton> Space(const std::string& name, ToolButton::Kind kind) {
  return MakeItem(name, kind, true, "Untitled", "", nullptr);
}

}  // namespace

MainToolbar::MainToolbar(Window& window) : Toolbar(window) {
  using Kind = ToolButton::Kind;
  RefreshButton = Button("RefreshButton", false, "Refresh", "", database_refresh32());
  ToolItem2 = Space("ToolItem2", Kind::Space);
  AddTableButton = Button("AddTableButton", false, "Add Table", "", table_add32());
  ShowTableButton = Button("ShowTableButton", false, "Show Table", "", table_go32());
  ToolItem3 = Space("ToolItem3", Kind::Space);
  SQLEditorButton = Button("SQLEditorButton", false, "New SQL Editor", "Open a new SQL Editor tab", cog32());
  RunSQLButton = Button("RunSQLButton", false, "Run SQL", "Execute the SQL command in the SQL editor", cog_go32());
  ToolItem4 = Space("ToolItem4", Kind::Space);
  CommitButton = Button("CommitButton", false, "Commit", "", database_add32());
  RollbackButton = Button("RollbackButton", false, "Rollback", "", database_delete32());
  ToolItem1 = Space("ToolItem1", Kind::FlexibleSpace);
  SQLiteReferenceButton = Button("SQLiteReferenceButton", true, "SQLite Help", "", help32());
  for (const auto& item : {RefreshButton, ToolItem2, AddTableButton, ShowTableButton, ToolItem3, SQLEditorButton,
                           RunSQLButton, ToolItem4, CommitButton, RollbackButton, ToolItem1, SQLiteReferenceButton})
    Append(item);
}
