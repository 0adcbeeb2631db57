/*
 * Builds the toolbar's items in their order on the bar: Back and Forward push buttons, a fixed
 * space, then three toggle buttons, with SQLite Home starting pushed. MakeItem gives each item its
 * name, style, caption and icon, enabled and with an empty help tag. The constructor keeps each
 * item in a member and then appends it.
 */
#include "windows/SQLiteHelpToolbar.h"

#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"

namespace {

std::shared_ptr<ToolButton> MakeItem(const char* name, int style, bool pushed, const char* caption,
                                     std::shared_ptr<Picture> icon) {
  auto item = std::make_shared<ToolButton>();
  item->Name(name);
  item->Style(style);
  item->Enabled(true);
  // Pushed is set only for a true flag; false leaves the button as ToolButton made it.
  if (pushed) item->Pushed(true);
  item->Caption(caption);
  item->HelpTag("");
  // A null icon, as for the fixed space, leaves the item without one.
  if (icon) item->Icon(std::move(icon));
  return item;
}

}  // namespace

SQLiteHelpToolbar::SQLiteHelpToolbar(Window& window) : Toolbar(window) {
  mBackButton = MakeItem("BackButton", ToolButton::PushButton, false, "Back", arrow_left32());
  Append(mBackButton);
  mForwardButton = MakeItem("ForwardButton", ToolButton::PushButton, false, "Forward", arrow_right32());
  Append(mForwardButton);
  mToolItem1 = MakeItem("ToolItem1", ToolButton::FixedSpace, false, "Untitled", nullptr);
  Append(mToolItem1);
  mSQLiteHomeButton = MakeItem("SQLiteHomeButton", ToolButton::ToggleButton, true, "SQLite Home", house32());
  Append(mSQLiteHomeButton);
  mLangRefButton = MakeItem("LangRefButton", ToolButton::ToggleButton, false, "SQL Reference", information32());
  Append(mLangRefButton);
  mPragmaRefButton = MakeItem("PragmaRefButton", ToolButton::ToggleButton, false, "Pragma Reference", wrench32());
  Append(mPragmaRefButton);
}
