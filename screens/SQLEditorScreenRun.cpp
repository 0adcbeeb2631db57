// SQLEditorScreen: running the editor's SQL into the result grid, the automatic commit after a
// successful run, the report of a script that stopped at an error (where, and what became of the
// statements before it), and the page's own commit, roll-back and error report.
#include "screens/SQLEditorScreen.h"

#include "controls/ListboxBase.h"
#include "controls/StatusLine.h"
#include "data/DatabaseExtensions.h"
#include "data/VariantExtensions.h"
#include "editor/model/LineEnds.h"
#include "framework/FlagScope.h"
#include "framework/MouseCursor.h"
#include "framework/Numbers.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Strings.h"
#include "framework/Thread.h"
#include "prefs/AutoCommitPreference.h"
#include "screens/DatabaseErrorDisplay.h"
#include "screens/FileMovedNotice.h"
#include "screens/ScriptStop.h"

#include <optional>

namespace {

// The watch cursor while a run fills the grid.
class BusyCursor {
public:
  BusyCursor() : mPrevious(ApplicationCursor::Current()) { ApplicationCursor::Set(MouseCursor::Watch); }
  ~BusyCursor() { ApplicationCursor::Set(mPrevious); }

private:
  MouseCursor mPrevious;
};

// What one run changes, so that a run ending in an error can take all of it back: a script may
// have run some statements before the one that failed, and fixing the error and running the text
// again must not apply them twice. Work the connection held open before the run is never touched:
// inside an open transaction the run gets a savepoint of its own.
class RunScope {
public:
  explicit RunScope(SQLiteDatabase& db) : mDB(db) {}

  void Begin() {
    mNested = mDB.InTransaction();
    mActive = false;
    if (mNested) {
      mDB.SQLExecute("SAVEPOINT orvane_sql_editor_run");
      mActive = !mDB.Error();
    }
  }
  // True once the run's own work is gone (work that waited before it may stay).
  bool Undo() {
    bool gone = true;
    if (!mNested) {
      mDB.Rollback();
      gone = !mDB.InTransaction();
    } else if (mActive) {
      mDB.SQLExecute("ROLLBACK TO orvane_sql_editor_run");
      // The script's own COMMIT or ROLLBACK ended the savepoint: what it did after that is
      // in a transaction of its own.
      if (mDB.Error()) {
        mDB.Rollback();
        gone = !mDB.InTransaction();
      } else {
        mDB.SQLExecute("RELEASE orvane_sql_editor_run");
      }
    } else {
      gone = !mDB.InTransaction();
    }
    mActive = false;
    return gone;
  }
  // A transaction was open as the run began.
  bool Nested() const { return mNested; }
  void Keep() {
    if (mNested && mActive) mDB.SQLExecute("RELEASE orvane_sql_editor_run");
    mActive = false;
  }

private:
  SQLiteDatabase& mDB;
  bool mNested = false;
  bool mActive = false;
};

// Passes the reports of a run to the page's status line and keeps the last, for a note to follow.
class KeptReport : public StatusLine {
public:
  explicit KeptReport(StatusLine* line) : mLine(line) {}
  void Text(const std::string& text) override {
    last = text;
    if (mLine) mLine->Text(text);
  }
  std::string last;

private:
  StatusLine* mLine;
};

std::string RowsFoundText(int64_t rows) {
  if (rows == 0) return "No rows found";
  return Numbers::IntegerText(rows) + " row" + (rows == 1 ? "" : "s") + " found";
}

// What the connection tells as a run fails, read before the run's work is taken back.
struct Failure {
  std::string error;        // "<code>: <message>"
  std::string refusalNote;  // what a refused commit holds up
  bool commitFailed = false;  // the failing statement was a commit (refused, or failed on the disk)
  std::optional<ScriptStop> stop;  // where a script stopped; none for EXPLAIN, a single statement
};

// The connection's words for a NUL character say where it ends the text themselves.
bool EndedByNul(const SQLiteDatabase& db, const std::string& text) {
  return text.find('\0') != std::string::npos && db.ErrorCode() == SQLiteResult::Error &&
         db.ErrorMessage().rfind("a NUL character at line ", 0) == 0;
}

Failure FailureOf(const SQLiteDatabase& db, const std::string& text, bool script, bool commitFailed) {
  Failure failure{DatabaseExtensions::ErrorText(db), DatabaseExtensions::CommitRefusalNote(db), commitFailed, {}};
  // Not connected, the call ran nothing and the connection's places are an earlier script's.
  if (!script || !db.Error() || !db.IsConnected()) return failure;
  ScriptStop stop;
  const size_t at = db.ScriptStatementOffset();
  if (at != std::string::npos && !EndedByNul(db, text)) stop.line = LineEnds::LineAt(text, at);
  stop.before = db.ScriptStatementsRun();
  stop.committed = db.ScriptStatementsCommitted();
  failure.stop = stop;
  return failure;
}

// The failure's line, once the run's own work was taken back (or could not be: `takenBack`); nested
// when work waited in the transaction before the run.
std::string FailureText(Failure failure, const SQLiteDatabase& db, bool takenBack, bool nested) {
  const bool waits = db.InTransaction();
  std::string why = failure.error;
  if (failure.stop) {
    ScriptStop& stop = *failure.stop;
    stop.restWaits = !takenBack && waits;
    // A commit that failed says itself what became of what waited; a commit of the script's own
    // wrote it.
    if (nested && stop.committed == 0 && !failure.commitFailed)
      stop.waited = waits ? ScriptStop::Waited::StillWaits : ScriptStop::Waited::Undone;
    why = stop.Told(failure.error);
  }
  if (!failure.commitFailed) return why;
  const bool held = waits && !failure.refusalNote.empty();
  return DatabaseExtensions::CommitFailedText(waits, why) + (held ? ". " + failure.refusalNote : "");
}

}  // namespace

