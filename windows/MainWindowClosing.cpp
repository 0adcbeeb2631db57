// MainWindow's saved tabs, commit and closing: the tabs of the file reopened when it is opened and
// written when the window closes, Commit and Rollback reported on the status line (the tree and
// tabs follow a schema they changed), and a close that never loses changes silently: changed SQL
// in an editor is offered for saving, a refused commit asks whether to keep the window open or to
// discard the changes. Rows typed into a details page are inserted before the window commits; the
// pages follow every end of the transaction without writing, and what a rollback discarded or a
// commit left waiting on a page is told. The commit and the close end the pages' cell edits first,
// and one the file refuses is told there, before the commit's report and the close's questions.
#include "windows/MainWindow.h"

#include "app/OrvaneApp.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/SourceList.h"
#include "controls/StatusBar.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "screens/DatabaseErrorDisplay.h"
#include "screens/FileMovedNotice.h"
#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"
#include "store/SettingsDatabase.h"

#include <cctype>
#include <utility>
#include <vector>

void MainWindow::OpenTabs() {
  if (mDatabaseID <= 0) return;
  std::shared_ptr<SourceListItem> itemToSelect;
  int frontIndex = 0;
  bool frontFound = false;
  for (const auto& row : SettingsDatabase::ReadTabs(mDatabaseID)) {
    Thread::YieldPoint();
    if (TextEquals(row.TabName, "Database")) continue;
    if (TextEquals(row.TabType, "Table") || TextEquals(row.TabType, "View")) {
      // A row of a file that did not connect has no group to look in, and is skipped like an
      // object that is gone.
      auto group =
          std::dynamic_pointer_cast<SourceListTitle>(DBSourceList().Item(TextEquals(row.TabType, "View") ? 1 : 0));
      if (!group) continue;
      for (int i = 0; i < group->ListCount(); ++i) {
        Thread::YieldPoint();
        auto item = std::dynamic_pointer_cast<SourceListItem>(group->Child(i));
        auto object = item ? item->rowTag().As<DBObject>() : nullptr;
        if (!object || !TextEquals(object->Name, row.TabName)) continue;
        mCurrentObject = object;
        ShowTableDetails(false);
        if (row.Selected) {
          itemToSelect = item;
          frontIndex = Tabs().value();
          frontFound = true;
        }
        break;
      }
    } else if (TextEquals(row.TabType, "SQLEditor")) {
      AddSQLEditorTab();
      if (row.Selected) {
        frontIndex = Tabs().value();
        frontFound = true;
      }
    }
  }
  if (itemToSelect) itemToSelect->selected(true);
  if (frontFound) Tabs().value(frontIndex);
}

void MainWindow::WriteTabs() {
  std::vector<SettingsDatabase::SavedTab> tabs;
  for (int i = 0; i < Tabs().tabCount(); ++i) {
    tabs.push_back({Tabs().caption(i), Tabs().type(i), i == Tabs().value()});
    Thread::YieldPoint();
  }
  // A file opened for the first time gets its ID when its open is written.
  SettingsDatabase::WriteWaitingDatabaseInfo();
  if (mDatabaseID <= 0 && mFile) {
    try {
      mDatabaseID = SettingsDatabase::DatabaseID(mFile);
    } catch (const RuntimeException&) {
    }
  }
  // Nothing to keep for a window in which no file was opened (its ID is 0), nor while the settings
  // file cannot be written (the start said so). A failure keeps the tabs saved before, whole; the
  // user learns why the file will not reopen with these.
  if (mDatabaseID > 0 && SettingsDatabase::RecordsHistory() && !SettingsDatabase::WriteTabs(mDatabaseID, tabs))
    MsgBox("The tabs of \"" + FileName() + "\" could not be saved.");
}

bool MainWindow::SaveWaitingRows(std::vector<std::string>* refused) {
  FinishCellEdits(refused);
  bool saved = true;
  for (int i = 1; i < Tabs().tabCount(); ++i) {
    if (auto details = std::dynamic_pointer_cast<TableDetailsScreen>(Tabs().Screen(i)))
      saved = details->SaveWaitingRow() && saved;
    Thread::YieldPoint();
  }
  return saved;
}

