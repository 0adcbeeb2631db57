#include "framework/SQLiteDatabase.h"

#include "framework/DatabaseRecord.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteFileLocks.h"
#include "framework/SQLiteOwnFiles.h"
#include "framework/SQLitePageMemory.h"
#include "framework/Utf8.h"
#include "framework/Variant.h"

// The engine's pre-update hook (built into the system's library) tells every row a statement
// changes, the rows a REPLACE takes out included; its declarations stand behind this name.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include <sys/stat.h>

static_assert(SQLiteDatabase::RowIDFieldType == 19, "the code in kFieldSchemaSQL");
static_assert(SQLiteResult::OK == SQLITE_OK && SQLiteResult::Error == SQLITE_ERROR && SQLiteResult::Busy == SQLITE_BUSY &&
              SQLiteResult::Locked == SQLITE_LOCKED && SQLiteResult::IOError == SQLITE_IOERR &&
              SQLiteResult::Corrupt == SQLITE_CORRUPT && SQLiteResult::Full == SQLITE_FULL &&
              SQLiteResult::CantOpen == SQLITE_CANTOPEN && SQLiteResult::Constraint == SQLITE_CONSTRAINT &&
              SQLiteResult::NotADatabase == SQLITE_NOTADB);

namespace {

constexpr int kNotConnected = SQLITE_MISUSE;

// Columns of a table as FieldSchema lists them. Type code 19 (RowIDFieldType) marks the rowid alias
// only: the sole primary-key column, declared exactly INTEGER, of a table with a rowid (a table
// WITHOUT ROWID, or a key SQLite does not alias such as "INTEGER PRIMARY KEY DESC", has an index
// of origin "pk"). Other codes follow the declared type's affinity.
constexpr const char* kFieldSchemaSQL =
    "SELECT name AS ColumnName,"
    " CASE WHEN pk > 0 AND upper(type) = 'INTEGER'"
    "   AND (SELECT count(*) FROM pragma_table_info(?1, ?2) WHERE pk > 0) = 1"
    "   AND NOT EXISTS (SELECT 1 FROM pragma_index_list(?1, ?2) WHERE origin = 'pk') THEN 19"
    "  WHEN instr(upper(type), 'INT') > 0 THEN 3"
    "  WHEN instr(upper(type), 'CHAR') > 0 OR instr(upper(type), 'CLOB') > 0"
    "    OR instr(upper(type), 'TEXT') > 0 THEN 5"
    "  WHEN type = '' OR instr(upper(type), 'BLOB') > 0 THEN 14"
    "  WHEN instr(upper(type), 'REAL') > 0 OR instr(upper(type), 'FLOA') > 0"
    "    OR instr(upper(type), 'DOUB') > 0 THEN 7"
    "  ELSE 13 END AS FieldType,"
    " pk > 0 AS IsPrimary, \"notnull\" AS \"NotNull\", 0 AS Length"
    " FROM pragma_table_info(?1, ?2) ORDER BY cid";

// The length to give the engine for the text from p to the NUL at end, that NUL included: the
// engine then reads the text where it lies. Without it, it copies all the rest of a script for each
// statement. Past the engine's int, "up to the NUL" says the same.
int InPlaceLength(const char* p, const char* end) {
  const auto length = end - p + 1;
  return length <= std::numeric_limits<int>::max() ? static_cast<int>(length) : -1;
}

int Bind(sqlite3_stmt* stmt, int index, const Variant& value) {
  switch (value.Type()) {
    case Variant::TypeNil: return sqlite3_bind_null(stmt, index);
    case Variant::TypeInt32:
    case Variant::TypeInt64:
    case Variant::TypeBoolean: return sqlite3_bind_int64(stmt, index, value.Int64Value());
    case Variant::TypeSingle:
    case Variant::TypeDouble:
    case Variant::TypeCurrency: return sqlite3_bind_double(stmt, index, value.DoubleValue());
    default: {
      std::string text = value.StringValue();
      return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
}

// The PRAGMAs that write a file without a value too, whatever the engine says of them: optimize is
// read-only to it (the ANALYZE it runs is prepared only as it steps), incremental_vacuum and
// wal_checkpoint write with no value given. Any other PRAGMA writes only as it is given one.
bool PragmaWritesWithoutValue(const char* name) {
  for (const char* writing : {"incremental_vacuum", "optimize", "wal_checkpoint"})
    if (sqlite3_stricmp(name, writing) == 0) return true;
  return false;
}

// The PRAGMA a table of the engine's runs as it is read ("pragma_optimize"), nullptr for another table.
const char* PragmaOfTable(const char* table) {
  constexpr size_t kPrefix = 7;
  return table && sqlite3_strnicmp(table, "pragma_", int(kPrefix)) == 0 ? table + kPrefix : nullptr;
}

// The first value of the first row of a query of the connection's own, as text ("" without a
// row); the connection's error state is left alone.
std::string FirstValue(sqlite3* db, const std::string& sql, const std::vector<Variant>& values) {
  sqlite3_stmt* stmt = nullptr;
  std::string value;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
  for (size_t i = 0; rc == SQLITE_OK && i < values.size(); ++i) rc = Bind(stmt, static_cast<int>(i + 1), values[i]);
  if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    if (auto text = sqlite3_column_text(stmt, 0))
      value.assign(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, 0)));
  sqlite3_finalize(stmt);
  return value;
}

}  // namespace

SQLiteDatabase::~SQLiteDatabase() { Close(); }

std::shared_ptr<SQLiteDatabase> SQLiteDatabase::Self() {
  if (auto self = std::static_pointer_cast<SQLiteDatabase>(weak_from_this().lock())) return self;
  // Not owned by a shared_ptr (a stack object): record sets then must not outlive it.
  return std::shared_ptr<SQLiteDatabase>(std::shared_ptr<void>(), this);
}

std::string SQLiteDatabase::QuoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// ---- Opening and closing ----

