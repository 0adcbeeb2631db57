// The framework's SQLiteDatabase: one connection to one SQLite file, on the SQLite 3 C library.
// Used by the database window's controller, the schema readers, the pages and the object store.
// It never throws for a database error, and it is the only place (with RecordSet) that calls sqlite3.
//
// Transactions: with AutoCommit off, the connection begins a transaction just before the first
// statement that writes (never before a read, EXPLAIN, VACUUM, ATTACH, DETACH, a PRAGMA or the
// caller's own BEGIN) and keeps it open until Commit or Rollback; both do nothing when nothing is open.
// A transaction holds work only once rows or the schema changed in it (the engine's count of
// changed rows, the schema's version): an UPDATE or DELETE of no row, a row the table ignored and a
// ROLLBACK TO back to where the work began leave none. A transaction it began for a write that then
// holds no work (the write refused, skipped or changing nothing) it ends at once, so that its locks
// do not stop other programs; one that holds work, or that the caller began or took a savepoint in,
// stays. A commit is counted only once it has succeeded: one that fails on the disk undoes the work.
// Once a file of the connection (the main one or an attached one) was renamed, moved, replaced or
// deleted, nothing is written to it or committed: the writes would reach only the file this
// connection still has open, which no longer has the name.
// (The writes of a call after its first, inside its write transaction, are not asked about: the
// commit is.)
// Work the engine itself undoes as a statement fails (a conflict clause's ROLLBACK, a trigger's
// RAISE(ROLLBACK), a failing disk) is counted, and its reason kept, for the caller to tell.
// Statements: SQLExecute and SQLSelect run exactly one statement (a trailing ";" or comment is
// fine); text holding a second one fails and runs nothing. Text typed by the user goes through
// SQLExecuteScript or SQLSelectScript, which run every statement in order and stop at the first error.
// A NUL character is an error at its line and column: a script runs only the statements wholly
// before it; a single statement does not run.
#pragma once

#include "framework/Database.h"
#include "framework/SchemaStampReader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FolderItem;
class Variant;
struct sqlite3;
struct sqlite3_stmt;

// The engine's primary result codes, as ErrorCode answers them and as the "5: database is locked"
// texts begin. Only those the program or its tests tell apart are named.
namespace SQLiteResult {
constexpr int OK = 0;
constexpr int Error = 1;  // an SQL error or a missing database object
constexpr int Busy = 5;   // another connection holds the lock
constexpr int Locked = 6;
constexpr int IOError = 10;
constexpr int Corrupt = 11;
constexpr int Full = 13;
constexpr int CantOpen = 14;
constexpr int Constraint = 19;
constexpr int NotADatabase = 26;
}  // namespace SQLiteResult

class SQLiteDatabase : public Database {
public:
  SQLiteDatabase() = default;
  ~SQLiteDatabase() override;
  SQLiteDatabase(const SQLiteDatabase&) = delete;
  SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

  const std::shared_ptr<FolderItem>& DatabaseFile() const { return mDatabaseFile; }
  void DatabaseFile(std::shared_ptr<FolderItem> file) { mDatabaseFile = std::move(file); }
  // This build has no encryption: a non-empty key makes Connect and CreateDatabaseFile fail.
  const std::string& EncryptionKey() const { return mEncryptionKey; }
  void EncryptionKey(std::string key) { mEncryptionKey = std::move(key); }

  // Opens an existing file only, and reads it once so that a file that is not an SQLite database
  // (or is damaged) fails here and not on a later call. Nothing is created. A file is read
  // read-only first: one that fails to open is left as it was, with its -journal, -wal and -shm.
  bool Connect() override;
  // Opens an existing file for reading only: every write fails. A file in write-ahead-log mode
  // whose log index cannot be made where it lies (a read-only folder, a full disk) is read as the
  // file itself holds it, without what a log beside it may add.
  bool ConnectReadOnly();
  // Creates the file when it is missing (an existing file is opened as Connect opens it).
  bool CreateDatabaseFile();
  // Closes the file; an open transaction is rolled back by the engine. Record sets still alive
  // read as ended from then on. Each file of the connection (an attached one too, as it is
  // detached) that no longer has its name leaves nothing of its own beside that name, where the
  // engine would take it for part of the file that has the name now: a write-ahead log that holds
  // pages is kept under another name beside it (KeptFiles), after a file still named elsewhere took
  // them in; its shared memory goes. What another program put there is never touched.
  void Close() override;
  // Closes the file without copying a write-ahead log beside it into the file: the file and its
  // log stay exactly as they were found (for a file kept aside as damaged).
  void CloseLeavingLog();
  bool IsConnected() const { return mHandle != nullptr; }

