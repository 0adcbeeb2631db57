// SqliteHelpWindow: the help window ("SQLite Help"), the SQLite site's documentation in a web view
// under a toolbar with Back, Forward and three page buttons. There is at most one; the application
// object gets it through Instance and shows it. Closing it while the program runs only hides it, so
// it keeps its page and history. Its title carries no number, so its place and size are kept under
// "SQLite Help". Pages come from the site named by the "SQLiteSite" preference.
#pragma once

#include "app/WindowBase.h"

#include <memory>
#include <string>

class HTMLViewer;
class SQLiteHelpToolbar;
class ToolButton;

class SqliteHelpWindow : public WindowBase {
public:
  // Builds the window at its saved place and size and starts loading the SQLite home page; the
  // caller shows it.
  SqliteHelpWindow();
  ~SqliteHelpWindow() override;

  // The help window that exists, shown or hidden, or a new one, kept until it closes.
  static SqliteHelpWindow& Instance();

  // Loads the page: "" is the site's home page, a path ("/lang.html") a page of the site, and
  // anything else an address, passed on as it is.
  void LoadPage(const std::string& url);

  HTMLViewer& SqliteHtmlViewer() const { return *mSqliteHtmlViewer; }
  SQLiteHelpToolbar& SQLiteHelpToolbar1() const { return *mSQLiteHelpToolbar1; }

protected:
  void Event_Open() override;
  bool Event_CancelClose(bool appQuitting) override;

private:
  void CreateControls();
  void AddMenuHandlers();
  void SQLiteHelpToolbar1_Action(ToolButton& item);

  std::unique_ptr<HTMLViewer> mSqliteHtmlViewer;
  std::unique_ptr<SQLiteHelpToolbar> mSQLiteHelpToolbar1;
};