void MainWindow::FinishCellEdits(std::vector<std::string>* refused) {
  for (int i = 1; i < Tabs().tabCount(); ++i) {
    if (auto details = std::dynamic_pointer_cast<TableDetailsScreen>(Tabs().Screen(i))) {
      details->FinishCellEdit();
      if (details->TellRefusedEdits() && refused && details->Table())
        refused->push_back("the cell edit in " + details->Table()->Name);
    }
    Thread::YieldPoint();
  }
}

void MainWindow::Commit() {
  if (!mDBController) return;
  // Nothing can reach a file another program replaced or deleted: nothing is reported as written.
  if (TellFileMoved(FileMovedNotice::Files::Written, "Nothing was committed")) return;
  // Rows typed into the pages go into the commit; one the file refuses is reported by its page and
  // waits there. A cell edit it refuses is told by its page and noted with the commit's outcome.
  auto db = SqliteDB();
  const int64_t before = db ? db->CommitCount() : 0;
  UnwrittenWork work;
  SaveWaitingRows(&work.refused);
  const int64_t commits = db ? db->CommitCount() : 0;
  mDBController->Commit();
  const bool committed = db && db->CommitCount() != commits;
  // The rows inserted first may have been committed on their own ("AutoCommit"): that was written too.
  const bool wroteNothing = !db || db->CommitCount() == before;
  // A commit that failed on the disk undid the work: said before the report.
  TellWorkUndone();
  // One the file refused left the work waiting: said, with what the refusal holds up.
  if (const std::string refused = CommitRefusedText(); !refused.empty()) {
    MessageDialog told;
    told.Message = "The changes to \"" + FileName() + "\" could not be committed.";
    told.Explanation = refused + EndOfLine + "They still wait: choose Commit to try again, or Rollback to discard them.";
    told.ShowModalWithin(*this);
  }
  ReportTransactionEnd(false, committed ? "The changes were committed." : "Nothing waited to be committed.",
                       std::move(work), wroteNothing);
}

void MainWindow::Rollback() {
  if (!mDBController) return;
  auto db = SqliteDB();
  const bool open = db && db->InTransaction();
  mDBController->Rollback();
  ReportTransactionEnd(true, open ? "The changes were rolled back." : "Nothing waited to be rolled back.");
}

bool MainWindow::TellFileMoved(FileMovedNotice::Files files, const std::string& notDone) {
  return FileMovedNotice::Tell(SqliteDB(), files, notDone, &MainStatus(), this);
}

std::string MainWindow::CommitRefusedText() const {
  auto db = SqliteDB();
  return db ? DatabaseExtensions::CommitRefusedText(*db) : "";
}

void MainWindow::ReportTransactionEnd(bool rolledBack, const std::string& succeeded, UnwrittenWork work,
                                      bool nothingDone) {
  // Read before the schema is, which resets the connection's error state, and shown once the tabs
  // have followed, on the lane of the tab then in front.
  class HeldReport : public StatusLine {
  public:
    void Text(const std::string& text) override { shown = text; }
    std::string shown;
  } report;
  DatabaseExtensions::ShowDatabaseError(SqliteDB(), &report);
  auto db = SqliteDB();
  // A commit with nothing in it since the file undid the work that waited is no success.
  if (const std::string nothing = rolledBack ? "" : NothingCommittedText(); !nothing.empty()) report.shown = nothing;
  // Nor is one that found nothing to write: the work of a script taken back as it failed, say.
  if (nothingDone && report.shown == DatabaseExtensions::SuccessText) report.shown = succeeded;
  // A commit the file undid says so, as the message does.
  if (!rolledBack && db && db->Error() && !db->InTransaction() && db->UndoneCount() != mUndoneFollowed && mUndone &&
      mUndone->atCommit)
    report.shown = UndoneText();
  // SQL run in an editor and now committed, or changes undone: the tree and the tabs follow (an
  // undone table's tab closes, an undone drop comes back in the tree). A refused commit that kept
  // its transaction changed nothing, and its error stays readable.
  const bool transactionKept = db && db->Error() && db->InTransaction();
  const FileChange change = rolledBack                                            ? FileChange::RolledBack
                            : db && db->UndoneCount() != mUndoneFollowed ? FileChange::Undone
                                                                                  : FileChange::Committed;
  std::string note = transactionKept ? Note(work, FileChange::Committed) : FollowFileChange(change, std::move(work));
  // Rolled back, the pages show the file the window still holds, which no longer has the name.
  if (db && rolledBack) note = WithNote(note, FileMovedNotice::RolledBackNote(*db));
  MainStatus().Text(WithNote(report.shown, note, succeeded));
}