void SQLEditorScreen::RunSQL(bool explain) {
  KeptReport report(StatusText);
  {
    FlagScope::Holding<StatusLine*> reporting(StatusText, &report);
    RunStatements(explain);
  }
  // What was read, and written, is of the file the window holds open, no longer the one of its name.
  auto db = SQliteDB();
  const std::string note = db ? FileMovedNotice::ReadNote(*db) : "";
  if (note.empty() || !StatusText || SQLiteDatabase::TellsFileMoved(report.last)) return;
  const bool bare = report.last.empty() || report.last == DatabaseExtensions::SuccessText;
  StatusText->Text(bare ? "Read " + note : report.last + ", " + note);
}

void SQLEditorScreen::RunStatements(bool explain) {
  ListboxBase& list = *mResultList;
  list.Clear();
  auto db = SQliteDB();
  if (!db) return;
  BusyCursor busy;

  // The text goes to the engine as typed. EXPLAIN runs as one statement: prefixed to a script it
  // would explain the first statement and run the others for real. It goes before the statement's
  // first word, past empty statements, which it would explain in its place.
  std::string text = SQLCommand();
  if (explain) text.insert(size_t(SQLiteDatabase::StatementStart(text.data(), text.data() + text.size()) - text.data()), "EXPLAIN ");
  RunScope scope(*db);
  const int64_t undone = db->UndoneCount();
  auto select = [&] {
    scope.Begin();
    return explain ? db->SQLSelect(text) : db->SQLSelectScript(text);
  };
  std::shared_ptr<RecordSet> rs = select();
  // One more try when the message says "Operaton cannot be" (misspelt as it is): the page has
  // always retried that refusal once, and scripts written for it may count on the second try.
  // The engine never words an error so; only a trigger's RAISE with that text meets it now.
  if (db->Error() && InStr(db->ErrorMessage(), "Operaton cannot be") > 0) {
    rs.reset();
    scope.Undo();
    rs = select();
  }

  // A script that stopped says where, and what became of the statements before the failing one,
  // once the run is taken back; a COMMIT, END or RELEASE that failed, whether its changes still
  // wait or are gone.
  auto tellFailure = [&](const Failure& failure) {
    const bool takenBack = scope.Undo();
    if (!failure.stop && !failure.commitFailed) return;
    mStopTold = failure.stop.has_value();
    if (StatusText) StatusText->Text(FailureText(failure, *db, takenBack, scope.Nested()));
  };
  if (DatabaseExtensions::ShowDatabaseError(db, StatusText) || !rs) {
    const bool commitFailed = db->CommitRefused() || (db->UndoneCount() != undone && db->LastWorkUndone() &&
                                                      db->LastWorkUndone()->atCommit);
    const Failure failure = FailureOf(*db, text, !explain, commitFailed);
    rs.reset();
    tellFailure(failure);
    list.ColumnCount(1);
    list.Heading(0, "n/a");
    return;
  }

  const int64_t rows = FillResultList(*rs);
  rs->Close();
  rs.reset();
  // A row that could not be read ends the rows with the error on the database: the last statement
  // failed there.
  if (db->Error()) {
    DatabaseExtensions::ShowDatabaseError(db, StatusText);
    tellFailure(FailureOf(*db, text, !explain, false));
    return;
  }
  if (StatusText) StatusText->Text(RowsFoundText(rows));
  scope.Keep();

  if (AutoCommitPreference()) {
    db->Commit();
    // A refused commit leaves the work open and says why; the rows stay as they were read.
    if (db->Error()) DatabaseExtensions::ShowDatabaseError(db, StatusText);
  }
}

