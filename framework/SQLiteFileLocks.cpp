#include "framework/SQLiteFileLocks.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace SQLiteFileLocks {

namespace {

// The engine's unix layer calls these through its table of system calls.
using OpenCall = int (*)(const char*, int, int);
using CloseCall = int (*)(int);
using FcntlCall = int (*)(int, int, ...);
using FstatCall = int (*)(int, struct stat*);

struct FileKey {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileKey&) const = default;
};
struct FileKeyHash {
  size_t operator()(const FileKey& key) const {
    return std::hash<uint64_t>()(uint64_t(key.inode) * 0x9E3779B97F4A7C15ull ^ uint64_t(key.device));
  }
};

// The locks of one file, all on one description: one of the engine's own descriptors of the file,
// borrowed. The engine never closes one while any of its connections holds a lock on the file (it
// keeps it open until the last lock goes), so the holder goes only once no lock is held. The first
// to lock becomes the holder; one that only reads gives way to one that writes as soon as that asks
// (a write lock needs a description that writes).
struct File {
  int descriptors = 0;  // the engine's that have asked for a lock, open now
  int holder = -1;
  bool writes = false;  // the holder reads and writes
};

// One of the engine's descriptors: whether it reads and writes, its file once known (the engine
// asks its state as it opens it), and whether it has asked for a lock.
struct Descriptor {
  bool writes = false;
  bool known = false;
  bool locks = false;
  FileKey file;
};

struct State {
  std::mutex lock;
  OpenCall open = nullptr;
  CloseCall close = nullptr;
  FcntlCall fcntl = nullptr;
  FstatCall fstat = nullptr;
  std::unordered_map<int, Descriptor> descriptors;  // the engine's
  std::unordered_map<FileKey, File, FileKeyHash> files;
};

// Never destroyed: connections of static lifetime close their files after this file's statics went.
State& Shared() {
  static State* const state = new State;
  return *state;
}

std::atomic<bool> gInstalled{false};

// The engine's descriptor `fd` closed, or its number taken for another file behind our back: as the
// holder it is let go (the engine holds no lock on the file now). Under the state's lock.
void Forget(State& state, int fd) {
  const auto known = state.descriptors.find(fd);
  if (known == state.descriptors.end()) return;
  const Descriptor descriptor = known->second;
  state.descriptors.erase(known);
  const auto file = descriptor.locks ? state.files.find(descriptor.file) : state.files.end();
  if (file == state.files.end()) return;
  if (file->second.holder == fd) file->second.holder = -1;
  if (--file->second.descriptors == 0) state.files.erase(file);
}

int Open(const char* path, int flags, int mode) {
  State& state = Shared();
  const int fd = state.open(path, flags, mode);
  if (fd < 0) return fd;
  std::lock_guard guard(state.lock);
  Forget(state, fd);
  state.descriptors[fd] = Descriptor{(flags & O_ACCMODE) == O_RDWR, false, false, {}};
  return fd;
}

int Close(int fd) {
  State& state = Shared();
  {
    std::lock_guard guard(state.lock);
    Forget(state, fd);
  }
  return state.close(fd);
}

// The engine asks the state of each file it opens: which file a descriptor is comes with it.
int Fstat(int fd, struct stat* st) {
  State& state = Shared();
  const int rc = state.fstat(fd, st);
  if (rc == 0) {
    const int error = errno;
    std::lock_guard guard(state.lock);
    if (const auto known = state.descriptors.find(fd); known != state.descriptors.end() && !known->second.known) {
      known->second.known = true;
      known->second.file = FileKey{st->st_dev, st->st_ino};
    }
    errno = error;
  }
  return rc;
}

// The locks the description holds, as the system lists them: type and range of each.
std::vector<struct flock> LocksOf(int description) {
  std::vector<struct flock> locks;
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(description));
  for (std::string line; std::getline(info, line);) {
    // "lock:	1: OFDLCK ADVISORY  READ -1 fe:00:10952817 100 EOF"
    if (line.rfind("lock:", 0) != 0) continue;
    std::istringstream fields(line.substr(5));
    std::string number, kind, advisory, type, pid, where, start, end;
    if (!(fields >> number >> kind >> advisory >> type >> pid >> where >> start >> end) || kind != "OFDLCK") continue;
    struct flock lock {};
    lock.l_type = type == "WRITE" ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = std::stoll(start);
    lock.l_len = end == "EOF" ? 0 : std::stoll(end) - lock.l_start + 1;
    locks.push_back(lock);
  }
  return locks;
}

// The holder only reads, and a descriptor that writes asks for a lock: it takes over the holder's
// locks (held by both for a moment, never by neither) and becomes the holder. False, the holder left
// as it was, when the locks could not all be taken over. Under the state's lock.
bool TakeOver(File& file, int fd) {
  const std::vector<struct flock> held = LocksOf(file.holder);
  size_t taken = 0;
  for (; taken < held.size(); ++taken) {
    struct flock lock = held[taken];
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) break;
  }
  if (taken < held.size()) {
    // What it took only doubled the holder's; the holder keeps them.
    for (size_t i = 0; i < taken; ++i) {
      struct flock lock = held[i];
      lock.l_type = F_UNLCK;
      ::fcntl(fd, F_OFD_SETLK, &lock);
    }
    return false;
  }
  struct flock all {};
  all.l_type = F_UNLCK;
  all.l_whence = SEEK_SET;
  ::fcntl(file.holder, F_OFD_SETLK, &all);
  file.holder = fd;
  file.writes = true;
  return true;
}

