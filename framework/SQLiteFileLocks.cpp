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
#include <functional>
#include <mutex>
#include <unordered_map>

namespace SQLiteFileLocks {

namespace {

// The engine's unix layer calls these through its table of system calls.
using OpenCall = int (*)(const char*, int, int);
using CloseCall = int (*)(int);
using FcntlCall = int (*)(int, int, ...);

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

struct File {
  int descriptors = 0;  // the engine's, open now
  int held = -1;        // the description that holds the process's locks, once one was taken
};

// One of the engine's descriptors: its file, and whether it was opened for writing too.
struct Descriptor {
  FileKey file;
  bool writes = false;
};

struct State {
  std::mutex lock;
  OpenCall open = nullptr;
  CloseCall close = nullptr;
  FcntlCall fcntl = nullptr;
  std::unordered_map<int, Descriptor> descriptors;  // the engine's
  std::unordered_map<FileKey, File, FileKeyHash> files;
};

// Never destroyed: connections of static lifetime close their files after this file's statics went.
State& Shared() {
  static State* const state = new State;
  return *state;
}

std::atomic<bool> gInstalled{false};

// The engine's descriptor `fd` closed, or taken for another file behind our back: once the engine
// has none of the file left, neither has the process's lock holder, which lets its locks go.
// Answers the description to close, -1 for none. Under the state's lock.
int Forget(State& state, int fd) {
  const auto known = state.descriptors.find(fd);
  if (known == state.descriptors.end()) return -1;
  const auto file = state.files.find(known->second.file);
  state.descriptors.erase(known);
  if (file == state.files.end() || --file->second.descriptors > 0) return -1;
  const int held = file->second.held;
  state.files.erase(file);
  return held;
}

int Open(const char* path, int flags, int mode) {
  State& state = Shared();
  const int fd = state.open(path, flags, mode);
  if (fd < 0) return fd;
  const int error = errno;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    int stale = -1;
    {
      std::lock_guard guard(state.lock);
      stale = Forget(state, fd);
      state.descriptors[fd] = Descriptor{FileKey{st.st_dev, st.st_ino}, (flags & O_ACCMODE) == O_RDWR};
      ++state.files[FileKey{st.st_dev, st.st_ino}].descriptors;
    }
    if (stale >= 0) ::close(stale);
  }
  errno = error;
  return fd;
}

int Close(int fd) {
  State& state = Shared();
  int held = -1;
  {
    std::lock_guard guard(state.lock);
    held = Forget(state, fd);
  }
  const int rc = state.close(fd);
  const int error = errno;
  if (held >= 0) ::close(held);
  errno = error;
  return rc;
}

// A description of the file open at `fd` kept for the process's locks: the engine's own where it
// reads and writes (a write lock needs both), held open here beyond its descriptor; else one of its
// own, read and write where the file lets it. Never one of the standard streams' numbers, which a
// stray write to a closed stream would reach.
int Describe(int fd, bool writes) {
  if (writes) return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  char path[40];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  int held = ::open(path, O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (held < 0) held = ::open(path, (::fcntl(fd, F_GETFL) & O_ACCMODE) | O_CLOEXEC | O_NOCTTY);
  // Without /proc, the engine's own description, kept open here beyond its descriptor.
  if (held < 0) return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (held < 3) {
    const int moved = ::fcntl(held, F_DUPFD_CLOEXEC, 3);
    ::close(held);
    held = moved;
  }
  return held;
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
  // tries that fail at once), and a description is never closed under a lock taken on it.
  std::lock_guard guard(state.lock);
  const auto known = state.descriptors.find(fd);
  // A file the engine opened before the locks were installed keeps the locks it began with.
  if (known == state.descriptors.end()) return state.fcntl(fd, command, argument);
  File& file = state.files[known->second.file];
  int description = file.held;
  if (description < 0) {
    // A test or a release while the process holds nothing on the file: any description answers.
    if (command == F_GETLK || lock->l_type == F_UNLCK) {
      description = fd;
    } else {
      description = file.held = Describe(fd, known->second.writes);
      if (description < 0) return -1;
    }
  }
  struct flock own = *lock;
  own.l_pid = 0;
  const int rc = ::fcntl(description, asked, &own);
  if (rc == 0 && command == F_GETLK) *lock = own;
  return rc;
}

// The child of a fork is another program: the descriptions it inherited stay the parent's (closing
// its copies leaves the parent's locks), and what it locks from now on is its own.
void BeforeFork() { Shared().lock.lock(); }
void AfterForkInParent() { Shared().lock.unlock(); }
void AfterForkInChild() {
  State& state = Shared();
  for (auto& entry : state.files)
    if (entry.second.held >= 0) {
      ::close(entry.second.held);
      entry.second.held = -1;
    }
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
    if (!state.open || !state.close || !state.fcntl) return false;
    ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    // The descriptors are followed before any lock is taken as the new kind.
    if (unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(Open)) != SQLITE_OK ||
        unix->xSetSystemCall(unix, "close", reinterpret_cast<sqlite3_syscall_ptr>(Close)) != SQLITE_OK)
      return false;
    if (unix->xSetSystemCall(unix, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(Fcntl)) != SQLITE_OK) return false;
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
  const int description = file != state.files.end() && file->second.held >= 0 ? file->second.held : fd;
  return ::fcntl(description, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

}  // namespace SQLiteFileLocks
