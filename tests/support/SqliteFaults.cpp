/*
 * Puts a VFS in front of the platform's default one: each file it opens is a ShimFile whose
 * methods count the calls that reach the disk and, at the armed call, answer a chosen result code
 * instead of calling the real file. All counting and arming lives in one static State, so
 * SqliteFaults objects only set and read it. Check is the single place where a call is counted,
 * recorded as touching a database, possibly turned into a self-kill and possibly failed. Every
 * other call passes straight to the real file or VFS.
 */
#include "support/SqliteFaults.h"

#include "framework/QuietFailure.h"

#include <sqlite3.h>

#include <array>
#include <csignal>
#include <cstring>
#include <set>

namespace {

using Call = SqliteFaults::Call;

// What a walk does with a kind of call: its name, and how the engine's call fails in it.
struct Kind {
  const char* name = nullptr;
  int failure = SQLITE_OK;
};

// A kind added to Call without its name and failure here fails the build, and so does one that
// kCalls does not count.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
constexpr Kind KindOf(int kind) {
  // With -Wswitch made an error, every enumerator must have a case here; a value past the enum
  // leaves the switch.
  switch (Call(kind)) {
    case Call::Open: return {"open", SQLITE_CANTOPEN};
    case Call::Read: return {"read", SQLITE_IOERR_READ};
    case Call::Write: return {"write", SQLITE_FULL};
    case Call::Sync: return {"sync", SQLITE_IOERR_FSYNC};
    // As another program's lock.
    case Call::Lock: return {"lock", SQLITE_BUSY};
    case Call::Truncate: return {"truncate", SQLITE_IOERR_TRUNCATE};
    case Call::Delete: return {"delete", SQLITE_IOERR_DELETE};
    case Call::ShmMap: return {"shared-memory map", SQLITE_IOERR_SHMMAP};
    // Its lock held by another program.
    case Call::ShmLock: return {"shared-memory lock", SQLITE_BUSY};
  }
  // Past the last kind this empty Kind, with its null name, is what the static_assert below relies
  // on.
  return {};
}
#pragma GCC diagnostic pop
// With nine kinds, KindOf(8) is ShmLock and has a name, and KindOf(9) falls to the empty Kind; a
// kCalls too small or too large breaks one side, so this holds only when kCalls equals the enum's
// count.
static_assert(KindOf(SqliteFaults::kCalls - 1).name && !KindOf(SqliteFaults::kCalls).name,
              "kCalls counts the kinds of call");

// Outlives every SqliteFaults object, so the constructor must clear what an earlier object left.
struct State {
  sqlite3_vfs* real = nullptr;
  // A substring a path must contain to count; empty counts every path.
  std::string only;
  std::array<int, SqliteFaults::kCalls> counts{};
  // The total counted call that kills the process; 0 means no kill.
  int killAt = 0;
  // The armed kind as an int, or -1 when nothing is armed.
  int armedCall = -1;
  int nth = 0;
  int resultCode = SQLITE_OK;
  bool persistent = false;
  bool fired = false;
  // Whether the failure fired outside every place marked to fail quietly, and the first such
  // place's reason.
  bool firedLoudly = false;
  std::string quietReason;
  // Database paths that a write, truncate, sync or delete reached since the counts were last
  // reset.
  std::set<std::string> touched;
};

State& Shared() {
  static State state;
  return state;
}

bool Counts(const char* path) {
  const State& s = Shared();
  // A null path counts only when there is no filter.
  return s.only.empty() || (path && std::strstr(path, s.only.c_str()));
}

// The database a file belongs to: its journal and its log bear its name with a suffix.
std::string DatabaseOf(const char* path) {
  std::string name = path ? path : "";
  // For example "/d/a.db-wal" gives "/d/a.db"; a name no longer than the suffix stays as it is.
  for (const char* suffix : {"-journal", "-wal"}) {
    const size_t n = std::strlen(suffix);
    if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0) return name.substr(0, name.size() - n);
  }
  return name;
}

// Counts the call and answers the result code it must fail with, or SQLITE_OK.
int Check(SqliteFaults::Call call, const char* path) {
  State& s = Shared();
  if (!Counts(path)) return SQLITE_OK;
  // Only calls that change a file mark its database; opens, reads and locks do not.
  if (path && (call == Call::Write || call == Call::Truncate || call == Call::Sync || call == Call::Delete))
    s.touched.insert(DatabaseOf(path));
  const int index = int(call);
  // Counted before the kill and the failure are checked, so both see this call in their numbers
  // and nth starts at 1.
  const int seen = ++s.counts[size_t(index)];
  if (s.killAt > 0) {
    int all = 0;
    for (const int count : s.counts) all += count;
    // The sum includes this call, so KillAt(1) kills on the next counted call before it reaches
    // the disk.
    if (all == s.killAt) ::raise(SIGKILL);
  }
  if (s.armedCall != index) return SQLITE_OK;
  // With nth 2, a persistent failure hits the 2nd, 3rd and every later call of the kind; otherwise
  // only the 2nd.
  if (seen == s.nth || (s.persistent && seen > s.nth)) {
    s.fired = true;
    // Keeps the first quiet reason; one firing outside any quiet place marks the run loud until
    // the next Fail.
    if (const char* reason = QuietFailure::Reason()) {
      if (s.quietReason.empty()) s.quietReason = reason;
    } else {
      s.firedLoudly = true;
    }
    return s.resultCode;
  }
  return SQLITE_OK;
}