namespace {

// Runs one reading statement to its end; the engine's result code.
int ReadOnce(sqlite3* handle, const char* sql) {
  sqlite3_stmt* probe = nullptr;
  int rc = sqlite3_prepare_v2(handle, sql, -1, &probe, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(probe);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(probe);
  return rc;
}

// What the engine itself demands of a database header before it reads a page: the magic text, a
// page size that is a power of two from 512 to 65536, a read version it knows, the fixed payload
// fractions and a usable page of at least 480 bytes. An empty file is an empty database. Answers
// SQLITE_OK, SQLITE_NOTADB, or the error of a read that failed: a disk that cannot be read says
// nothing about what the file holds.
int CheckHeader(sqlite3_file* file) {
  sqlite3_int64 size = 0;
  if (int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK) return rc;
  if (size == 0) return SQLITE_OK;
  unsigned char h[100];
  if (size < sqlite3_int64(sizeof h)) return SQLITE_NOTADB;
  if (int rc = file->pMethods->xRead(file, h, sizeof h, 0); rc != SQLITE_OK) return rc;
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return SQLITE_NOTADB;
  const unsigned pageSize = unsigned(h[16]) << 8 | unsigned(h[17]) << 16;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return SQLITE_NOTADB;
  if (h[19] > 2) return SQLITE_NOTADB;
  if (h[21] != 64 || h[22] != 32 || h[23] != 32) return SQLITE_NOTADB;
  return pageSize - h[20] >= 480 ? SQLITE_OK : SQLITE_NOTADB;
}

// Opens the file read-only, checks its header and reads its first page under a shared lock (a
// lock held elsewhere, a hot journal and a -wal all show there; the schema itself is left to the
// read-write open, as reading it twice would slow every open of a large file). A read-write open
// of a file that then fails can already have changed the disk: it rolls a hot -journal into the
// file or checkpoints a -wal, and deletes them. So a file must pass here first; the one failure
// let through is the engine's need to recover (a hot journal, a -wal to rebuild), which only the
// read-write open may do, and only for a file with a sound header.
int CheckReadOnly(const std::string& path, int uriFlag, int waitMs, std::string& message) {
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | uriFlag, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(handle, waitMs);
    sqlite3_file* file = nullptr;
    rc = sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    const int header = rc != SQLITE_OK ? rc : !file || !file->pMethods ? SQLITE_NOTADB : CheckHeader(file);
    if (rc == SQLITE_OK && header != SQLITE_OK) {
      message = sqlite3_errstr(header);
      sqlite3_close_v2(handle);
      return header;
    }
  }
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(handle, 1);
    rc = ReadOnce(handle, "PRAGMA schema_version");
    if ((rc & 0xff) == SQLITE_READONLY) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
  sqlite3_close_v2(handle);
  return rc;
}

// The file's header marks write-ahead-log mode (its write and read versions are 2).
bool HeaderMarksLog(const std::string& path) {
  unsigned char h[20];
  return SQLiteOwnFiles::ReadStart(path, h, sizeof h) == sizeof h && h[18] == 2 && h[19] == 2;
}

// The path as a "file:" address that opens the file as unchanging: no lock, no log, no index.
std::string ImmutableAddress(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string address = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      address += char(c);
    } else {
      address += '%';
      address += kHex[c >> 4];
      address += kHex[c & 15];
    }
  }
  return address + "?immutable=1";
}

// Whether the file begins as the engine's rollback journals do while they are live: a crash left it,
// and the engine would play it back into the database at the next open. Only read.
bool IsLiveJournal(const std::string& path) {
  static constexpr unsigned char kMagic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  unsigned char start[sizeof kMagic] = {};
  return SQLiteOwnFiles::ReadStart(path, start, sizeof start) == sizeof start &&
         std::memcmp(start, kMagic, sizeof kMagic) == 0;
}

}  // namespace