namespace {

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return text;
}

// One sentence on the items, which begin with a small letter: "The row typed in t" + what happened
// to one of them or to several.
std::string Sentence(const std::vector<std::string>& items, const std::string& one, const std::string& several) {
  if (items.empty()) return "";
  std::string text = Listed(items) + (items.size() == 1 ? one : several);
  text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// What ended the work that waited: the user's rollback, or the file's own undoing.
std::string DiscardedBy(bool undone) { return undone ? "the file undid" : "the rollback discarded"; }

}  // namespace

std::string MainWindow::WithNote(const std::string& report, const std::string& note, const std::string& succeeded) {
  if (note.empty()) return report;
  if (report.empty()) return note;
  return note + " " + (report == DatabaseExtensions::SuccessText ? succeeded : report);
}

// What was lost and where comes first, so that it is read however little of the line shows.
std::string MainWindow::Note(const UnwrittenWork& work, FileChange change) {
  const std::string discarded = DiscardedBy(change == FileChange::Undone);
  const std::string sentences[] = {
      Sentence(work.gone, " went with its table, never written.", " went with their tables, never written."),
      Sentence(work.refused, " was refused by the file, never written.", " were refused by the file, never written."),
      change == FileChange::RolledBack
          ? Sentence(work.discarded, " was discarded by the rollback, never written.",
                     " were discarded by the rollback, never written.")
      : change == FileChange::Undone
          ? Sentence(work.discarded, " was discarded with the changes the file undid, never written.",
                     " were discarded with the changes the file undid, never written.")
          : Sentence(work.discarded, " was discarded, never written: its table changed.",
                     " were discarded, never written: their tables changed."),
      Sentence(work.waiting, " was not in the commit and waits on its page.",
               " were not in the commit and wait on their pages."),
      Sentence(work.typedAgain, " was undone by the file and waits on its page again, as typed.",
               " were undone by the file and wait on their pages again, as typed."),
      Sentence(work.takenOff, " no longer shows the lines of changes " + discarded + ".",
               " no longer show the lines of changes " + discarded + "."),
      Sentence(work.mayShow, " may still show changes " + discarded + ", until Load.",
               " may still show changes " + discarded + ", until Load."),
  };
  std::string note;
  for (const std::string& sentence : sentences)
    if (!sentence.empty()) note += (note.empty() ? "" : " ") + sentence;
  return note;
}

std::string MainWindow::FollowTransactionEnd(bool rolledBack) {
  return FollowFileChange(rolledBack ? FileChange::RolledBack : FileChange::Committed);
}