  bool AutoCommit() const { return mAutoCommit; }
  void AutoCommit(bool value) { mAutoCommit = value; }
  // Seconds a call waits for a lock that another connection holds before it fails as locked; 0
  // (the default) fails at once. Set before Connect.
  double Timeout() const { return mTimeout; }
  void Timeout(double seconds) { mTimeout = seconds; }
  void Commit() override;
  void Rollback() override;
  // True while a transaction is open on the connection.
  bool InTransaction() const;
  // True once the main file opened is no longer the one at its path: it was renamed or moved (it or
  // a folder above it), replaced (a rename over it) or deleted. Writes and commits then fail
  // (FileMovedMessage), a rollback still discards what waits.
  bool FileMoved() const;
  // Whether the main file this connection holds open is the file at the path (a symbolic link
  // followed), whatever name it was opened by: the same name, a name it was renamed to since, or
  // another link to it. False while not connected.
  bool HoldsFileAt(const std::string& path) const;
  // A file of the connection that is no longer the one at its path.
  struct MovedFile {
    std::string schema;  // "main" or the name it was attached as
    std::string path;    // where it was opened
    bool writing = false;  // it holds a write transaction: work for it waits
    // The open file still has a name (its link count is above zero: it was moved, renamed, or its
    // folder renamed), so putting it back at its path lets a commit write it; it has none once
    // deleted, or replaced by a rename over it. `now` is that name, "" where it cannot be told.
    bool named = false;
    std::string now;
    bool pathTaken = false;  // another file is at its path now
  };
  // Every file of the connection that moved, the main one first, then the attached ones in order.
  // A statement that may write is refused while the main file, one holding a write transaction or
  // one it may write moved (a PRAGMA naming no file, or read as a table, may write any; optimize,
  // incremental_vacuum and wal_checkpoint write without a value too); commits while one holding a
  // write transaction moved. Leaves the error state alone.
  std::vector<MovedFile> MovedFiles() const;
  // The error message of a write or commit refused because the main file moved; one refused for an
  // attached file names it in place of "the file": "\"notes.db\" (attached as o) was renamed, ...".
  static const char* const FileMovedMessage;
  // Whether the text (an error message, or a line that tells one) tells such a refusal, of any file.
  static bool TellsFileMoved(std::string_view text);
  // A file of the connection as the user knows it: "\"f.db\"", or "\"notes.db\" (attached as o)".
  static std::string FileNamed(const std::string& schema, const std::string& path);
  // True when the file is in write-ahead-log mode. Leaves the error state alone.
  bool InWriteAheadLogMode() const;
  // A write-ahead log kept aside as its file was closed or detached: the file's path, and the
  // path of the log now, "<file>-wal.orvane-kept-<yyyy-mm-dd>-<n>" in the same folder. Where the
  // log (or its shared memory) could not be moved out of the way or removed, `reason` says why and
  // `kept` is where it stays, beside the name: "<file>-wal" (or "<file>-shm").
  struct KeptFile {
    std::string database;
    std::string kept;
    std::string reason;
  };
  // Every log kept since the connection connected, in order.
  const std::vector<KeptFile>& KeptFiles() const { return mKept; }
  // A change waits for its commit in memory up to this many bytes of the engine's cache for each
  // file: until then none of it reaches the file, and the journal beside the name is never one
  // that the next program to open the file at that name (another file, once it has been replaced)
  // would play back into it. Past it, the engine writes the change into the file ahead of the
  // commit as it does on its own, its journal then live beside the name; nothing is refused for
  // its size. The engine counts it in pages of the file's page size: it is set for each file as it
  // is opened or attached, and again after each statement that may change a page size (a page_size
  // PRAGMA, a VACUUM), so that it stays this many bytes. A cache_spill the user runs for a file stays.
  int64_t WaitingChangeLimit() const { return mWaitingChangeLimit; }
  void WaitingChangeLimit(int64_t bytes);
  static int64_t DefaultWaitingChangeLimit();
  // True when the last call was a commit (Commit, or a COMMIT, END or committing RELEASE run) that
  // failed and left the transaction open, its work still waiting: another program's lock, a
  // deferred constraint, a file that moved. Its error is the call's error.
  bool CommitRefused() const { return mCommitRefused; }
  // How many transactions that changed the file this connection has committed, and how many it has
  // rolled back (a ROLLBACK, or the engine's own after an error), since it connected. Compared
  // before and after some work, they tell whether the work ended a transaction, and how.
  int64_t CommitCount() const { return mCommits; }
  int64_t RollbackCount() const { return mRollbacks; }