bool SQLiteDatabase::Open(int flags, bool unchanging) {
  // Before the engine's first call in the program, or never.
  SQLitePageMemory::Install();
  // Before the engine's first file.
  SQLiteFileLocks::Install();
  Close();
  ClearError();
  if (!mDatabaseFile) {
    SetError(SQLITE_CANTOPEN, "no database file was given");
    return false;
  }
  if (!mEncryptionKey.empty()) {
    SetError(SQLITE_NOTADB, "encrypted databases are not supported");
    return false;
  }
  const std::string path = mDatabaseFile->NativePath();
  const std::string address = unchanging ? ImmutableAddress(path) : path;
  if (unchanging) flags |= SQLITE_OPEN_URI;
  // A folder is no database: the engine itself would only fail reading it, with an I/O error.
  std::error_code folderCheck;
  if (std::filesystem::is_directory(path, folderCheck)) {
    SetError(SQLITE_CANTOPEN, sqlite3_errstr(SQLITE_CANTOPEN));
    return false;
  }
  // A file about to be created has nothing to check.
  if (!(flags & SQLITE_OPEN_CREATE) || mDatabaseFile->Exists()) {
    std::string message;
    if (int rc = CheckReadOnly(address, flags & SQLITE_OPEN_URI, WaitMilliseconds(), message); rc != SQLITE_OK) {
      // A crash can tear the header while its journal still holds the page as it was: the file is
      // then no database to open here, but it is no loss either, and the user must not be led to
      // think so. The journal is left to the user, never played back into a file that fails.
      if ((rc & 0xff) == SQLITE_NOTADB && IsLiveJournal(path + "-journal"))
        message += ", but it may be recoverable from its journal \"" + mDatabaseFile->Name() +
                   "-journal\", which lies beside it; both files were left as they are (try a recovery on copies of "
                   "the two first)";
      SetError(rc & 0xff, message);
      return false;
    }
  }
  sqlite3* handle = nullptr;
  // Connections live on the main thread only (cooperative threads are fibers on it), so the
  // engine's lock around every call is dropped: it doubled the cost of reading a big result.
  // Through the layer that knows which files beside the name are the connection's own.
  int rc = sqlite3_open_v2(address.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, SQLiteOwnFiles::LayerName());
  if (rc == SQLITE_OK) sqlite3_busy_timeout(handle, WaitMilliseconds());
  // The engine opens lazily: reading the schema once makes a text or damaged file fail now.
  if (rc == SQLITE_OK) rc = ReadOnce(handle, "SELECT count(*) FROM sqlite_master");
  if (rc != SQLITE_OK) {
    std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    sqlite3_close_v2(handle);
    SetError(rc & 0xff, message);
    return false;
  }
  mHandle = handle;
  mSpillsTyped.clear();
  SpillPastLimit("main");
  // The engine calls these as a transaction ends, however it was ended (the program's Commit, SQL
  // the user typed, an error); a commit only when the transaction wrote, and before it writes: the
  // commit may still fail on the disk, so it is counted once the statement is over.
  sqlite3_commit_hook(
      handle,
      [](void* self) {
        static_cast<SQLiteDatabase*>(self)->mCommitPending = true;
        return 0;
      },
      this);
  sqlite3_rollback_hook(
      handle,
      [](void* self) {
        auto& db = *static_cast<SQLiteDatabase*>(self);
        ++db.mRollbacks;
        // A commit begun and rolled back failed: nothing of it reached the file.
        const bool commitFailed = std::exchange(db.mCommitPending, false);
        if (commitFailed) db.mCommitFailed = true;
        // Any statement but a ROLLBACK that ends a transaction holding work ends it by the engine's
        // own rule, as it fails: the work is gone without anyone having asked. A commit that fails
        // takes a script's own work too, which the script asked to be written.
        const bool atCommit = commitFailed || db.mCommitting;
        if (atCommit ? db.mHoldsWork || db.mWorkBeforeScript.value_or(false)
                     : db.mWorkBeforeScript.value_or(db.mHoldsWork)) {
          if (db.mRollbackAsked && !commitFailed) {
            db.mWorkUndone.reset();
          } else {
            ++db.mUndoneCount;
            db.mUndonePending = true;
            db.mUndoneAtCommit = atCommit;
          }
        }
        db.EndWorkBeforeScript();
        db.mHoldsWork = false;
        // The transaction's renames are undone: the list goes back along them, the latest first.
        db.UndoRenamesAfter(db.mRenamesBeforeTransaction);
        db.mRenamesBeforeTransaction = db.mRenames.size();
        db.mSavepoints.clear();
      },
      this);
  // The engine names the table of an ALTER TABLE, and the savepoint of a SAVEPOINT, RELEASE or
  // ROLLBACK TO, as it prepares the statement; what it did is seen once the statement ran.
  sqlite3_set_authorizer(
      handle,
      [](void* self, int action, const char* first, const char* second, const char* database, const char*) {
        auto& db = *static_cast<SQLiteDatabase*>(self);
        if (db.mOwnSettings) return SQLITE_OK;
        if (action == SQLITE_ALTER_TABLE && first && second) db.mAltering = Altering{first, second, 0};
        if (action == SQLITE_SAVEPOINT && first && second) db.mSavepointStep = SavepointStep{first, second};
        if (action == SQLITE_DETACH && first) db.mDetaching = first;
        if (action == SQLITE_ATTACH) db.mAttachPrepared = true;
        // Whether rows changed the engine counts; whether the schema (or a header value a PRAGMA
        // sets) did is read before and after the statements that may change it.
        switch (action) {
          case SQLITE_CREATE_INDEX: case SQLITE_CREATE_TABLE: case SQLITE_CREATE_TEMP_INDEX:
          case SQLITE_CREATE_TEMP_TABLE: case SQLITE_CREATE_TEMP_TRIGGER: case SQLITE_CREATE_TEMP_VIEW:
          case SQLITE_CREATE_TRIGGER: case SQLITE_CREATE_VIEW: case SQLITE_DROP_INDEX: case SQLITE_DROP_TABLE:
          case SQLITE_DROP_TEMP_INDEX: case SQLITE_DROP_TEMP_TABLE: case SQLITE_DROP_TEMP_TRIGGER:
          case SQLITE_DROP_TEMP_VIEW: case SQLITE_DROP_TRIGGER: case SQLITE_DROP_VIEW: case SQLITE_ALTER_TABLE:
          case SQLITE_CREATE_VTABLE: case SQLITE_DROP_VTABLE:
            db.mMayAlterSchema = true;
            break;
          case SQLITE_PRAGMA:
            if (second) db.mMayAlterSchema = true;
            break;
          // Statements whose writes the engine counts nowhere (the statistics ANALYZE keeps, the
          // indexes REINDEX builds again) hold work whenever they run.
          case SQLITE_ANALYZE:
          case SQLITE_REINDEX:
            db.mPreparedWritesUncounted = true;
            break;
          default:
            break;
        }
        // The files the statement may write. A PRAGMA that names no schema may set up every file
        // (journal_mode), and one read as a table names none as it is prepared; VACUUM, which the
        // authorizer does not see, is told apart as it starts.
        switch (action) {
          case SQLITE_INSERT: case SQLITE_UPDATE: case SQLITE_DELETE: case SQLITE_CREATE_INDEX:
          case SQLITE_CREATE_TABLE: case SQLITE_CREATE_TRIGGER: case SQLITE_CREATE_VIEW: case SQLITE_DROP_INDEX:
          case SQLITE_DROP_TABLE: case SQLITE_DROP_TRIGGER: case SQLITE_DROP_VIEW: case SQLITE_CREATE_VTABLE:
          case SQLITE_DROP_VTABLE: case SQLITE_ANALYZE: case SQLITE_REINDEX:
            db.mPreparedTargets.Note(database);
            break;
          case SQLITE_ALTER_TABLE:
            db.mPreparedTargets.Note(first);
            break;
          case SQLITE_PRAGMA: {
            const bool always = PragmaWritesWithoutValue(first);
            if ((second || always) && !database) db.mPreparedTargets.all = true;
            if (second || always) db.mPreparedTargets.Note(database);
            if (always) db.mPreparedTargets.always = true;
            // The engine counts a spill threshold in pages: a file's page size changes under it.
            if (second && sqlite3_stricmp(first, "page_size") == 0) db.mPreparedTargets.pageSize = true;
            if (second && sqlite3_stricmp(first, "cache_spill") == 0) db.NoteSpillTyped(database, second);
            break;
          }
          case SQLITE_READ:
            if (const char* pragma = PragmaOfTable(first); pragma && PragmaWritesWithoutValue(pragma)) {
              db.mPreparedTargets.all = true;
              db.mPreparedTargets.always = true;
            }
            break;
          default:
            break;
        }
        return SQLITE_OK;
      },
      this);
  return true;
}

bool SQLiteDatabase::Connect() { return Open(SQLITE_OPEN_READWRITE); }

bool SQLiteDatabase::ConnectReadOnly() {
  if (Open(SQLITE_OPEN_READONLY)) return true;
  // The log's index cannot be made where the file lies: what the file itself holds can still be read.
  if (!mDatabaseFile || !HeaderMarksLog(mDatabaseFile->NativePath())) return false;
  return Open(SQLITE_OPEN_READONLY, true);
}

int SQLiteDatabase::WaitMilliseconds() const {
  return mTimeout > 0 ? int(std::min(mTimeout, 3600.0) * 1000) : 0;
}

bool SQLiteDatabase::CreateDatabaseFile() { return Open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }

void SQLiteDatabase::Close() {
  if (!mHandle) return;
  mStampReader.Forget();
  for (int i = 0; const char* schema = sqlite3_db_name(mHandle, i); ++i) KeepOwnFilesAside(schema);
  // close_v2 lets statements of record sets still alive finalize later.
  sqlite3_close_v2(mHandle);
  mHandle = nullptr;
}