int Fcntl(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  State& state = Shared();
  int asked = 0;
  switch (command) {
    case F_SETLK: asked = F_OFD_SETLK; break;
    case F_SETLKW: asked = F_OFD_SETLKW; break;
    case F_GETLK: asked = F_OFD_GETLK; break;
    default: return state.fcntl(fd, command, argument);
  }
  auto* lock = static_cast<struct flock*>(argument);
  // Held across the call: the engine never waits in the kernel here (its busy handler sleeps between
  // tries that fail at once), and a holder is never closed under a lock taken on it.
  std::lock_guard guard(state.lock);
  const auto known = state.descriptors.find(fd);
  // A file the engine opened before the locks were installed (or before a fork) keeps the locks it
  // began with.
  if (known == state.descriptors.end()) return state.fcntl(fd, command, argument);
  Descriptor& descriptor = known->second;
  if (!descriptor.known) {
    struct stat st {};
    if (state.fstat(fd, &st) != 0) return -1;
    descriptor.known = true;
    descriptor.file = FileKey{st.st_dev, st.st_ino};
  }
  File& file = state.files[descriptor.file];
  if (!descriptor.locks) {
    descriptor.locks = true;
    ++file.descriptors;
  }
  const bool release = command == F_GETLK || lock->l_type == F_UNLCK;
  if (file.holder < 0 && !release) {
    file.holder = fd;
    file.writes = descriptor.writes;
  } else if (file.holder >= 0 && !file.writes && descriptor.writes && lock->l_type == F_WRLCK) {
    TakeOver(file, fd);
  }
  // A test or a release while the process holds nothing on the file: any description answers.
  const int description = file.holder >= 0 ? file.holder : fd;
  struct flock own = *lock;
  own.l_pid = 0;
  const int rc = ::fcntl(description, asked, &own);
  if (rc == 0 && command == F_GETLK) *lock = own;
  return rc;
}

// The child of a fork is another program: the descriptions it inherited stay the parent's (closing
// its copies leaves the parent's locks, and locks taken on them would be the parent's too).
void BeforeFork() { Shared().lock.lock(); }
void AfterForkInParent() { Shared().lock.unlock(); }
void AfterForkInChild() {
  State& state = Shared();
  // Its inherited descriptors lock as the child's own, the old way; those it opens, the new way.
  state.files.clear();
  state.descriptors.clear();
  state.lock.unlock();
}

// Whether the system has open-file-description locks at all.
bool Supported() {
  const int probe = ::memfd_create("orvane-lock-probe", MFD_CLOEXEC);
  if (probe < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool supported = ::fcntl(probe, F_OFD_GETLK, &lock) == 0;
  ::close(probe);
  return supported;
}

}  // namespace

bool Install() {
  static const bool installed = [] {
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (!unix || unix->iVersion < 3 || !unix->xGetSystemCall || !unix->xSetSystemCall || !Supported()) return false;
    State& state = Shared();
    state.open = reinterpret_cast<OpenCall>(unix->xGetSystemCall(unix, "open"));
    state.close = reinterpret_cast<CloseCall>(unix->xGetSystemCall(unix, "close"));
    state.fcntl = reinterpret_cast<FcntlCall>(unix->xGetSystemCall(unix, "fcntl"));
    state.fstat = reinterpret_cast<FstatCall>(unix->xGetSystemCall(unix, "fstat"));
    if (!state.open || !state.close || !state.fcntl || !state.fstat) return false;
    ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    // The descriptors are followed before any lock is taken as the new kind.
    for (const auto& [name, call] : {std::pair{"open", reinterpret_cast<sqlite3_syscall_ptr>(Open)},
                                     std::pair{"close", reinterpret_cast<sqlite3_syscall_ptr>(Close)},
                                     std::pair{"fstat", reinterpret_cast<sqlite3_syscall_ptr>(Fstat)},
                                     std::pair{"fcntl", reinterpret_cast<sqlite3_syscall_ptr>(Fcntl)}})
      if (unix->xSetSystemCall(unix, name, call) != SQLITE_OK) return false;
    gInstalled = true;
    return true;
  }();
  return installed;
}

bool LockedElsewhere(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return true;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Without the new kind, the process's locks are its own to a plain test.
  if (!gInstalled) return ::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
  State& state = Shared();
  std::lock_guard guard(state.lock);
  const auto file = state.files.find(FileKey{st.st_dev, st.st_ino});
  const int description = file != state.files.end() && file->second.holder >= 0 ? file->second.holder : fd;
  return ::fcntl(description, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

int DescriptorOf(dev_t device, ino_t inode) {
  State& state = Shared();
  std::lock_guard guard(state.lock);
  for (const auto& [fd, descriptor] : state.descriptors)
    if (descriptor.known && descriptor.file == FileKey{device, inode}) return fd;
  return -1;
}

}  // namespace SQLiteFileLocks