  // Work that waited in the open transaction, undone by the engine itself as a statement failed: an
  // ON CONFLICT ROLLBACK or an OR ROLLBACK met, a trigger's RAISE(ROLLBACK), a write or a COMMIT
  // failing on the disk. Nothing of it reached the file. Only a ROLLBACK asked for ends work on
  // purpose; and what a script wrote itself before its failing statement is the script's, not work
  // that waited (the script's caller takes it back as it reports the failure), unless the failing
  // statement is the script's own COMMIT, END or RELEASE, which was to write it.
  struct WorkUndone {
    int code = 0;  // the failing statement's error, as ErrorCode and ErrorMessage answered it
    std::string message;
    bool atCommit = false;  // the failing statement was a COMMIT
  };
  // How many times that happened since the connection connected; compared before and after some
  // work, as the counts above.
  int64_t UndoneCount() const { return mUndoneCount; }
  // The last time, for as long as it is the last end of work on the connection: a commit, or a
  // ROLLBACK of work asked for, forgets it.
  const std::optional<WorkUndone>& LastWorkUndone() const { return mWorkUndone; }
  // Raised each time, once the failing call has set the error state. The call is still running:
  // the handler must not use the connection (a window arms a timer here).
  std::function<void()> WorkUndoneAction;

  // A table renamed by an ALTER TABLE ... RENAME TO run on the connection, in its schema ("main",
  // "temp" or an attached name).
  struct TableRename {
    std::string schema;
    std::string from;
    std::string to;
  };
  // Every rename of a table made on this connection since it connected, in order. A rollback, and
  // a ROLLBACK TO a savepoint, adds the reverse of each rename it undid, the latest first, so that
  // following the list from a table's old name (names compared ignoring case) ends at its name
  // now. Only the ones after a size read earlier are new.
  const std::vector<TableRename>& Renames() const { return mRenames; }

  // A row of a table that the engine inserted, changed or deleted: the rows a REPLACE took out,
  // and those that triggers and foreign-key actions wrote, among them. The rowids mean nothing
  // for a table WITHOUT ROWID.
  struct RowChange {
    enum class Kind { Inserted, Updated, Deleted };
    Kind kind = Kind::Inserted;
    std::string schema;  // "main", "temp" or an attached name
    std::string table;
    int64_t before = 0;  // the row's rowid before the change (Updated, Deleted)
    int64_t after = 0;   // and after it (Inserted, Updated)
    bool byStatement = true;  // false for a trigger's write
  };
  // Runs the work and answers every row change the engine made meanwhile, in the order made (a
  // change a failed statement made is listed, though the engine undid it).
  std::vector<RowChange> RowChangesOf(const std::function<void()>& work);

  void SQLExecute(const std::string& sql) override;
  std::shared_ptr<RecordSet> SQLSelect(const std::string& sql) override;
  // Text typed by the user: every statement runs in order; the record set is the last statement's,
  // the rows of earlier ones are read and dropped.
  void SQLExecuteScript(const std::string& text);
  std::shared_ptr<RecordSet> SQLSelectScript(const std::string& text);
  // Where the last script call stood: the byte offset in its text at which the statement it began
  // last starts (past the blanks and comments before it), npos before any; and how many of its
  // statements had run to their end before that one. After a failing call, that statement is the
  // one that failed (or, for a record set, the one whose rows are read).
  size_t ScriptStatementOffset() const { return mScriptStatementOffset; }
  int64_t ScriptStatementsRun() const { return mScriptStatementsRun; }
  // How many of those had run when the last commit among them took effect (a COMMIT, END or
  // committing RELEASE of the script's own): what they wrote is in the file. 0 when none committed.
  int64_t ScriptStatementsCommitted() const { return mScriptStatementsCommitted; }
  // Blanks and comments as the engine reads them, skipped; and where a statement's first word is,
  // past those and empty statements (a lone ";", which the engine passes over as it reads the
  // statement after it, and keeps in that statement's text).
  static const char* SkipBlanks(const char* p, const char* end);
  static const char* StatementStart(const char* p, const char* end);