void SQLiteDatabase::CloseLeavingLog() {
  if (mHandle) sqlite3_db_config(mHandle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Close();
}

bool SQLiteDatabase::RequireConnection() {
  // A record set let go of can have ended a commit.
  SettleCommit();
  mCommitRefused = false;
  mMoveAsked = false;
  SQLiteOwnFiles::TakeLogRefused(mHandle);
  // Work undone under a call that keeps no error state (a read of the connection's own) is told
  // with the engine's last word.
  if (mUndonePending && mHandle) NoteWorkUndone(sqlite3_errcode(mHandle), sqlite3_errmsg(mHandle));
  ClearError();
  if (mHandle) return true;
  SetError(kNotConnected, "the database is not connected");
  return false;
}

void SQLiteDatabase::SetEngineError(int resultCode) {
  // The engine's own words for a write to a file that moved name a read-only file.
  if (mHandle && sqlite3_extended_errcode(mHandle) == SQLITE_READONLY_DBMOVED)
    return SetEngineError(SQLITE_READONLY, FileMovedText(nullptr));
  // The file layer refused the log at the name of a file that moved: it is another file's now.
  if (mHandle && (resultCode & 0xff) == SQLITE_CANTOPEN && SQLiteOwnFiles::TakeLogRefused(mHandle))
    return SetEngineError(SQLITE_READONLY, FileMovedText(nullptr));
  SetEngineError(resultCode, mHandle ? sqlite3_errmsg(mHandle) : sqlite3_errstr(resultCode));
}

void SQLiteDatabase::SetEngineError(int resultCode, const std::string& message) {
  SetError(resultCode & 0xff, message);
  if (mUndonePending) NoteWorkUndone(ErrorCode(), ErrorMessage());
}

void SQLiteDatabase::EndWorkBeforeScript() {
  if (mWorkBeforeScript) mWorkBeforeScript = false;
}

void SQLiteDatabase::NoteWorkUndone(int code, const std::string& message) {
  mUndonePending = false;
  mWorkUndone = WorkUndone{code & 0xff, message, mUndoneAtCommit};
  if (WorkUndoneAction) WorkUndoneAction();
}

// ---- Transactions ----

bool SQLiteDatabase::InTransaction() const { return mHandle && !sqlite3_get_autocommit(mHandle); }

namespace {

constexpr char kFileMovedMessage[] =
    "the file was renamed, moved, replaced or deleted since it was opened: nothing was written to it";
// What every such refusal says once it has named the file.
constexpr std::string_view kFileMovedWords = std::string_view(kFileMovedMessage).substr(sizeof("the file") - 1);

}  // namespace

const char* const SQLiteDatabase::FileMovedMessage = kFileMovedMessage;

std::string SQLiteDatabase::FileMovedText(const char* schema) const {
  // The engine's own refusal does not say which file: the first that moved, the main one first.
  if (!schema) {
    Targets every;
    every.all = true;
    schema = WritingFileMoved(true, every);
  }
  if (!schema || std::strcmp(schema, "main") == 0) return FileMovedMessage;
  return FileNamed(schema, sqlite3_db_filename(mHandle, schema)) + std::string(kFileMovedWords);
}

bool SQLiteDatabase::TellsFileMoved(std::string_view text) { return text.find(kFileMovedWords) != text.npos; }

std::string SQLiteDatabase::FileNamed(const std::string& schema, const std::string& path) {
  const std::string name = "\"" + FolderItem::Create(path)->Name() + "\"";
  return schema == "main" ? name : name + " (attached as " + schema + ")";
}

std::vector<std::pair<const char*, const char*>> SQLiteDatabase::FileSchemas() const {
  std::vector<std::pair<const char*, const char*>> files;
  for (int i = 0; const char* name = mHandle ? sqlite3_db_name(mHandle, i) : nullptr; ++i) {
    const char* path = i == 1 ? nullptr : sqlite3_db_filename(mHandle, name);
    if (path && *path) files.emplace_back(name, path);
  }
  return files;
}

bool SQLiteDatabase::FileMoved() const { return mHandle && SQLiteOwnFiles::Moved(mHandle, "main"); }

std::vector<SQLiteDatabase::MovedFile> SQLiteDatabase::MovedFiles() const {
  std::vector<MovedFile> moved;
  for (const auto& [schema, path] : FileSchemas()) {
    if (!SQLiteOwnFiles::Moved(mHandle, schema)) continue;
    MovedFile file;
    file.schema = schema;
    file.path = path;
    file.writing = sqlite3_txn_state(mHandle, schema) == SQLITE_TXN_WRITE;
    if (const SQLiteOwnFiles::Files* own = SQLiteOwnFiles::Of(mHandle, schema)) {
      const std::optional<std::string> now = SQLiteOwnFiles::NameNow(own->file);
      file.named = now.has_value();
      file.now = now.value_or("");
    }
    struct stat st {};
    file.pathTaken = ::stat(path, &st) == 0;
    moved.push_back(std::move(file));
  }
  return moved;
}

void SQLiteDatabase::Targets::Note(const char* schema) {
  // The temporary schema has no file to move; the engine names the schemas as the statement does.
  if (!schema || sqlite3_stricmp(schema, "temp") == 0) return;
  for (const std::string& noted : schemas)
    if (sqlite3_stricmp(noted.c_str(), schema) == 0) return;
  schemas.emplace_back(schema);
}

const char* SQLiteDatabase::WritingFileMoved(bool orMain, const Targets& targets) const {
  for (const auto& [schema, path] : FileSchemas()) {
    const bool asked =
        targets.all || (orMain && std::strcmp(schema, "main") == 0) ||
        sqlite3_txn_state(mHandle, schema) == SQLITE_TXN_WRITE ||
        std::any_of(targets.schemas.begin(), targets.schemas.end(),
                    [name = schema](const std::string& target) { return sqlite3_stricmp(target.c_str(), name) == 0; });
    if (asked && SQLiteOwnFiles::Moved(mHandle, schema)) return schema;
  }
  return nullptr;
}

bool SQLiteDatabase::InWriteAheadLogMode() const {
  return mHandle && FirstValue(mHandle, "PRAGMA main.journal_mode", {}) == "wal";
}

void SQLiteDatabase::Commit() {
  if (!RequireConnection()) return;
  if (!InTransaction()) return;
  // The commit would write into a file this connection still holds, which no longer has the name:
  // what waits stays, for a rollback to discard (or for a commit once the file is back).
  if (const char* moved = WritingFileMoved(false, {})) {
    SetError(SQLITE_READONLY, FileMovedText(moved));
    mCommitRefused = true;
    return;
  }
  ExecuteInternal("COMMIT");
}

void SQLiteDatabase::SettleCommit() {
  if (!mCommitPending) return;
  mCommitPending = false;
  // Still open: the commit was refused before it wrote (another program's lock).
  if (InTransaction()) return;
  ++mCommits;
  mWorkUndone.reset();
  EndWorkBeforeScript();
}

bool SQLiteDatabase::WritesToFile(sqlite3_stmt* stmt) const {
  if (!sqlite3_stmt_readonly(stmt)) return true;
  if (!InTransaction() || sqlite3_txn_state(mHandle, nullptr) != SQLITE_TXN_WRITE) return false;
  // A RELEASE of the outermost savepoint commits as COMMIT does.
  const std::string keyword = LeadingKeyword(sqlite3_sql(stmt));
  return keyword == "COMMIT" || keyword == "END" || keyword == "RELEASE";
}

std::vector<int64_t> SQLiteDatabase::SchemaStamp() { return mStampReader.Read(mHandle); }

bool SQLiteDatabase::NeedsMoveCheck(sqlite3_stmt* stmt, const Targets& targets) const {
  if (!targets.always && !WritesToFile(stmt)) return false;
  // The engine asks only of a file in rollback-journal mode, as its journal opens; a file whose
  // write transaction is open cannot lose its name unseen past the commit, which asks again. So a
  // write asks once the main file may begin one, or a file it writes may, or a file began one since
  // the last asking (files only join a write transaction until it ends, and it ends for the main
  // file too).
  if (sqlite3_stmt_readonly(stmt) || targets.all || targets.always || !mMoveAsked ||
      sqlite3_txn_state(mHandle, "main") != SQLITE_TXN_WRITE || FilesWriting() != mWritingWhenAsked)
    return true;
  return std::any_of(targets.schemas.begin(), targets.schemas.end(), [&](const std::string& target) {
    return sqlite3_txn_state(mHandle, target.c_str()) != SQLITE_TXN_WRITE;
  });
}

int SQLiteDatabase::FilesWriting() const {
  int writing = 0;
  for (int i = 0; const char* name = sqlite3_db_name(mHandle, i); ++i)
    if (i != 1 && sqlite3_txn_state(mHandle, name) == SQLITE_TXN_WRITE) ++writing;
  return writing;
}

void SQLiteDatabase::Rollback() {
  if (!RequireConnection()) return;
  if (InTransaction()) ExecuteInternal("ROLLBACK");
}

bool SQLiteDatabase::NeedsTransaction(sqlite3_stmt* stmt) const {
  if (mAutoCommit || InTransaction()) return false;
  if (sqlite3_stmt_readonly(stmt) || sqlite3_stmt_isexplain(stmt)) return false;
  std::string_view sql = sqlite3_sql(stmt);
  std::string keyword = LeadingKeyword(sql);
  // A PRAGMA sets up the connection or the file: foreign_keys and journal_mode do nothing inside a
  // transaction, and a setting is expected to apply at once.
  if (keyword == "VACUUM" || keyword == "PRAGMA") return false;
  // The caller's own BEGIN IMMEDIATE or EXCLUSIVE counts as a write, but opens the transaction itself.
  if (keyword == "BEGIN") return false;
  return true;
}

bool SQLiteDatabase::ExecuteInternal(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(mHandle, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    SetEngineError(rc);
    return false;
  }
  Starting(stmt);
  return Finish(stmt);
}

bool SQLiteDatabase::Start(sqlite3_stmt* stmt) {
  const bool mayAlterSchema = std::exchange(mMayAlterSchema, false);
  mRunningWritesUncounted = std::exchange(mPreparedWritesUncounted, false);
  if (!InTransaction()) {
    mRenamesBeforeTransaction = mRenames.size();
    // A transaction that ended (however it ended) took its savepoints with it.
    mSavepoints.clear();
    mBegunForWrite = false;
    mHoldsWork = false;
  }
  // A file was renamed, moved, replaced or deleted: a write would go into the one this connection
  // still holds, out of everyone's sight (and a commit would report it as written). A COMMIT, END
  // or RELEASE writes only the files holding a write transaction.
  // The statement's own until the next one is prepared.
  Targets& targets = mPreparedTargets;
  const bool commits = sqlite3_stmt_readonly(stmt) && !targets.always;
  if (const char* sql = sqlite3_sql(stmt); !commits && LeadingKeyword(sql) == "VACUUM")
    VacuumTarget(sql, targets);
  const bool askMoved = NeedsMoveCheck(stmt, targets);
  if (const char* moved = askMoved ? WritingFileMoved(!commits, targets) : nullptr) {
    mCommitRefused = commits;
    sqlite3_finalize(stmt);
    SetError(SQLITE_READONLY, FileMovedText(moved));
    return false;
  }
  if (NeedsTransaction(stmt)) {
    if (!ExecuteInternal("BEGIN")) {
      sqlite3_finalize(stmt);
      return false;
    }
    mBegunForWrite = true;
  }
  if (askMoved) {
    mMoveAsked = true;
    mWritingWhenAsked = FilesWriting();
  }
  // The stamps tell only whether an open transaction comes to hold work: not when it holds some
  // already, nor when the statement runs in a transaction of its own.
  mStampAtStart.reset();
  if (mayAlterSchema && InTransaction() && !mHoldsWork) mStampAtStart = SchemaStamp();
  // The file leaves the connection with the statement: nothing of it may stay beside its name.
  if (const auto detaching = std::exchange(mDetaching, std::nullopt)) KeepOwnFilesAside(detaching->c_str());
  mAttaching = std::exchange(mAttachPrepared, false);
  mSettingPageSize = std::exchange(targets.pageSize, false);
  Starting(stmt);
  return true;
}

bool SQLiteDatabase::Ended(sqlite3_stmt* stmt, int rc) {
  mRollbackAsked = false;
  const bool committing = std::exchange(mCommitting, false);
  const bool ran = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ran) SetEngineError(rc);
  // The file attached last comes last among the schemas.
  if (std::exchange(mAttaching, false) && ran) {
    int last = 0;
    while (sqlite3_db_name(mHandle, last + 1)) ++last;
    if (last > 1) {
      // A file attached under a name the user's setting was for has the connection's own.
      const char* name = sqlite3_db_name(mHandle, last);
      std::erase_if(mSpillsTyped, [&](const std::string& typed) { return sqlite3_stricmp(typed.c_str(), name) == 0; });
      SpillPastLimit(name);
    }
  }
  if (std::exchange(mSettingPageSize, false))
    for (const auto& file : FileSchemas()) SpillPastLimit(file.first);
  SettleCommit();
  // A RELEASE whose commit failed leaves the engine as after a bare BEGIN: the work is gone, the
  // savepoint that began the transaction too, and nothing of the caller's is left to keep open.
  if (std::exchange(mCommitFailed, false) && InTransaction() &&
      sqlite3_txn_state(mHandle, nullptr) == SQLITE_TXN_NONE && mSavepoints.empty()) {
    const int code = ErrorCode();
    const std::string message = ErrorMessage();
    ExecuteInternal("ROLLBACK");
    SetError(code, message);
  }
  // A RELEASE fails with a plain error only for a savepoint that is not there; any other failure
  // of it is its commit's.
  mCommitRefused = !ran && InTransaction() &&
                   (committing || (LeadingKeyword(sqlite3_sql(stmt)) == "RELEASE" && ErrorCode() != SQLITE_ERROR));
  const bool writes = !sqlite3_stmt_readonly(stmt);
  const std::optional<std::vector<int64_t>> stampAtStart = std::exchange(mStampAtStart, std::nullopt);
  // A statement that failed half way can keep what it changed before (OR FAIL, a trigger's
  // RAISE(FAIL)), and a skipped one what its triggers wrote: the count of changed rows tells. A
  // write that answers rows (RETURNING) has changed them; its count comes only at its end.
  const bool uncounted = std::exchange(mRunningWritesUncounted, false);
  if (InTransaction() && !mHoldsWork &&
      ((writes && rc == SQLITE_ROW) || (ran && uncounted) || sqlite3_total_changes64(mHandle) != mChangesAtStart ||
       (stampAtStart && SchemaStamp() != *stampAtStart)))
    mHoldsWork = true;
  if (writes || stampAtStart) EndTransactionHoldingNothing(stmt);
  return ran;
}

