// MainWindow's sample database: the bundled script run statement by statement on the window's
// connection, inside its open transaction. A failing statement is shown with the engine's message
// and the run goes on; nothing is committed here.
#include "windows/MainWindow.h"

#include "data/DatabaseController.h"
#include "data/ScriptStatements.h"
#include "framework/Dialogs.h"
#include "framework/MouseCursor.h"
#include "framework/Strings.h"
#include "framework/Thread.h"
#include "prefs/BundleResources.h"

namespace {

// The busy cursor while the script runs, also when it ends by an exception.
struct BusyCursor {
  BusyCursor() { ApplicationCursor::Set(MouseCursor::Watch); }
  ~BusyCursor() { ApplicationCursor::Set(MouseCursor::StandardPointer); }
};

}  // namespace

void MainWindow::CreateSampleDatabase() {
  if (!mDBController) return;
  BusyCursor busy;
  for (const std::string& statement : ScriptStatements::Split(ChinookSampleSQL())) {
    mDBController->SQLExecute(statement);
    if (mDBController->Error()) {
      ApplicationCursor::Set(MouseCursor::StandardPointer);
      // The engine's message in this report's own words, not DatabaseExtensions::ErrorText's (named there).
      MsgBox("DB Error: " + mDBController->ErrorMessage() + EndOfLine + "SQL: " + statement);
      ApplicationCursor::Set(MouseCursor::Watch);
    }
    Thread::YieldPoint();
  }
  Reload();
}