  int64_t LastRowID() const;
  // The name by which the rows of a table (or view) of the schema are addressed: the first of
  // "rowid", "_rowid_" and "oid" that no column of it has taken; "" when all three are taken, and
  // for a table WITHOUT ROWID, which has none. Leaves the error state alone.
  std::string RowIDName(const std::string& table, const std::string& schema = "main") const;
  // False for a table of the schema made WITHOUT ROWID; true for any other table or view (and
  // for a name the schema does not have). Leaves the error state alone.
  bool HasRowID(const std::string& table, const std::string& schema = "main") const;
  // True for a STRICT table of the schema; false for any other table, a view, and a name the
  // schema does not have. Leaves the error state alone.
  bool IsStrict(const std::string& table, const std::string& schema = "main") const;
  std::shared_ptr<RecordSet> FieldSchema(const std::string& table, const std::string& schema = "main") override;
  // The most columns a result may have on this connection (the engine's limit; 2,000 unless the
  // library was built otherwise); 0 while not connected.
  int ResultColumnLimit() const;
  void InsertRecord(const std::string& table, const DatabaseRecord& record,
                    const std::string& schema = "main") override;

  // For tests: called with the text of every statement the connection starts, its own BEGIN,
  // COMMIT and ROLLBACK included. Pass an empty function to stop.
  void ObserveStatements(std::function<void(const std::string& sql)> observer) {
    mObserver = std::move(observer);
  }

  // An identifier as one SQL token: between double quotes, inner double quotes doubled.
  static std::string QuoteIdentifier(std::string_view name);

private:
  friend class RecordSet;

  // The files a statement may write, as the engine's authorizer names them as it prepares it: the
  // schemas of its writes (its triggers' among them), or every file of the connection (a PRAGMA
  // that names none). Cleared, not made anew, for each statement: a script of many allocates none.
  struct Targets {
    std::vector<std::string> schemas;
    bool all = false;
    // It writes though the engine may call it read-only (a PRAGMA that writes without a value, or
    // that runs another statement as it steps, as optimize runs ANALYZE).
    bool always = false;
    // It may change a file's page size (a page_size PRAGMA, a VACUUM).
    bool pageSize = false;
    void Note(const char* schema);
    void Clear() {
      schemas.clear();
      all = false;
      always = false;
      pageSize = false;
    }
  };
  // The schemas of the connection that hold a file of their own (main and the attached ones; the
  // temporary one and an attached in-memory database have none), each with the path it was opened by.
  std::vector<std::pair<const char*, const char*>> FileSchemas() const;

