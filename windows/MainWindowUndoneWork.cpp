// MainWindow: work that waited in the window's transaction and that the file itself undid as a
// write failed (the engine rolled the whole transaction back: an ON CONFLICT ROLLBACK, a trigger's
// RAISE(ROLLBACK), a write or a commit failing on the disk), whichever page or command made the
// write. The connection counts each undoing; once the event is done the tree and every page show
// what the file holds, rows typed and not inserted waiting on, and the user is told once, with
// why: in a message of its own, or in the message about the refused write.
#include "windows/MainWindow.h"

#include "controls/CustomTabPanelTabs.h"
#include "controls/StatusBar.h"
#include "framework/Dialogs.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Strings.h"
#include "framework/Thread.h"
#include "framework/Timer.h"
#include "screens/DatabaseErrorDisplay.h"
#include "screens/TableDetailsScreen.h"

namespace {

// How often a message or sheet that the event left open is looked at again.
constexpr int kModalWaitMilliseconds = 100;

std::string Reason(const SQLiteDatabase::WorkUndone& undone) {
  return std::to_string(undone.code) + ": " + undone.message;
}

}  // namespace

void MainWindow::ListenForUndoneWork() {
  auto db = SqliteDB();
  if (!db) return;
  mUndoneTold = mUndoneFollowed = db->UndoneCount();
  db->WorkUndoneAction = [this] {
    if (auto undone = SqliteDB() ? SqliteDB()->LastWorkUndone() : std::nullopt) mUndone = *undone;
    mTellUndone->Mode(Timer::ModeSingle);
  };
}

void MainWindow::WorkUndone_Action() {
  auto db = SqliteDB();
  if (!db || IsClosed()) return;
  // A message or sheet of the event is still open: the pages are not read again under it.
  if (Window::ModalShowing()) {
    mTellUndone->Period(kModalWaitMilliseconds);
    mTellUndone->Mode(Timer::ModeSingle);
    return;
  }
  mTellUndone->Period(0);
  const bool follow = db->UndoneCount() != mUndoneFollowed;
  const std::string note = follow ? FollowFileChange(FileChange::Undone) : "";
  // A refusal still to be told on a page carries the undoing in its own message.
  for (int i = 1; i < Tabs().tabCount(); ++i) {
    if (auto details = std::dynamic_pointer_cast<TableDetailsScreen>(Tabs().Screen(i))) details->TellRefusedEdits();
    Thread::YieldPoint();
  }
  TellWorkUndone();
  if (follow) MainStatus().Text(WithNote(UndoneText(), note));
}

bool MainWindow::TellWorkUndone() {
  auto db = SqliteDB();
  if (!db || db->UndoneCount() == mUndoneTold || !mUndone) return false;
  mUndoneTold = db->UndoneCount();
  MessageDialog told;
  if (mUndone->atCommit) {
    told.Message = "The changes to \"" + FileName() + "\" could not be committed and were undone.";
    told.Explanation = Reason(*mUndone);
  } else {
    told.Message = "The changes waiting to be committed to \"" + FileName() + "\" were undone by the file.";
    told.Explanation = Reason(*mUndone) + EndOfLine +
                       "A change failed and the file ended the transaction with it: nothing that waited in it was "
                       "written. " +
                       (mFollowedAll ? "The tables and rows shown are read again from the file."
                                     : "The tables and rows shown could not all be read again: the status line says "
                                       "which, and what to do.");
  }
  told.ShowModalWithin(*this);
  return true;
}

std::string MainWindow::WorkUndoneNote(const std::string& toldWhy) {
  auto db = SqliteDB();
  if (!db || db->UndoneCount() == mUndoneTold || !mUndone) return "";
  mUndoneTold = db->UndoneCount();
  // The reason is given where the message does not give it already.
  const std::string reason = Reason(*mUndone);
  const bool given = toldWhy.find(mUndone->message) != std::string::npos;
  return "The file undid with it the changes waiting to be committed to \"" + FileName() + "\"" +
         (given ? "" : " (" + reason + ")") + ": nothing that waited was written.";
}

std::string MainWindow::UndoneText() const {
  if (!mUndone) return "";
  if (mUndone->atCommit) return DatabaseExtensions::CommitFailedText(false, Reason(*mUndone));
  return "The changes that waited to be committed were undone by the file: " + Reason(*mUndone) + ".";
}

std::string MainWindow::NothingCommittedText() const {
  auto db = SqliteDB();
  if (!db || db->Error() || !db->LastWorkUndone()) return "";
  if (db->LastWorkUndone()->atCommit)
    return "Nothing was committed: the changes were undone as the last commit failed (" +
           Reason(*db->LastWorkUndone()) + ").";
  return "Nothing was committed: the changes that waited were undone by the file (" + Reason(*db->LastWorkUndone()) +
         ").";
}