// A file of the shim: the platform's file follows it in the same allocation.
struct ShimFile {
  sqlite3_file base;
  const char* path;
  // Vfs asks SQLite for sizeof(ShimFile) plus the real file's size, so the real file begins right
  // after this struct.
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ShimFile* Shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Shim(f)->Real(); }

// Closing is never counted or failed.
int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  if (int rc = Check(SqliteFaults::Call::Read, Shim(f)->path)) return rc;
  return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}
int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  if (int rc = Check(SqliteFaults::Call::Write, Shim(f)->path)) return rc;
  return Real(f)->pMethods->xWrite(Real(f), buf, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (int rc = Check(SqliteFaults::Call::Truncate, Shim(f)->path)) return rc;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (int rc = Check(SqliteFaults::Call::Sync, Shim(f)->path)) return rc;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) {
  if (int rc = Check(SqliteFaults::Call::Lock, Shim(f)->path)) return rc;
  return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // On failure the out pointer is set to null so no mapping is seen.
  if (int rc = Check(SqliteFaults::Call::ShmMap, Shim(f)->path)) {
    *out = nullptr;
    return rc;
  }
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  // Giving a lock back cannot fail on a real disk; only taking one is counted.
  if (flags & SQLITE_SHM_LOCK)
    if (int rc = Check(SqliteFaults::Call::ShmLock, Shim(f)->path)) return rc;
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), offset, p); }