  // unchanging: the file is read as a file nothing else changes (no lock, no log, no index).
  bool Open(int flags, bool unchanging = false);
  // Lets the engine spill the schema file's changes ahead of their commit only past
  // WaitingChangeLimit (SQLiteDatabaseFiles.cpp); again after its page size may have changed.
  void SpillPastLimit(const char* schema);
  // A cache_spill PRAGMA that gives the schema's file a spill threshold of its own (a value that is a
  // number other than 0; ON, OFF and 0 only switch spilling) makes it the user's.
  void NoteSpillTyped(const char* schema, const char* value);
  // Before the schema's file is closed or detached: what of it lies beside a name it no longer has.
  void KeepOwnFilesAside(const char* schema);
  int WaitMilliseconds() const;
  std::shared_ptr<RecordSet> Run(const std::string& text, bool script, bool wantRows);
  // Sets the error for a NUL at byte `at` of the text, with its line and column; answers nil.
  std::shared_ptr<RecordSet> NulError(const std::string& text, size_t at);
  // Starts a prepared statement: the lazy BEGIN when it writes, then the observer. False (with the
  // error state set) when the BEGIN failed.
  bool Start(sqlite3_stmt* stmt);
  // Every statement begun with Start comes here before it is finalized: rc SQLITE_DONE (or
  // SQLITE_ROW for a record set's first row) when it ran, else its error, which becomes the error
  // state. A commit it made is counted; rows or a schema it changed mark the transaction as holding
  // work; a transaction begun for it that holds none ends. Answers whether it ran.
  bool Ended(sqlite3_stmt* stmt, int rc);
  // A commit the engine began (its commit hook ran) is counted once the transaction is over: one
  // that failed rolled back (the rollback hook says so) or, refused, left the transaction open.
  void SettleCommit();
  // The file's schema versions and header values, to tell whether a statement changed them.
  std::vector<int64_t> SchemaStamp();
  // Whether the statement would write to the file or end a transaction that wrote to it (the
  // engine's word; Targets::always overrules it).
  bool WritesToFile(sqlite3_stmt* stmt) const;
  // Whether the statement must ask whether the file moved before it runs: a commit always; a write
  // as a write transaction begins on a file it may write, and as the first write of each call; a
  // write of a file that holds no write transaction (a PRAGMA, VACUUM) always. Later writes of the
  // call, inside the write transaction, leave it to the commit.
  bool NeedsMoveCheck(sqlite3_stmt* stmt, const Targets& targets) const;
  // How many files of the connection (the temporary one aside) hold a write transaction.
  int FilesWriting() const;
  // Ends the transaction the connection began for the write just run (stmt, when not finalized
  // yet), refused or skipped, where it holds no change; the error state stays.
  void EndTransactionHoldingNothing(sqlite3_stmt* stmt);
  // Steps to the end and finalizes; false with the error state set on failure.
  bool Finish(sqlite3_stmt* stmt);
  // Takes the statement into a record set after its first step; nil (and finalized) on failure.
  std::shared_ptr<RecordSet> OpenRecordSet(sqlite3_stmt* stmt);
  // One statement of the program's own with bound values.
  sqlite3_stmt* PrepareBound(const std::string& sql, const std::vector<Variant>& values);
  bool ExecuteBound(const std::string& sql, const std::vector<Variant>& values);
  std::shared_ptr<RecordSet> SelectBound(const std::string& sql, const std::vector<Variant>& values);
  // Whether pragma_table_list's column (wr, strict) is set for the table of the schema; false when
  // the schema has no such table.
  bool TableListFlag(const char* column, const std::string& table, const std::string& schema) const;
  bool ExecuteInternal(const char* sql);
  bool NeedsTransaction(sqlite3_stmt* stmt) const;
  bool RequireConnection();
  void SetEngineError(int resultCode);
  void SetEngineError(int resultCode, const std::string& message);
  void Observe(sqlite3_stmt* stmt);
  // Every statement passes here as it starts: whether it is a ROLLBACK or a COMMIT (the rollback
  // hook tells the engine's own undoing from one asked for), then the observer.
  void Starting(sqlite3_stmt* stmt);
  // The engine undid work as a statement failed: the reason is the error it gave.
  void NoteWorkUndone(int code, const std::string& message);
  // The transaction ended (committed or rolled back): what a script running writes from here is its own.
  void EndWorkBeforeScript();
  std::shared_ptr<SQLiteDatabase> Self();

  // Text scanning: whether anything but blanks, comments and ";" remains; the statement's first
  // keyword in upper case.
  static bool HasMoreStatements(const char* p, const char* end);
  static std::string LeadingKeyword(std::string_view sql);
  // The schema a VACUUM statement rebuilds, noted among the targets with the page size it may change;
  // none for VACUUM INTO.
  static void VacuumTarget(std::string_view sql, Targets& targets);