void SQLiteDatabase::EndTransactionHoldingNothing(sqlite3_stmt* stmt) {
  if (!mBegunForWrite || mHoldsWork || !mSavepoints.empty() || !InTransaction()) return;
  // The transaction still holds the locks the write took (a shared one at least, the write lock
  // where a value was refused or skipped): nothing of the user's is in it, and other programs wait on it.
  const bool failed = Error();
  const int code = ErrorCode();
  const std::string message = ErrorMessage();
  if (stmt) sqlite3_reset(stmt);
  ExecuteInternal("ROLLBACK");
  if (failed)
    SetError(code, message);
  else
    ClearError();
}

void SQLiteDatabase::Observe(sqlite3_stmt* stmt) {
  if (mObserver) mObserver(sqlite3_sql(stmt));
}

void SQLiteDatabase::Starting(sqlite3_stmt* stmt) {
  mChangesAtStart = sqlite3_total_changes64(mHandle);
  mCommitFailed = false;
  const std::string keyword = LeadingKeyword(sqlite3_sql(stmt));
  mRollbackAsked = keyword == "ROLLBACK";
  mCommitting = keyword == "COMMIT" || keyword == "END";
  Observe(stmt);
}

// ---- Running statements ----

bool SQLiteDatabase::Finish(sqlite3_stmt* stmt) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  const bool ran = Ended(stmt, rc);
  sqlite3_finalize(stmt);
  return ran;
}