// One table per version of the platform file's methods, so SQLite never calls a method the real
// file lacks.
const sqlite3_io_methods* MethodsFor(int version) {
  // Static, since each open file's pMethods keeps pointing into these tables; filled once on first
  // use.
  static sqlite3_io_methods tables[3];
  static bool made = false;
  if (!made) {
    for (int v = 1; v <= 3; ++v) {
      sqlite3_io_methods& m = tables[v - 1];
      m = {};
      m.iVersion = v;
      m.xClose = Close;
      m.xRead = Read;
      m.xWrite = Write;
      m.xTruncate = Truncate;
      m.xSync = Sync;
      m.xFileSize = FileSize;
      m.xLock = Lock;
      m.xUnlock = Unlock;
      m.xCheckReservedLock = CheckReservedLock;
      m.xFileControl = FileControl;
      m.xSectorSize = SectorSize;
      m.xDeviceCharacteristics = DeviceCharacteristics;
      // Shared-memory methods exist from version 2 of sqlite3_io_methods, and fetch methods from
      // version 3.
      if (v >= 2) {
        m.xShmMap = ShmMap;
        m.xShmLock = ShmLock;
        m.xShmBarrier = ShmBarrier;
        m.xShmUnmap = ShmUnmap;
      }
      if (v >= 3) {
        m.xFetch = Fetch;
        m.xUnfetch = Unfetch;
      }
    }
    made = true;
  }
  // An unknown version gets the version 1 table, which has neither shared-memory nor fetch
  // methods.
  return version >= 1 && version <= 3 ? &tables[version - 1] : &tables[0];
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  ShimFile* shim = Shim(f);
  // A null pMethods tells SQLite there is nothing to close if the open fails before the real file
  // is set up.
  shim->base.pMethods = nullptr;
  shim->path = name;
  // A failed open returns before the real VFS sees the name.
  if (int rc = Check(SqliteFaults::Call::Open, name)) return rc;
  sqlite3_vfs* real = Shared().real;
  int rc = real->xOpen(real, name, shim->Real(), flags, outFlags);
  // A real open that fails but still set its methods keeps them, so its close is still forwarded.
  if (shim->Real()->pMethods) shim->base.pMethods = MethodsFor(shim->Real()->pMethods->iVersion);
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (int rc = Check(SqliteFaults::Call::Delete, name)) return rc;
  return Shared().real->xDelete(Shared().real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return Shared().real->xAccess(Shared().real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return Shared().real->xFullPathname(Shared().real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return Shared().real->xDlOpen(Shared().real, name); }
void DlError(sqlite3_vfs*, int size, char* out) { Shared().real->xDlError(Shared().real, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return Shared().real->xDlSym(Shared().real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { Shared().real->xDlClose(Shared().real, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return Shared().real->xRandomness(Shared().real, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return Shared().real->xSleep(Shared().real, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return Shared().real->xCurrentTime(Shared().real, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return Shared().real->xGetLastError(Shared().real, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return Shared().real->xCurrentTimeInt64(Shared().real, out);
}

sqlite3_vfs& Vfs() {
  // Made once per process: the default VFS is recorded as the real one before the shim is
  // registered, and sqlite3_initialize must run before that lookup.
  static sqlite3_vfs vfs = [] {
    sqlite3_initialize();
    State& s = Shared();
    s.real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v{};
    // Version 2 includes xCurrentTimeInt64; the version 3 system-call hooks stay unset.
    v.iVersion = 2;
    v.szOsFile = int(sizeof(ShimFile)) + s.real->szOsFile;
    v.mxPathname = s.real->mxPathname;
    v.zName = "orvane-test-faults";
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    return v;
  }();
  return vfs;
}

}  // namespace

// Registering with 1 makes the shim the default, so connections opened from here on use it; the
// filter, arming and counts of an earlier object are cleared.
SqliteFaults::SqliteFaults() {
  sqlite3_vfs_register(&Vfs(), 1);
  Shared().only.clear();
  Disarm();
  ResetCounts();
}

SqliteFaults::~SqliteFaults() {
  Disarm();
  Shared().only.clear();
  // Connections opened through the shim keep it; new ones go to the platform's VFS again.
  sqlite3_vfs_register(Shared().real, 1);
}

void SqliteFaults::OnlyFilesNamed(const std::string& text) { Shared().only = text; }

// One failure per kind with that kind's own code, then a write failure that stays: nine kinds give
// ten entries.
std::vector<FaultSource::Failure> SqliteFaults::EveryFailure() const {
  std::vector<Failure> failures;
  for (int kind = 0; kind < kCalls; ++kind) failures.push_back({kind, KindOf(kind).failure});
  failures.push_back({int(Call::Write), SQLITE_FULL, true});
  return failures;
}

// Counts restart here, so nth counts from the next call; earlier firing results are forgotten,
// while a KillAt stays set.
void SqliteFaults::Fail(Call call, int nth, int resultCode, bool persistent) {
  State& s = Shared();
  ResetCounts();
  s.armedCall = int(call);
  s.nth = nth;
  s.resultCode = resultCode;
  s.persistent = persistent;
  s.fired = false;
  s.firedLoudly = false;
  s.quietReason.clear();
}

std::function<void(const std::string&)> SqliteFaults::FailAtCommit(int nth, int resultCode) {
  // armed lives inside the lambda, so one observer arms only once; the keyword is the first word
  // up to whitespace or a semicolon, compared case-sensitively. For "  COMMIT;" start is 2 and the
  // word ends at index 8, giving "COMMIT". Fail resets the counts, so the nth write counts from
  // that statement.
  return [this, nth, resultCode, armed = false](const std::string& sql) mutable {
    const size_t start = sql.find_first_not_of(" \t\r\n");
    const std::string keyword = start == std::string::npos ? "" : sql.substr(start, sql.find_first_of(" \t\r\n;", start) - start);
    if (armed || (keyword != "COMMIT" && keyword != "END" && keyword != "RELEASE")) return;
    armed = true;
    Fail(Call::Write, nth, resultCode);
  };
}

// Counts and firing results stay for the test to read.
void SqliteFaults::Disarm() {
  Shared().armedCall = -1;
  Shared().killAt = 0;
}

int SqliteFaults::Count(int kind) const { return Shared().counts[size_t(kind)]; }

int SqliteFaults::TotalCount() const {
  int all = 0;
  for (const int count : Shared().counts) all += count;
  return all;
}

// Leaves any armed failure in place.
void SqliteFaults::KillAt(int nth) {
  ResetCounts();
  Shared().killAt = nth;
}

// touched is cleared with the counts so both cover the same span.
void SqliteFaults::ResetCounts() {
  Shared().counts.fill(0);
  Shared().touched.clear();
}

bool SqliteFaults::Fired() const { return Shared().fired; }

// Empty when nothing fired and also when any firing was loud.
std::string SqliteFaults::FiredQuietly() const {
  const State& s = Shared();
  return s.fired && !s.firedLoudly ? s.quietReason : std::string();
}

std::vector<std::string> SqliteFaults::TouchedDatabases() const {
  const auto& touched = Shared().touched;
  // A set, so each database appears once and in sorted order.
  return {touched.begin(), touched.end()};
}

// Null for a value outside the enum.
const char* SqliteFaults::Name(Call call) { return KindOf(int(call)).name; }