  sqlite3* mHandle = nullptr;
  std::shared_ptr<FolderItem> mDatabaseFile;
  std::string mEncryptionKey;
  bool mAutoCommit = true;
  double mTimeout = 0;
  std::function<void(const std::string&)> mObserver;
  int64_t mCommits = 0;
  int64_t mRollbacks = 0;
  // The open transaction was begun by the connection before a writing statement; whether rows or
  // the schema changed in it since (or since the savepoint rolled back to last).
  bool mBegunForWrite = false;
  bool mHoldsWork = false;
  // The engine's count of changed rows as the statement running started, and the schema's stamp
  // then when the statement may change the schema (the engine's authorizer tells as it prepares).
  int64_t mChangesAtStart = 0;
  bool mMayAlterSchema = false;
  std::optional<std::vector<int64_t>> mStampAtStart;
  SchemaStampReader mStampReader;
  // The call running has asked whether the file moved, and it had not; how many files held a
  // write transaction then.
  bool mMoveAsked = false;
  int mWritingWhenAsked = 0;
  // The statement prepared last, and the one running, write what the engine counts nowhere.
  bool mPreparedWritesUncounted = false;
  bool mRunningWritesUncounted = false;
  // The engine has begun a commit (its commit hook ran) not yet known to have succeeded.
  bool mCommitPending = false;
  // A commit failed and rolled back during the statement running.
  bool mCommitFailed = false;
  bool mCommitRefused = false;
  // The statement running is a ROLLBACK (of the whole transaction, or to a savepoint), a COMMIT.
  bool mRollbackAsked = false;
  bool mCommitting = false;
  // While a script runs: whether work that waited when it began is still in the transaction.
  std::optional<bool> mWorkBeforeScript;
  int64_t mUndoneCount = 0;
  std::optional<WorkUndone> mWorkUndone;
  // The engine undid work (as a COMMIT failed); its reason comes with the failing call's error.
  bool mUndonePending = false;
  bool mUndoneAtCommit = false;
  std::vector<TableRename> mRenames;
  size_t mScriptStatementOffset = std::string::npos;
  int64_t mScriptStatementsRun = 0;
  int64_t mScriptStatementsCommitted = 0;
  std::vector<KeptFile> mKept;
  int64_t mWaitingChangeLimit = DefaultWaitingChangeLimit();
  // The schema a DETACH prepared last takes away, and whether it attaches one (the engine's
  // authorizer tells); whether the statement running attaches one.
  std::optional<std::string> mDetaching;
  bool mAttachPrepared = false;
  bool mAttaching = false;
  Targets mPreparedTargets;
  // The statement running may change a page size.
  bool mSettingPageSize = false;
  // The schemas whose spill threshold the user set (NoteSpillTyped).
  std::vector<std::string> mSpillsTyped;
  // The connection runs a statement of its own settings: the authorizer notes nothing of it.
  bool mOwnSettings = false;
  // The schema of a file that moved and holds a write transaction, or is the main one when asked,
  // or one of the targets; none when no such file moved.
  const char* WritingFileMoved(bool orMain, const Targets& targets) const;
  // The refusal for the file of that schema that moved (none: the first file that moved).
  std::string FileMovedText(const char* schema) const;
  // How many of mRenames were made before the transaction now open began.
  size_t mRenamesBeforeTransaction = 0;
  // The table an ALTER TABLE statement prepared last works on: its schema and name (the engine's
  // authorizer tells), and its root page, which a rename keeps.
  struct Altering {
    std::string schema;
    std::string table;
    int64_t rootPage = 0;
  };
  std::optional<Altering> mAltering;
  // Where RowChangesOf collects, while its work runs.
  std::vector<RowChange>* mRowChanges = nullptr;
  // After an ALTER TABLE ran: notes the rename when its table's root page now carries another name.
  void NoteRename(const Altering& altered);
  // A SAVEPOINT, RELEASE or ROLLBACK TO that the statement prepared last runs (the engine's
  // authorizer tells): "BEGIN", "RELEASE" or "ROLLBACK", and the savepoint's name.
  struct SavepointStep {
    std::string operation;
    std::string name;
  };
  std::optional<SavepointStep> mSavepointStep;
  // The savepoints open on the connection, the innermost last, each with the size of mRenames when
  // it began (or was last rolled back to). The engine fires no rollback hook for a ROLLBACK TO.
  struct Savepoint {
    std::string name;
    size_t renames = 0;
    bool heldWork = false;  // whether the transaction held work when it began
  };
  std::vector<Savepoint> mSavepoints;
  // After a savepoint statement ran: the stack follows it, and a ROLLBACK TO lists the reverse of
  // the renames it undid and holds the work the transaction held when the savepoint began.
  void NoteSavepoint(const SavepointStep& step);
  // Lists the reverse of every rename after the first `kept`, the latest first.
  void UndoRenamesAfter(size_t kept);
};
