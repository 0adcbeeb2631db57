/*
 * Builds the database window's toolbar from eight push buttons and four spaces, then appends them
 * in one fixed order, which is their left-to-right order. Each item keeps the name it is created
 * with, so the window can tell the items apart in its Action handler. Every button except SQLite
 * Help starts disabled.
 */
#include "windows/MainToolbar.h"

#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"

namespace {

std::shared_ptr<ToolButton> MakeItem(const std::string& name, int style, bool enabled,
                                     const std::string& caption, const std::string& helpTag,
                                     std::shared_ptr<Picture> icon) {
  auto item = std::make_shared<ToolButton>();
  item->Name(name);
  item->Style(style);
  item->Enabled(enabled);
  item->Caption(caption);
  item->HelpTag(helpTag);
  // Only push buttons take an icon; spaces ignore it.
  if (style == ToolButton::PushButton) item->Icon(std::move(icon));
  return item;
}

std::shared_ptr<ToolButton> Button(const std::string& name, bool enabled, const std::string& caption,
                                   const std::string& helpTag, std::shared_ptr<Picture> icon) {
  return MakeItem(name, ToolButton::PushButton, enabled, caption, helpTag, std::move(icon));
}

// Spaces are always enabled, captioned "Untitled", with no help tag and no icon.
std::shared_ptr<ToolButton> Space(const std::string& name, int style) {
  return MakeItem(name, style, true, "Untitled", "", nullptr);
}

}  // namespace

MainToolbar::MainToolbar(Window& window) : Toolbar(window) {
  RefreshButton = Button("RefreshButton", false, "Refresh", "", database_refresh32());
  ToolItem2 = Space("ToolItem2", ToolButton::FixedSpace);
  AddTableButton = Button("AddTableButton", false, "Add Table", "", table_add32());
  ShowTableButton = Button("ShowTableButton", false, "Show Table", "", table_go32());
  ToolItem3 = Space("ToolItem3", ToolButton::FixedSpace);
  SQLEditorButton = Button("SQLEditorButton", false, "New SQL Editor", "Open a new SQL Editor tab", cog32());
  RunSQLButton = Button("RunSQLButton", false, "Run SQL", "Execute the SQL command in the SQL editor", cog_go32());
  ToolItem4 = Space("ToolItem4", ToolButton::FixedSpace);
  CommitButton = Button("CommitButton", false, "Commit", "", database_add32());
  RollbackButton = Button("RollbackButton", false, "Rollback", "", database_delete32());
  // The one flexible space, placed just before SQLite Help at the end of the list.
  ToolItem1 = Space("ToolItem1", ToolButton::FlexibleSpace);
  SQLiteReferenceButton = Button("SQLiteReferenceButton", true, "SQLite Help", "", help32());
  for (const auto& item : {RefreshButton, ToolItem2, AddTableButton, ShowTableButton, ToolItem3, SQLEditorButton,
                           RunSQLButton, ToolItem4, CommitButton, RollbackButton, ToolItem1, SQLiteReferenceButton})
    Append(item);
}
