// SQLiteHelpToolbar: the help window's toolbar: Back and Forward, a fixed space, then the toggle
// buttons "SQLite Home" (down at the start), "SQL Reference" and "Pragma Reference". It only builds
// its items; the help window acts on their clicks by item name.
#pragma once

#include "framework/Toolbar.h"

#include <memory>

class SQLiteHelpToolbar : public Toolbar {
public:
  explicit SQLiteHelpToolbar(Window& window);

private:
  std::shared_ptr<ToolButton> mBackButton;
  std::shared_ptr<ToolButton> mForwardButton;
  std::shared_ptr<ToolButton> mToolItem1;
  std::shared_ptr<ToolButton> mSQLiteHomeButton;
  std::shared_ptr<ToolButton> mLangRefButton;
  std::shared_ptr<ToolButton> mPragmaRefButton;
};