std::shared_ptr<RecordSet> SQLiteDatabase::OpenRecordSet(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  if (!Ended(stmt, rc)) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  if (rc == SQLITE_DONE) sqlite3_reset(stmt);  // holds no lock while it waits to be dropped
  return std::shared_ptr<RecordSet>(new RecordSet(Self(), stmt, rc == SQLITE_DONE));
}

std::shared_ptr<RecordSet> SQLiteDatabase::Run(const std::string& text, bool script, bool wantRows) {
  if (!RequireConnection()) return nullptr;
  // What the script writes before a statement that fails is its own, not work that waited.
  struct ScriptScope {
    std::optional<bool>& before;
    bool own = false;
    ScriptScope(std::optional<bool>& held, bool script, bool waited) : before(held), own(script && !held) {
      if (own) before = waited;
    }
    ~ScriptScope() {
      if (own) before.reset();
    }
  } scope(mWorkBeforeScript, script, InTransaction() && mHoldsWork);
  const char* p = text.data();
  // The engine reads a statement only up to a NUL and would drop the rest unseen: the statements
  // wholly before it run (a script's), the one it cuts and everything after never do. So `end` is
  // at a NUL either way, the first in the text or the one that ends it.
  const size_t nul = text.find('\0');
  const char* end = p + (nul == std::string::npos ? text.size() : nul);
  if (nul != std::string::npos && !script) return NulError(text, nul);
  if (script) {
    mScriptStatementOffset = std::string::npos;
    mScriptStatementsRun = 0;
    mScriptStatementsCommitted = 0;
  }
  while (p < end) {
    const size_t start = size_t(StatementStart(p, end) - text.data());
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    mAltering.reset();
    mSavepointStep.reset();
    mDetaching.reset();
    mMayAlterSchema = false;
    mPreparedWritesUncounted = false;
    mPreparedTargets.Clear();
    mAttachPrepared = false;
    int rc = sqlite3_prepare_v2(mHandle, p, InPlaceLength(p, end), &stmt, &tail);
    if (rc != SQLITE_OK) {
      if (script) mScriptStatementOffset = start;
      SetEngineError(rc);
      return nullptr;
    }
    if (!tail || tail <= p) tail = end;
    const std::string_view statement(p, static_cast<size_t>(tail - p));
    p = tail;
    if (!stmt) continue;  // blanks, comments or a lone ";"
    if (script) mScriptStatementOffset = start;
    // Only the engine knows whether a ";" ends the statement or sits in a comment or a trigger body.
    if (nul != std::string::npos && tail == end && !sqlite3_complete(std::string(statement).c_str())) {
      sqlite3_finalize(stmt);
      break;
    }
    bool last = nul == std::string::npos && !HasMoreStatements(p, end);
    if (!script && !last) {
      sqlite3_finalize(stmt);
      SetError(SQLITE_ERROR, "the text holds more than one statement; only one may run here");
      return nullptr;
    }
    // A table keeps its root page through a rename: the page is read before the statement runs.
    std::optional<Altering> altering = std::exchange(mAltering, std::nullopt);
    if (altering)
      altering->rootPage = std::strtoll(FirstValue(mHandle,
                                                   "SELECT rootpage FROM " + QuoteIdentifier(altering->schema) +
                                                       ".sqlite_master WHERE type = 'table' AND name = ?1",
                                                   {Variant(altering->table)})
                                            .c_str(),
                                        nullptr, 10);
    const std::optional<SavepointStep> savepoint = std::exchange(mSavepointStep, std::nullopt);
    if (!Start(stmt)) return nullptr;
    if (last && wantRows) {
      auto rs = OpenRecordSet(stmt);
      if (rs && altering) NoteRename(*altering);
      if (rs && savepoint) NoteSavepoint(*savepoint);
      return rs;
    }
    const int64_t commits = mCommits;
    if (!Finish(stmt)) return nullptr;
    if (script) {
      ++mScriptStatementsRun;
      if (mCommits != commits) mScriptStatementsCommitted = mScriptStatementsRun;
    }
    if (altering) NoteRename(*altering);
    if (savepoint) NoteSavepoint(*savepoint);
  }
  if (nul != std::string::npos) return NulError(text, nul);
  // No statement at all, or the last one ran through Finish: an empty set for a select.
  if (wantRows) return std::shared_ptr<RecordSet>(new RecordSet(Self(), nullptr, true));
  return nullptr;
}