int64_t SQLEditorScreen::FillResultList(RecordSet& rs) {
  ListboxBase& list = *mResultList;
  const int fields = rs.FieldCount();
  list.ColumnCount(fields);
  std::string widths;
  for (int i = 1; i <= fields; ++i) {
    list.Heading(i - 1, rs.IdxField(i).Name());
    widths += i == 1 ? "100" : ",100";
    Thread::YieldPoint();
  }
  list.ColumnWidths(widths);

  VariantExtensions::DisplayRow row(fields, 1);
  int64_t rows = 0;
  while (!rs.EOF()) {
    row.Read(rs);
    list.AddRow(row.Texts(), fields);
    ++rows;
    rs.MoveNext();
    Thread::YieldPoint();
  }
  return rows;
}

void SQLEditorScreen::FollowingTheTransaction(const std::function<void()>& work) {
  auto db = SQliteDB();
  if (!db) return work();
  const bool wasOpen = db->InTransaction();
  const int64_t commits = db->CommitCount();
  const int64_t rollbacks = db->RollbackCount();
  const int64_t undone = db->UndoneCount();
  KeptReport report(StatusText);
  mStopTold = false;
  {
    FlagScope::Holding<StatusLine*> reporting(StatusText, &report);
    work();
  }
  // The file changed under the window's tree and pages when the work ended the transaction they
  // saw, committed changes of its own (the automatic commit, a script's COMMIT) or had the file
  // undo them (a commit failing on the disk); work left open may have changed the schema they show.
  const bool committed = db->CommitCount() != commits;
  if (!TransactionEnded || (!db->InTransaction() && !(wasOpen || committed || db->UndoneCount() != undone))) return;
  const Ending ending = db->InTransaction()                                   ? Ending::StillOpen
                        : !committed && db->RollbackCount() != rollbacks ? Ending::RolledBack
                                                                              : Ending::Committed;
  const std::string shown = TransactionEnded(ending, report.last, mStopTold);
  if (shown != report.last && StatusText) StatusText->Text(shown);
}

void SQLEditorScreen::CheckForDBError() {
  if (auto db = SQliteDB()) DatabaseExtensions::ShowDatabaseError(db, StatusText);
}

void SQLEditorScreen::Commit() {
  auto db = SQliteDB();
  if (!db) return;
  db->Commit();
  CheckForDBError();
}

void SQLEditorScreen::Rollback() {
  auto db = SQliteDB();
  if (!db) return;
  db->Rollback();
  CheckForDBError();
}