std::string MainWindow::FollowFileChange(FileChange change, UnwrittenWork work) {
  // Every page is read again from the file, whatever the engine undid before.
  if (auto db = SqliteDB()) mUndoneFollowed = db->UndoneCount();
  // A schema that cannot be read (another program holds the file) leaves the tree and every page
  // as they were, and the user is told why and what to do.
  const std::optional<bool> differs = SchemaDiffersFromTree();
  bool read = differs.has_value();
  if (read && (RenamesToFollow() || *differs)) {
    FlagScope following(mFollowingTransactionEnd);
    read = ReloadSchema();
  }
  const bool rolledBack = change == FileChange::RolledBack;
  const auto typed = rolledBack ? TableDetailsScreen::TypedRow::Discard : TableDetailsScreen::TypedRow::Keep;
  // What each page left unwritten, and what it still shows, as it followed.
  auto noteFollowed = [&](TableDetailsScreen& page, const TableDetailsScreen::Unwritten& unwritten) {
    const std::string name = page.Table()->Name;
    if (unwritten.editDropped) work.discarded.push_back("the cell edit in " + name);
    if (unwritten.rowDropped) work.discarded.push_back("the row typed in " + name);
    // Inside the transaction, and where the file undid it, a typed row only goes on waiting, as
    // it did.
    if (unwritten.rowWaits && (change == FileChange::Committed || change == FileChange::RolledBack))
      work.waiting.push_back("the row typed in " + name);
    if (unwritten.rowTypedAgain) work.typedAgain.push_back("the row typed in " + name);
    // A page that may still show discarded changes says that alone: the lines it took off are some.
    // Its own line says it too, before its count, wherever the user is now, until Load.
    if (unwritten.mayShowDiscarded) {
      work.mayShow.push_back("the page of " + name);
      UnwrittenWork shown;
      shown.mayShow.push_back(work.mayShow.back());
      page.NoteUntilRead(Note(shown, change));
    } else if (unwritten.linesTakenOff) {
      work.takenOff.push_back("the page of " + name);
    }
  };
  if (!read) {
    // Work that waited and is gone must not go on showing as stored on the pages, unread as well.
    if (rolledBack || change == FileChange::Undone) {
      for (int i = 1; i < Tabs().tabCount(); ++i) {
        if (auto details = std::dynamic_pointer_cast<TableDetailsScreen>(Tabs().Screen(i)); details && details->Table())
          noteFollowed(*details, details->NotReadAgain(typed));
        Thread::YieldPoint();
      }
    }
    mFollowedAll = false;
    TellDiscardedShown(work, change, SchemaUnreadText());
    return WithNote(SchemaUnreadText(), Note(work, change));
  }
  // What the tabs' following left unwritten (a table gone) is told with the rest.
  const UnwrittenWork followed = std::exchange(mUnwritten, {});
  work.gone.insert(work.gone.end(), followed.gone.begin(), followed.gone.end());
  work.discarded.insert(work.discarded.end(), followed.discarded.begin(), followed.discarded.end());
  // Rows a rollback brought back or took away, and what triggers and replaced rows did to other
  // tables, are shown at once: every details page reads its rows again.
  std::string rowsUnread;
  for (int i = 1; i < Tabs().tabCount(); ++i) {
    if (auto details = std::dynamic_pointer_cast<TableDetailsScreen>(Tabs().Screen(i)); details && details->Table()) {
      // The tabs follow their objects' names: the caption names the object the page now shows.
      auto object = FollowedObject(Tabs().caption(i), TextEquals(Tabs().type(i), "View"), details->Table(), {});
      const auto unwritten = details->ReloadData(object ? object : details->Table(), mDBObjects, typed);
      noteFollowed(*details, unwritten);
      // The first page whose rows could not be read says so; each says it on its own line.
      if (rowsUnread.empty()) rowsUnread = unwritten.unread;
    }
    Thread::YieldPoint();
  }
  mFollowedAll = rowsUnread.empty();
  TellDiscardedShown(work, change, rowsUnread);
  return WithNote(rowsUnread, Note(work, change));
}

void MainWindow::TellDiscardedShown(const UnwrittenWork& work, FileChange change, const std::string& unread) {
  if (work.mayShow.empty()) return;
  const bool one = work.mayShow.size() == 1;
  MessageDialog told;
  told.Message =
      Sentence(work.mayShow, "", "") + " may still show changes " + DiscardedBy(change == FileChange::Undone) + ".";
  told.Explanation = unread + EndOfLine + (one ? "Until Load reads its rows again, what the page shows"
                                               : "Until Load reads their rows again, what the pages show") +
                     " may not be what the file holds.";
  told.ShowModalWithin(*this);
}

std::string MainWindow::DatabaseErrorText() const {
  auto db = SqliteDB();
  return db ? DatabaseExtensions::ErrorText(*db) : "";
}

std::string MainWindow::FileName() const {
  auto db = SqliteDB();
  return db && db->DatabaseFile() ? db->DatabaseFile()->Name() : Title();
}