void SQLiteDatabase::NoteRename(const Altering& altered) {
  // A virtual table has no root page to follow it by.
  if (altered.rootPage <= 0) return;
  const std::string now = FirstValue(mHandle,
                                     "SELECT name FROM " + QuoteIdentifier(altered.schema) +
                                         ".sqlite_master WHERE type = 'table' AND rootpage = ?1",
                                     {Variant(altered.rootPage)});
  if (!now.empty() && now != altered.table) mRenames.push_back({altered.schema, altered.table, now});
}

void SQLiteDatabase::NoteSavepoint(const SavepointStep& step) {
  if (step.operation == "BEGIN") {
    mSavepoints.push_back({step.name, mRenames.size(), mHoldsWork});
    return;
  }
  // The engine takes the innermost savepoint of the name, its letters compared as it compares them.
  auto sameName = [&](const Savepoint& s) { return sqlite3_stricmp(s.name.c_str(), step.name.c_str()) == 0; };
  const auto found = std::find_if(mSavepoints.rbegin(), mSavepoints.rend(), sameName);
  if (found == mSavepoints.rend()) return;
  const auto at = found.base() - 1;
  if (step.operation == "RELEASE") {
    mSavepoints.erase(at, mSavepoints.end());
  } else if (step.operation == "ROLLBACK") {
    // The savepoint stays, with every rename since it began undone; those inside it are gone. The
    // transaction holds again only what it held then.
    UndoRenamesAfter(at->renames);
    at->renames = mRenames.size();
    mHoldsWork = at->heldWork;
    mSavepoints.erase(at + 1, mSavepoints.end());
  }
}

void SQLiteDatabase::UndoRenamesAfter(size_t kept) {
  for (size_t i = mRenames.size(); i > kept; --i) {
    TableRename undone = mRenames[i - 1];
    std::swap(undone.from, undone.to);
    mRenames.push_back(std::move(undone));
  }
}

std::shared_ptr<RecordSet> SQLiteDatabase::NulError(const std::string& text, size_t at) {
  int line = 1, column = 1;
  for (size_t i = 0; i < at;) {
    const char32_t c = Utf8::DecodeAt(text, i);
    if (c == '\n' || (c == '\r' && !(i < at && text[i] == '\n'))) {
      ++line;
      column = 1;
    } else if (c != '\r') {
      ++column;
    }
  }
  SetError(SQLITE_ERROR, "a NUL character at line " + std::to_string(line) + ", column " + std::to_string(column) +
                             " ends the text; nothing from there on was run");
  return nullptr;
}

std::vector<SQLiteDatabase::RowChange> SQLiteDatabase::RowChangesOf(const std::function<void()>& work) {
  std::vector<RowChange> changes;
  if (!mHandle) {
    work();
    return changes;
  }
  std::vector<RowChange>* outer = std::exchange(mRowChanges, &changes);
  // Set only while someone listens: the engine does more for every row written while a hook is set.
  sqlite3_preupdate_hook(
      mHandle,
      [](void* self, sqlite3* handle, int op, const char* schema, const char* table, sqlite3_int64 before,
         sqlite3_int64 after) {
        auto& db = *static_cast<SQLiteDatabase*>(self);
        if (!db.mRowChanges) return;
        RowChange change;
        change.kind = op == SQLITE_INSERT   ? RowChange::Kind::Inserted
                      : op == SQLITE_DELETE ? RowChange::Kind::Deleted
                                            : RowChange::Kind::Updated;
        change.schema = schema ? schema : "";
        change.table = table ? table : "";
        // The engine leaves the other rowid undefined for an insert and a delete.
        change.before = change.kind == RowChange::Kind::Inserted ? 0 : before;
        change.after = change.kind == RowChange::Kind::Deleted ? 0 : after;
        change.byStatement = sqlite3_preupdate_depth(handle) == 0;
        db.mRowChanges->push_back(std::move(change));
      },
      this);
  work();
  mRowChanges = outer;
  if (!outer && mHandle) sqlite3_preupdate_hook(mHandle, nullptr, nullptr);
  return changes;
}

void SQLiteDatabase::SQLExecute(const std::string& sql) { Run(sql, false, false); }

std::shared_ptr<RecordSet> SQLiteDatabase::SQLSelect(const std::string& sql) { return Run(sql, false, true); }

void SQLiteDatabase::SQLExecuteScript(const std::string& text) { Run(text, true, false); }

std::shared_ptr<RecordSet> SQLiteDatabase::SQLSelectScript(const std::string& text) { return Run(text, true, true); }

