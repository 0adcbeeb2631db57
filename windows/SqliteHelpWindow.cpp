/*
 * A single help window shows the SQLite site in an HTML viewer under a toolbar. Toolbar clicks
 * reach SQLiteHelpToolbar1_Action, which tells the buttons apart by name. It either moves through
 * the viewer's history or loads a page through LoadPage, which completes site paths. Instance
 * reuses any window not yet closed, and Event_CancelClose hides the window instead of closing it
 * unless the application quits.
 */
#include "windows/SqliteHelpWindow.h"

#include "app/WebPages.h"
#include "framework/Application.h"
#include "framework/HTMLViewer.h"
#include "windows/SQLiteHelpToolbar.h"

namespace {
const std::string kTitle = "SQLite Help";
}  // namespace

// The controls are built before LoadPage runs, since it loads through the viewer.
SqliteHelpWindow::SqliteHelpWindow() : WindowBase(600, 480, kTitle) {
  CreateControls();
  AddMenuHandlers();
  // The view fills the window but for a strip one pixel high at the bottom.
  mSqliteHtmlViewer->SetBounds(0, 0, Width(), Height() - 1);
  LoadPage("");
}

SqliteHelpWindow::~SqliteHelpWindow() = default;

SqliteHelpWindow& SqliteHelpWindow::Instance() {
  // Event_CancelClose hides rather than closes, so a hidden help window still passes this test and
  // is reused.
  for (Window* window : Window::List())
    if (auto* help = dynamic_cast<SqliteHelpWindow*>(window); help && !help->IsClosed()) return *help;
  auto help = std::make_shared<SqliteHelpWindow>();
  Window::RetainUntilClosed(help);
  return *help;
}

void SqliteHelpWindow::CreateControls() {
  mSqliteHtmlViewer = std::make_unique<HTMLViewer>(*this);
  mSqliteHtmlViewer->Name("SqliteHtmlViewer");
  mSqliteHtmlViewer->SetBounds(0, 0, 600, 453);
  mSqliteHtmlViewer->LockRight(true);
  mSqliteHtmlViewer->LockBottom(true);
  mSQLiteHelpToolbar1 = std::make_unique<SQLiteHelpToolbar>(*this);
  mSQLiteHelpToolbar1->Action = [this](ToolButton& item) { SQLiteHelpToolbar1_Action(item); };
  // The view is read-only: of the Edit commands it answers Copy and Select All.
  AddMenuHandler("EditCopy", [this] {
    mSqliteHtmlViewer->Copy();
    return true;
  });
  AddMenuHandler("EditSelectAll", [this] {
    mSqliteHtmlViewer->SelectAll();
    return true;
  });
}

void SqliteHelpWindow::AddMenuHandlers() {
  AddMenuHandler("WindowMinimize", [this] { return WindowMinimize_Action(); });
  AddMenuHandler("WindowZoom", [this] { return WindowZoom_Action(); });
}

void SqliteHelpWindow::LoadPage(const std::string& url) {
  std::string address = url.empty() ? WebPages::SQLiteHomePage : url;
  // A leading slash marks a site path: '/lang.html' becomes SQLiteSiteAddress() followed by
  // '/lang.html'.
  if (address.front() == '/') address = WebPages::SQLiteSiteAddress() + address;
  mSqliteHtmlViewer->LoadURL(address);
}

void SqliteHelpWindow::SQLiteHelpToolbar1_Action(ToolButton& item) {
  const std::string& name = item.Name();
  // Names that match none of these branches do nothing.
  if (name == "BackButton")
    mSqliteHtmlViewer->GoBack();
  else if (name == "ForwardButton")
    mSqliteHtmlViewer->GoForward();
  else if (name == "SQLiteHomeButton")
    LoadPage(WebPages::SQLiteHomePage);
  else if (name == "LangRefButton")
    LoadPage(WebPages::SQLiteLanguageReference);
  else if (name == "PragmaRefButton")
    LoadPage(WebPages::SQLitePragmaReference);
}

void SqliteHelpWindow::Event_Open() {
  Title(kTitle);
  WindowBase::Event_Open();
}

bool SqliteHelpWindow::Event_CancelClose(bool appQuitting) {
  // Returning false lets the close go on while the application quits; otherwise the close is
  // cancelled and the window is only hidden.
  if (appQuitting) return false;
  Hide();
  return true;
}
