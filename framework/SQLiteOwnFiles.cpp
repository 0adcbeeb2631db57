#include "framework/SQLiteOwnFiles.h"

#include "framework/FileChangeWatch.h"
#include "framework/SQLiteFileLocks.h"

#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace SQLiteOwnFiles {

std::optional<Identity> At(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino};
}

int DescriptorOf(const Identity& file) {
  // Mostly one the engine has told of, found without a call to the system.
  if (const int engines = SQLiteFileLocks::DescriptorOf(file.device, file.inode); engines >= 0) {
    struct stat st {};
    if (::fstat(engines, &st) == 0 && Identity{st.st_dev, st.st_ino} == file) return engines;
  }
  DIR* folder = ::opendir("/proc/self/fd");
  if (!folder) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(folder)) {
    struct stat st {};
    const int fd = std::atoi(entry->d_name);
    if (entry->d_name[0] == '.' || fd == ::dirfd(folder) || ::fstat(fd, &st) != 0) continue;
    if (Identity{st.st_dev, st.st_ino} == file) {
      found = fd;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

std::optional<std::string> NameNow(const Identity& file) {
  const int fd = DescriptorOf(file);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) return std::nullopt;
  // The name it was opened by, followed through renames (once that name went, the link reads
  // "... (deleted)").
  std::error_code error;
  const std::string now = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
  return !error && At(now) == file ? now : "";
}

bool LockedElsewhere(const Identity& file) { return SQLiteFileLocks::LockedElsewhere(DescriptorOf(file)); }

int ReadStart(const std::string& path, void* buffer, int size) {
  sqlite3_vfs* unix = sqlite3_vfs_find("unix");
  if (!unix || size < 0) return -1;
  std::vector<std::max_align_t> space(size_t(unix->szOsFile) / sizeof(std::max_align_t) + 1);
  auto* file = reinterpret_cast<sqlite3_file*>(space.data());
  // Opened as the engine opens a file it only reads and never locks (a super-journal).
  int rc = unix->xOpen(unix, path.c_str(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_SUPER_JOURNAL, nullptr);
  if (rc != SQLITE_OK) {
    if (file->pMethods) file->pMethods->xClose(file);
    return -1;
  }
  sqlite3_int64 length = 0;
  rc = file->pMethods->xFileSize(file, &length);
  const int read = int(std::min<sqlite3_int64>(length, size));
  if (rc == SQLITE_OK && read > 0) rc = file->pMethods->xRead(file, buffer, read, 0);
  file->pMethods->xClose(file);
  return rc == SQLITE_OK ? read : -1;
}

bool LogHoldsPages(const std::string& path) {
  // A log's header is 32 bytes, a frame's 24.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && st.st_size >= 32 + 24;
}

namespace {

// The one place that asks the file below whether it is still the one at its path.
bool AskMoved(sqlite3_file* file) {
  int moved = 0;
  return file && file->pMethods && file->pMethods->xFileControl(file, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
         moved;
}

// A file-control opcode of the layer's own: the record of a database file.
constexpr int kRecordControl = 0x4f46;
// The bytes of a rollback journal's header that name its transaction (its random number among them).
constexpr int kJournalHeader = 28;

// What the layer keeps of a database file while it is open.
struct Record : Files {
  // The engine's own buffers for the names beside the file: its later calls pass these back.
  const char* journalName = nullptr;
  const char* logName = nullptr;
  sqlite3_file* below = nullptr;
  // The journal opened last, and the start of its header as the connection wrote it.
  std::optional<Identity> journal;
  unsigned char journalStart[kJournalHeader] = {};
  int journalKnown = 0;
  // The file's size and modification time as the connection last left it: as it opened the file,
  // and after each of its own writes, taken before it lets go of the lock it wrote under. Unknown
  // while it has written since.
  struct Stamp {
    off_t size = 0;
    timespec modified{};
  };
  std::optional<Stamp> left;
  bool written = false;
  // The system's news of changes to the file since its log was first opened, which no other program
  // can set back as it can the stamp.
  std::unique_ptr<FileChangeWatch> watch;
  // A descriptor of the file's, to look at it by (checked against the file before each use).
  int descriptor = -1;
  // The layer refused the connection a log, the name beside the file being another file's now.
  bool logRefused = false;

  // Whether the file at the journal's name is that journal, begun as the connection left it: no
  // other program has taken it for a journal of its own.
  bool JournalAtNameUntouched() const {
    if (!journal || At(journalName) != journal) return false;
    char start[kJournalHeader] = {};
    return ReadStart(journalName, start, journalKnown) == journalKnown &&
           std::memcmp(start, journalStart, size_t(journalKnown)) == 0;
  }

  bool Moved() const { return AskMoved(below); }

  // The file's state as the disk has it now.
  bool Stat(struct stat& st) {
    if (descriptor >= 0 && ::fstat(descriptor, &st) == 0 && Identity{st.st_dev, st.st_ino} == file) return true;
    descriptor = DescriptorOf(file);
    return descriptor >= 0 && ::fstat(descriptor, &st) == 0;
  }

  void Restamp() {
    if (written && watch) watch->Written();
    written = false;
    struct stat st {};
    if (Stat(st))
      left = Stamp{st.st_size, st.st_mtim};
    else
      left.reset();
  }
};

struct OwnFile {
  sqlite3_file base;
  int kind;
  // A database file's own record; for its journal or log, the database file's.
  Record* record;
  sqlite3_file* Below() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(OwnFile) % 8 == 0, "the file below follows, aligned");

OwnFile* Own(sqlite3_file* file) { return reinterpret_cast<OwnFile*>(file); }
sqlite3_file* Below(sqlite3_file* file) { return Own(file)->Below(); }

// The records of the database files open through the layer, to find whose journal or log a name is.
// Never destroyed: a connection of static lifetime closes its files after the statics of this file
// have gone.
std::vector<Record*>& Opened() {
  static std::vector<Record*>* const opened = new std::vector<Record*>;
  return *opened;
}

Record* OwnerOf(const char* name) {
  for (Record* record : Opened())
    if (name && (name == record->journalName || name == record->logName)) return record;
  return nullptr;
}

sqlite3_vfs* VfsBelow(sqlite3_vfs* layer) { return static_cast<sqlite3_vfs*>(layer->pAppData); }

// ---- The files ----

int Close(sqlite3_file* file) {
  OwnFile* own = Own(file);
  const int rc = own->Below()->pMethods->xClose(own->Below());
  if (Record* record = own->record) {
    if (own->kind == SQLITE_OPEN_MAIN_DB) {
      auto& records = Opened();
      records.erase(std::find(records.begin(), records.end(), record));
      delete record;
    } else if (own->kind == SQLITE_OPEN_WAL) {
      record->log.reset();
    }
  }
  return rc;
}

int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  const int rc = Below(f)->pMethods->xRead(Below(f), buffer, amount, offset);
  // A journal whose header another program wrote (its file moved, and one that took the name took
  // the journal for its own) is not played back: failing here, the engine drops what it holds of
  // the file and reads it afresh.
  OwnFile* own = Own(f);
  if (Record* record = own->record; rc == SQLITE_OK && record && own->kind == SQLITE_OPEN_MAIN_JOURNAL &&
                                    offset < record->journalKnown) {
    const int end = int(std::min<sqlite3_int64>(offset + amount, record->journalKnown));
    if (std::memcmp(buffer, record->journalStart + offset, size_t(end - offset)) != 0) return SQLITE_IOERR_READ;
  }
  return rc;
}

// The connection writes its database file: until it is done, under the lock it writes under, the
// file's changes are its own.
void Writing(OwnFile* own) {
  Record* record = own->record;
  if (!record || own->kind != SQLITE_OPEN_MAIN_DB || record->written) return;
  if (record->watch) record->watch->Writing();
  record->written = true;
}

int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  Writing(Own(f));
  const int rc = Below(f)->pMethods->xWrite(Below(f), buffer, amount, offset);
  OwnFile* own = Own(f);
  if (Record* record = own->record;
      rc == SQLITE_OK && record && own->kind == SQLITE_OPEN_MAIN_JOURNAL && offset < kJournalHeader) {
    const int end = int(std::min<sqlite3_int64>(offset + amount, kJournalHeader));
    std::memcpy(record->journalStart + offset, buffer, size_t(end - offset));
    record->journalKnown = std::max(record->journalKnown, end);
  }
  return rc;
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  Writing(Own(f));
  const int rc = Below(f)->pMethods->xTruncate(Below(f), size);
  OwnFile* own = Own(f);
  if (rc == SQLITE_OK && own->record && own->kind == SQLITE_OPEN_MAIN_JOURNAL)
    own->record->journalKnown = int(std::min<sqlite3_int64>(own->record->journalKnown, size));
  return rc;
}

// The database file's own writes are done once it is synced or its write lock let go (the locks of
// a log's shared memory, for a checkpoint): the state they left it in is taken then, still under
// the lock, before another program can write it.
void WritesDone(OwnFile* own) {
  if (own->record && own->kind == SQLITE_OPEN_MAIN_DB && own->record->written) own->record->Restamp();
}

int Sync(sqlite3_file* f, int flags) {
  const int rc = Below(f)->pMethods->xSync(Below(f), flags);
  WritesDone(Own(f));
  return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Below(f)->pMethods->xFileSize(Below(f), size); }
int Lock(sqlite3_file* f, int level) { return Below(f)->pMethods->xLock(Below(f), level); }
int Unlock(sqlite3_file* f, int level) {
  WritesDone(Own(f));
  return Below(f)->pMethods->xUnlock(Below(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) { return Below(f)->pMethods->xCheckReservedLock(Below(f), out); }

int FileControl(sqlite3_file* f, int op, void* arg) {
  OwnFile* own = Own(f);
  if (op == kRecordControl) {
    if (own->kind != SQLITE_OPEN_MAIN_DB || !own->record) return SQLITE_NOTFOUND;
    *static_cast<const Files**>(arg) = own->record;
    return SQLITE_OK;
  }
  return own->Below()->pMethods->xFileControl(own->Below(), op, arg);
}

int SectorSize(sqlite3_file* f) { return Below(f)->pMethods->xSectorSize(Below(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Below(f)->pMethods->xDeviceCharacteristics(Below(f)); }

int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** map) {
  const int rc = Below(f)->pMethods->xShmMap(Below(f), region, size, extend, map);
  // The VFS below names the shared memory after the database file, as the engine does the log.
  if (Record* record = Own(f)->record; rc == SQLITE_OK && record && !record->shared)
    record->shared = At(record->path + "-shm");
  return rc;
}

int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  if (flags & SQLITE_SHM_UNLOCK) WritesDone(Own(f));
  return Below(f)->pMethods->xShmLock(Below(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Below(f)->pMethods->xShmBarrier(Below(f)); }

int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  if (Record* record = Own(f)->record) record->shared.reset();
  return Below(f)->pMethods->xShmUnmap(Below(f), deleteFlag);
}

int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** p) {
  return Below(f)->pMethods->xFetch(Below(f), offset, amount, p);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return Below(f)->pMethods->xUnfetch(Below(f), offset, p); }

// One table for each version of the methods below, so that the engine asks for nothing it lacks.
const sqlite3_io_methods kMethods[] = {
    {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
     DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {2, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr},
    {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch},
};

bool OfTheLayer(const sqlite3_file* file) {
  return file && file->pMethods >= kMethods && file->pMethods < kMethods + std::size(kMethods);
}

// ---- The VFS ----

int Open(sqlite3_vfs* layer, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  OwnFile* own = Own(file);
  own->base.pMethods = nullptr;
  own->kind = flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL);
  own->record = nullptr;
  Record* owner = nullptr;
  if (name && (own->kind == SQLITE_OPEN_MAIN_JOURNAL || own->kind == SQLITE_OPEN_WAL)) {
    sqlite3_file* database = sqlite3_database_file_object(name);
    if (OfTheLayer(database)) owner = Own(database)->record;
    // The name is another file's now; the engine refuses a journal itself.
    if (owner && own->kind == SQLITE_OPEN_WAL && owner->Moved()) {
      owner->logRefused = true;
      return SQLITE_CANTOPEN;
    }
  }
  sqlite3_vfs* below = VfsBelow(layer);
  const int rc = below->xOpen(below, name, own->Below(), flags, outFlags);
  if (!own->Below()->pMethods) return rc;
  own->base.pMethods = &kMethods[std::clamp(own->Below()->pMethods->iVersion, 1, 3) - 1];
  if (rc != SQLITE_OK) return rc;
  if (own->kind == SQLITE_OPEN_MAIN_DB && name) {
    auto* record = new Record;
    record->path = name;
    record->file = At(name).value_or(Identity{});
    record->journalName = sqlite3_filename_journal(name);
    record->logName = sqlite3_filename_wal(name);
    record->below = own->Below();
    record->Restamp();
    own->record = record;
    Opened().push_back(record);
  } else if (owner) {
    own->record = owner;
    if (own->kind == SQLITE_OPEN_WAL) {
      owner->log = At(name);
      // Only a log is ever taken into a renamed file: the file is watched from the log's start, on
      // which its pages build (a change before it leaves the stamp taken at the open behind).
      struct stat st {};
      if (!owner->watch) owner->watch = std::make_unique<FileChangeWatch>(owner->Stat(st) ? owner->descriptor : -1);
    } else {
      owner->journal = At(name);
      owner->journalKnown = 0;
    }
  }
  return rc;
}

int Delete(sqlite3_vfs* layer, const char* name, int syncDir) {
  // The engine deletes a journal or log by its name as a transaction or the connection ends. Of a
  // file that moved, what lies there may be another program's journal (one that took the
  // connection's own for its transaction writes into it) or log: only the connection's own
  // journal, as it left it, goes. Its own log is kept aside as the connection closes.
  if (Record* owner = OwnerOf(name); owner && owner->Moved())
    if (name != owner->journalName || !owner->JournalAtNameUntouched()) return SQLITE_OK;
  sqlite3_vfs* below = VfsBelow(layer);
  return below->xDelete(below, name, syncDir);
}

int Access(sqlite3_vfs* layer, const char* name, int flags, int* out) {
  sqlite3_vfs* below = VfsBelow(layer);
  const int rc = below->xAccess(below, name, flags, out);
  // A journal or log beside a file that moved is not the file's: the engine would play it back into
  // the file (and then delete it), or read the log as the file's pages.
  if (rc == SQLITE_OK && *out && flags == SQLITE_ACCESS_EXISTS)
    if (Record* owner = OwnerOf(name); owner && owner->Moved()) *out = 0;
  return rc;
}

int FullPathname(sqlite3_vfs* layer, const char* name, int size, char* out) {
  return VfsBelow(layer)->xFullPathname(VfsBelow(layer), name, size, out);
}
void* DlOpen(sqlite3_vfs* layer, const char* name) { return VfsBelow(layer)->xDlOpen(VfsBelow(layer), name); }
void DlError(sqlite3_vfs* layer, int size, char* out) { VfsBelow(layer)->xDlError(VfsBelow(layer), size, out); }
void (*DlSym(sqlite3_vfs* layer, void* handle, const char* symbol))(void) {
  return VfsBelow(layer)->xDlSym(VfsBelow(layer), handle, symbol);
}
void DlClose(sqlite3_vfs* layer, void* handle) { VfsBelow(layer)->xDlClose(VfsBelow(layer), handle); }
int Randomness(sqlite3_vfs* layer, int size, char* out) {
  return VfsBelow(layer)->xRandomness(VfsBelow(layer), size, out);
}
int Sleep(sqlite3_vfs* layer, int microseconds) { return VfsBelow(layer)->xSleep(VfsBelow(layer), microseconds); }
int CurrentTime(sqlite3_vfs* layer, double* now) { return VfsBelow(layer)->xCurrentTime(VfsBelow(layer), now); }
int GetLastError(sqlite3_vfs* layer, int size, char* out) {
  sqlite3_vfs* below = VfsBelow(layer);
  return below->xGetLastError ? below->xGetLastError(below, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs* layer, sqlite3_int64* now) {
  return VfsBelow(layer)->xCurrentTimeInt64(VfsBelow(layer), now);
}
int SetSystemCall(sqlite3_vfs* layer, const char* name, sqlite3_syscall_ptr call) {
  return VfsBelow(layer)->xSetSystemCall(VfsBelow(layer), name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs* layer, const char* name) {
  return VfsBelow(layer)->xGetSystemCall(VfsBelow(layer), name);
}
const char* NextSystemCall(sqlite3_vfs* layer, const char* name) {
  return VfsBelow(layer)->xNextSystemCall(VfsBelow(layer), name);
}

struct Layer {
  sqlite3_vfs vfs{};
  std::string name;
};

}  // namespace

const char* LayerName() {
  // Registered for good, and never destroyed: connections keep pointing at them, those of static
  // lifetime until after this file's statics have gone.
  static std::deque<Layer>& layers = *new std::deque<Layer>;
  sqlite3_vfs* below = sqlite3_vfs_find(nullptr);
  for (const Layer& layer : layers)
    if (layer.vfs.pAppData == below) return layer.name.c_str();
  Layer& layer = layers.emplace_back();
  layer.name = "orvane-own-files-" + std::to_string(layers.size()) + "-" + below->zName;
  sqlite3_vfs& vfs = layer.vfs;
  vfs.iVersion = std::min(below->iVersion, 3);
  vfs.szOsFile = int(sizeof(OwnFile)) + below->szOsFile;
  vfs.mxPathname = below->mxPathname;
  vfs.zName = layer.name.c_str();
  vfs.pAppData = below;
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  if (vfs.iVersion >= 2) vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  if (vfs.iVersion >= 3) {
    vfs.xSetSystemCall = SetSystemCall;
    vfs.xGetSystemCall = GetSystemCall;
    vfs.xNextSystemCall = NextSystemCall;
  }
  sqlite3_vfs_register(&vfs, 0);
  return layer.name.c_str();
}

const Files* Of(sqlite3* handle, const char* schema) {
  const Files* files = nullptr;
  if (!handle || sqlite3_file_control(handle, schema, kRecordControl, &files) != SQLITE_OK) return nullptr;
  return files;
}

bool Moved(sqlite3* handle, const char* schema) {
  sqlite3_file* file = nullptr;
  return handle && sqlite3_file_control(handle, schema, SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
         AskMoved(file);
}

bool HeldByAnotherConnection(const Files& files) {
  for (const Record* other : Opened())
    if (other != &files && other->file == files.file) return true;
  return false;
}

bool LogHeldByAnotherConnection(const Files& files) {
  for (const Record* other : Opened())
    if (other != &files &&
        ((files.log && other->log == files.log) || (files.shared && other->shared == files.shared)))
      return true;
  return false;
}

bool AsLeft(const Files& files) {
  // Every Files handed out is a record of the layer's.
  auto& record = const_cast<Record&>(static_cast<const Record&>(files));
  struct stat st {};
  if (record.written || !record.left || !record.watch || !record.watch->Unchanged() || !record.Stat(st)) return false;
  if (st.st_size != record.left->size || st.st_mtim.tv_sec != record.left->modified.tv_sec ||
      st.st_mtim.tv_nsec != record.left->modified.tv_nsec)
    return false;
  if (SQLiteFileLocks::LockedElsewhere(record.descriptor)) return false;
  // Another program that opened the file under its new name may have left its log or journal there,
  // with pages the file does not hold yet (a log no longer than its header and a frame's holds none).
  const std::optional<std::string> now = NameNow(record.file);
  if (!now || now->empty()) return false;
  struct stat journal {};
  return !LogHoldsPages(*now + "-wal") && (::lstat((*now + "-journal").c_str(), &journal) != 0 || journal.st_size == 0);
}

bool TakeLogRefused(sqlite3* handle) {
  bool refused = false;
  for (int i = 0; const char* schema = handle ? sqlite3_db_name(handle, i) : nullptr; ++i)
    if (const Files* files = Of(handle, schema))
      refused = std::exchange(const_cast<Record&>(static_cast<const Record&>(*files)).logRefused, false) || refused;
  return refused;
}

}  // namespace SQLiteOwnFiles