sqlite3_stmt* SQLiteDatabase::PrepareBound(const std::string& sql, const std::vector<Variant>& values) {
  if (!RequireConnection()) return nullptr;
  sqlite3_stmt* stmt = nullptr;
  mMayAlterSchema = false;
  mPreparedWritesUncounted = false;
  mPreparedTargets.Clear();
  mAttachPrepared = false;
  mDetaching.reset();
  int rc = sqlite3_prepare_v2(mHandle, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
  for (size_t i = 0; rc == SQLITE_OK && i < values.size(); ++i) rc = Bind(stmt, static_cast<int>(i + 1), values[i]);
  if (rc != SQLITE_OK) {
    SetEngineError(rc);
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return stmt;
}

bool SQLiteDatabase::ExecuteBound(const std::string& sql, const std::vector<Variant>& values) {
  sqlite3_stmt* stmt = PrepareBound(sql, values);
  return stmt && Start(stmt) && Finish(stmt);
}

std::shared_ptr<RecordSet> SQLiteDatabase::SelectBound(const std::string& sql, const std::vector<Variant>& values) {
  sqlite3_stmt* stmt = PrepareBound(sql, values);
  if (!stmt || !Start(stmt)) return nullptr;
  return OpenRecordSet(stmt);
}

// ---- Rows and schema ----

int64_t SQLiteDatabase::LastRowID() const { return mHandle ? sqlite3_last_insert_rowid(mHandle) : 0; }

std::shared_ptr<RecordSet> SQLiteDatabase::FieldSchema(const std::string& table, const std::string& schema) {
  auto rs = SelectBound(kFieldSchemaSQL, {Variant(table), Variant(schema)});
  if (rs && rs->EOF()) return nullptr;  // every table has a column: no rows means no table
  return rs;
}

int SQLiteDatabase::ResultColumnLimit() const { return mHandle ? sqlite3_limit(mHandle, SQLITE_LIMIT_COLUMN, -1) : 0; }

std::string SQLiteDatabase::RowIDName(const std::string& table, const std::string& schema) const {
  if (!mHandle || !HasRowID(table, schema)) return "";
  for (const char* name : {"rowid", "_rowid_", "oid"}) {
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "SELECT 1 FROM pragma_table_xinfo(?1, ?2) WHERE name = ?3 COLLATE NOCASE";
    bool taken = true;
    if (sqlite3_prepare_v2(mHandle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 3, name, -1, SQLITE_STATIC);
      taken = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    if (!taken) return name;
  }
  return "";
}

bool SQLiteDatabase::TableListFlag(const char* column, const std::string& table, const std::string& schema) const {
  if (!mHandle) return false;
  sqlite3_stmt* stmt = nullptr;
  bool set = false;
  const std::string sql = std::string("SELECT ") + column + " FROM pragma_table_list(?1) WHERE schema = ?2";
  if (sqlite3_prepare_v2(mHandle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    set = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) != 0;
  }
  sqlite3_finalize(stmt);
  return set;
}

bool SQLiteDatabase::HasRowID(const std::string& table, const std::string& schema) const {
  return !TableListFlag("wr", table, schema);
}

bool SQLiteDatabase::IsStrict(const std::string& table, const std::string& schema) const {
  return TableListFlag("strict", table, schema);
}

void SQLiteDatabase::InsertRecord(const std::string& table, const DatabaseRecord& record, const std::string& schema) {
  std::string sql = "INSERT INTO " + QuoteIdentifier(schema) + "." + QuoteIdentifier(table);
  std::vector<Variant> values;
  if (record.FieldCount() == 0) {
    sql += " DEFAULT VALUES";
  } else {
    std::string names, marks;
    for (int i = 0; i < record.FieldCount(); ++i) {
      names += (i ? ", " : "") + QuoteIdentifier(record.FieldName(i));
      marks += i ? ", ?" : "?";
      values.push_back(record.FieldValue(i));
    }
    sql += " (" + names + ") VALUES (" + marks + ")";
  }
  ExecuteBound(sql, values);
}

// ---- Text scanning ----

const char* SQLiteDatabase::SkipBlanks(const char* p, const char* end) {
  // Blanks as the engine reads them: a vertical tab goes on a run of blanks but cannot begin one,
  // and a byte-order mark is one where a word may begin (after a word it is part of the word,
  // which never reaches here).
  const auto startsBlanks = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
  while (p < end) {
    if (startsBlanks(*p)) {
      ++p;
      while (p < end && (startsBlanks(*p) || *p == '\v')) ++p;
    } else if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
      p += 3;
    } else if (*p == '-' && p + 1 < end && p[1] == '-') {
      while (p < end && *p != '\n') ++p;
    } else if (*p == '/' && p + 1 < end && p[1] == '*') {
      const char* close = p + 2;
      while (close + 1 < end && !(close[0] == '*' && close[1] == '/')) ++close;
      p = close + 1 < end ? close + 2 : end;
    } else {
      break;
    }
  }
  return p;
}

void SQLiteDatabase::VacuumTarget(std::string_view sql, Targets& targets) {
  // VACUUM [schema] [INTO file]: INTO writes a new file, and leaves the schema's alone.
  const char* end = sql.data() + sql.size();
  const char* p = StatementStart(sql.data(), end);
  p += std::min<size_t>(6, size_t(end - p));
  auto word = [&] {
    p = SkipBlanks(p, end);
    std::string name;
    if (p < end && (*p == '"' || *p == '`' || *p == '[' || *p == '\'')) {
      const char close = *p == '[' ? ']' : *p;
      for (++p; p < end;) {
        if (*p != close) {
          name += *p++;
        } else if (close != ']' && p + 1 < end && p[1] == close) {
          name += close;
          p += 2;
        } else {
          ++p;
          break;
        }
      }
      return std::make_pair(name, true);
    }
    while (p < end && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '$' ||
                       static_cast<unsigned char>(*p) >= 0x80))
      name += *p++;
    return std::make_pair(name, false);
  };
  const auto [schema, quoted] = word();
  if (!quoted && sqlite3_stricmp(schema.c_str(), "INTO") == 0) return;
  if (const auto [next, nextQuoted] = word(); !nextQuoted && sqlite3_stricmp(next.c_str(), "INTO") == 0) return;
  targets.Note(schema.empty() ? "main" : schema.c_str());
  // It takes the page size a page_size PRAGMA asked for.
  targets.pageSize = true;
}

const char* SQLiteDatabase::StatementStart(const char* p, const char* end) {
  for (p = SkipBlanks(p, end); p < end && *p == ';'; p = SkipBlanks(p + 1, end)) {
  }
  return p;
}

bool SQLiteDatabase::HasMoreStatements(const char* p, const char* end) { return StatementStart(p, end) < end; }

std::string SQLiteDatabase::LeadingKeyword(std::string_view sql) {
  const char* p = StatementStart(sql.data(), sql.data() + sql.size());
  const char* end = sql.data() + sql.size();
  std::string word;
  while (p < end && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
  return word;
}