bool MainWindow::CommitBeforeClose() {
  auto db = SqliteDB();
  // A connection closed already (by a close that ran while this one waited on a question) holds
  // nothing to commit.
  if (!mDBController || !db || !db->IsConnected()) return true;
  mDBController->Commit();
  if (!mDBController->Error()) return true;
  DatabaseExtensions::ShowDatabaseError(db, &MainStatus());
  // The engine ended the transaction with the failed commit: said so, and nothing is left to keep
  // the window open for.
  TellWorkUndone();
  if (!db->InTransaction()) return true;
  MessageDialog ask;
  ask.Message = "The changes to \"" + FileName() + "\" could not be committed.";
  // Changes for a file that was renamed, moved, replaced or deleted reach it only once it is back.
  const std::string refused = CommitRefusedText();
  const std::string moved = FileMovedNotice::Moved(*db, FileMovedNotice::Files::Written);
  if (moved.empty())
    ask.Explanation = (refused.empty() ? DatabaseErrorText() : refused) + EndOfLine +
                      "Keep the window open to commit them later, or close it and discard the changes.";
  else
    ask.Explanation = moved + " " + FileMovedNotice::WaitingAdvice(*db, FileMovedNotice::Files::Written) + EndOfLine +
                      "Keep the window open to keep them, or close it and discard them.";
  ask.ActionButton.Caption = "Keep Open";
  ask.AlternateActionButton.Caption = "Discard Changes";
  ask.AlternateActionButton.Visible = true;
  // Only an explicit choice discards; any other answer keeps the window and its transaction.
  if (ask.ShowModalWithin(*this) != &ask.AlternateActionButton) return false;
  mDBController->Rollback();
  return true;
}

bool MainWindow::SaveChangedSQL() {
  for (int i = 1; i < Tabs().tabCount(); ++i) {
    if (auto editor = std::dynamic_pointer_cast<SQLEditorScreen>(Tabs().Screen(i))) {
      if (!editor->SQLChanged()) continue;
      Tabs().value(i);
      if (!editor->SaveChangesBeforeClosing()) return false;
    }
    Thread::YieldPoint();
  }
  return true;
}

bool MainWindow::Event_CancelClose(bool appQuitting) {
  // Each step may wait on a question, under which another close (the system ending the program)
  // can close the window and its file: this close then has nothing left to do.
  // An edit still open ends on its page, and a refusal is told, before a question about SQL brings
  // another page to the front.
  FinishCellEdits();
  if (IsClosed()) return false;
  // Typed SQL is never lost without a question, unless the system ends the program.
  if (!(appQuitting && App().QuittingUnattended()) && !SaveChangedSQL()) return !IsClosed();
  if (IsClosed()) return false;
  // A row typed into a details page that cannot be inserted keeps the window open with its error.
  if (!SaveWaitingRows()) return !IsClosed();
  if (IsClosed()) return false;
  if (!CommitBeforeClose()) return !IsClosed();
  // The last database window going while the program stays: the chooser takes its place.
  if (CountDatabaseWindows() <= 1 && !appQuitting) TheApp().ShowStartupWindow();
  return false;
}

void MainWindow::Event_Close() {
  // Whatever reached the file after the close was agreed (nothing, normally) is committed too.
  if (mDBController) mDBController->Commit();
  WriteTabs();
  if (mDBController) mDBController->Close();
  // What the close kept aside of a file that another program took the name from is told, and where.
  if (auto db = SqliteDB()) FileMovedNotice::TellKept(*db);
}

bool MainWindow::Tabs_CancelRemoveTab(int index) {
  if (mRemovingGoneTab) return false;
  if (auto editor = std::dynamic_pointer_cast<SQLEditorScreen>(Tabs().Screen(index)))
    return !editor->SaveChangesBeforeClosing();
  auto details = std::dynamic_pointer_cast<TableDetailsScreen>(Tabs().Screen(index));
  if (!details) return false;
  // A refusal is told before the page goes with its tab.
  details->FinishCellEdit();
  details->TellRefusedEdits();
  return !details->SaveWaitingRow();
}
