#include "framework/AtomicWrite.h"

#include "framework/AtomicWriteFiles.h"
#include "framework/AtomicWriteHook.h"
#include "framework/Exceptions.h"
#include "framework/KeptAttributes.h"
#include "framework/RenameWithoutReplacing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <linux/limits.h>
#include <optional>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#ifdef ORVANE_TEST_HOOKS
std::function<int(AtomicWrite::Step)> AtomicWriteHook::FailStep;
bool AtomicWriteHook::NoUnnamedFiles = false;
bool AtomicWriteHook::LocksNotShared = false;
#endif

using namespace AtomicWriteFiles;

namespace AtomicWriteFiles {

std::optional<std::string> AttributeOf(int fd, const char* attribute) {
  std::string value(XATTR_SIZE_MAX, '\0');  // no value is longer
  const ssize_t n = ::fgetxattr(fd, attribute, value.data(), value.size());
  if (n < 0) return std::nullopt;
  value.resize(size_t(n));
  return value;
}

std::optional<std::string> MarkOf(int fd) { return AttributeOf(fd, kOwnerAttribute); }

std::string OwnSuffix(ino_t number, const std::string& name) {
  // FNV-1a over the number and the name, then mixed so that every letter depends on all of them.
  uint64_t h = 14695981039346656037ull;
  auto add = [&h](unsigned char c) {
    h ^= c;
    h *= 1099511628211ull;
  };
  for (char c : std::to_string(number)) add(static_cast<unsigned char>(c));
  add('/');
  for (char c : name) add(static_cast<unsigned char>(c));
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  std::string letters(kTempSuffixLength, 'A');
  for (char& letter : letters) {
    letter = kTempLetters[h % (sizeof kTempLetters - 1)];
    h /= sizeof kTempLetters - 1;
  }
  return letters;
}

bool LocksNotSharedForTests() {
#ifdef ORVANE_TEST_HOOKS
  return AtomicWriteHook::LocksNotShared;
#else
  return false;
#endif
}

}  // namespace AtomicWriteFiles

namespace {

int InjectedFailure([[maybe_unused]] AtomicWrite::Step step) {
#ifdef ORVANE_TEST_HOOKS
  if (AtomicWriteHook::FailStep) return AtomicWriteHook::FailStep(step);
#endif
  return 0;
}

bool UnnamedFilesRefused() {
#ifdef ORVANE_TEST_HOOKS
  return AtomicWriteHook::NoUnnamedFiles;
#else
  return false;
#endif
}

// Holds the temporary file's lock on a second descriptor (answered, -1 when it cannot be made)
// until the file is renamed or removed. The file is marked only once locked, so no other write's
// clean-up can take it at any moment; a file that cannot be locked or marked stays unmarked, and is
// never taken by a clean-up either. locked says whether the lock is held.
int LockAndMark(int fd, const std::string& name, bool& locked) {
  const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  locked = lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) == 0;
  if (locked) ::fsetxattr(fd, kOwnerAttribute, name.data(), name.size(), 0);
  return lockFd;
}

// The pattern (ending in XXXXXX) with the letters the file fd's own number gives for the target.
std::string OwnName(const std::string& pattern, int fd, const std::string& name) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return pattern.substr(0, pattern.size() - kTempSuffixLength) + OwnSuffix(st.st_ino, name);
}

// Fills in the XXXXXX at the end of named at random until take(named) succeeds; answers false, named
// as it was, when take fails otherwise than on a name in use. Names taken a hundred times running
// mean a crowded folder: the caller's other way then tries harder.
template <typename Take>
bool TakeFreeName(std::string& named, Take take) {
  std::string candidate = named;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kTempSuffixLength];
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return false;
    for (size_t i = 0; i < kTempSuffixLength; ++i)
      candidate[candidate.size() - kTempSuffixLength + i] = kTempLetters[random[i] % (sizeof kTempLetters - 1)];
    if (take(candidate)) {
      named = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// Makes the temporary file without a name, locks and marks it, and only then gives it a free name
// of the pattern temp: the letters its own number gives where that name is free, else letters at
// random as mkstemp would. So no file of ours ever has a name without the mark, nor, on a file
// system that keeps none, (but where that name was taken) without those letters: a write killed
// at any moment leaves nothing a later clean-up cannot take. Answers the file, with temp its name
// and lockFd its lock; or -1, leaving nothing behind and temp as it was, where the file system
// makes no unnamed files (older kernels, some file systems) or the name cannot be given (no
// /proc). Whatever the cause, the named way then tries again and reports its own failure.
int CreateUnnamedThenName(const std::string& folder, std::string& temp, const std::string& name, int& lockFd) {
  if (UnnamedFilesRefused()) return -1;
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  bool locked = false;
  lockFd = LockAndMark(fd, name, locked);
  const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
  // A link never replaces an existing name: a user's file that happens to bear it stays.
  auto link = [&](const std::string& named) {
    return ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0;
  };
  // Unlocked, the file must not bear the letters that would let a clean-up take it.
  if (const std::string own = locked ? OwnName(temp, fd, name) : std::string(); !own.empty() && link(own)) {
    temp = own;
    return fd;
  }
  if (TakeFreeName(temp, link)) return fd;
  if (lockFd >= 0) ::close(lockFd);
  lockFd = -1;
  ::close(fd);
  return -1;
}

// Moves the file at path to a free name of the pattern (its XXXXXX filled in), never over another
// file; path is then its name. Answers false, with errno, leaving it where it was.
bool MoveToFreeName(std::string& path, const std::string& pattern) {
  std::string named = pattern;
  const bool moved = TakeFreeName(named, [&](const std::string& candidate) { return RenameWithoutReplacing(path, candidate); });
  if (moved) path = named;
  return moved;
}

// Makes a temporary file for the target `name` in folder, locked and marked (see above), its name
// in path (a pattern ending in XXXXXX on the way in). Answers the file and its lock, or -1 with errno.
int MakeMarkedFile(const std::string& folder, std::string& path, const std::string& name, int& lockFd) {
  int fd = CreateUnnamedThenName(folder, path, name, lockFd);
  if (fd < 0) {
    // Made by name, a write killed before the mark (and, where the file system keeps no marks,
    // before the file takes its own letters) leaves an empty file that is not known as ours: it stays.
    const std::string pattern = path;
    fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    bool locked = false;
    lockFd = LockAndMark(fd, name, locked);
    if (const std::string own = locked ? OwnName(pattern, fd, name) : std::string();
        !own.empty() && RenameWithoutReplacing(path, own))
      path = own;
  }
  if (lockFd < 0) {
    const int error = errno;
    ::unlink(path.c_str());
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

std::string Failure(const std::string& path, int error) {
  return "Could not write \"" + path + "\": " + std::strerror(error);
}

void SyncFolder(const fs::path& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Copies the first size bytes of from over the start of to; with hooked, a test build may fail it
// after each part written. Answers 0 or the errno.
int CopyBytes(int from, int to, off_t size, bool hooked) {
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0; at < size;) {
    const ssize_t got = ::pread(from, buffer.data(), size_t(std::min<off_t>(off_t(buffer.size()), size - at)), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::pwrite(to, buffer.data() + done, size_t(got - done), at + done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return put < 0 ? errno : EIO;
      done += put;
    }
    at += got;
    if (hooked)
      if (int injected = InjectedFailure(AtomicWrite::Step::Overwrite)) return injected;
  }
  return 0;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool CopyInto(const std::string& from, std::FILE* to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  char buf[65536];
  bool ok = true;
  size_t n;
  while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = std::fwrite(buf, 1, n, to) == n;
  ok = ok && !std::ferror(in);
  std::fclose(in);
  return ok;
}

}  // namespace

namespace AtomicWriteFiles {

// The file the path names once every symbolic link on the way is followed, also where the last
// link points to a file not made yet: that file is made where the link points, and the link kept.
std::string FollowLinks(std::string path) {
  bool followed = false;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      if (!followed) return path;
      std::error_code ec;
      const fs::path named(path);
      const fs::path folder = fs::canonical(named.parent_path().empty() ? fs::path(".") : named.parent_path(), ec);
      return ec ? path : (folder / named.filename()).string();
    }
    std::error_code ec;
    fs::path to = fs::read_symlink(path, ec);
    if (ec) throw IOException(Failure(path, ec.value()));
    if (to.is_relative()) to = fs::path(path).parent_path() / to;
    path = to.string();
    followed = true;
  }
  throw IOException(Failure(path, ELOOP));
}

fs::path FolderOf(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

std::optional<Placed> PlaceOf(const std::string& path) {
  try {
    std::string target = FollowLinks(path);
    fs::path folder = FolderOf(target);
    std::string name = fs::path(target).filename().string();
    return Placed{std::move(target), std::move(folder), std::move(name)};
  } catch (const IOException&) {
    return std::nullopt;
  }
}

}  // namespace AtomicWriteFiles

AtomicWrite::AtomicWrite(std::string targetPath, bool copyExisting) : mTarget(FollowLinks(std::move(targetPath))) {
  struct stat st {};
  const bool exists = ::stat(mTarget.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) throw IOException(Failure(mTarget, EISDIR));
  // A file that would refuse the bytes written into it refuses them as a replacement too.
  if (exists && ::faccessat(AT_FDCWD, mTarget.c_str(), W_OK, AT_EACCESS) != 0)
    throw IOException(Failure(mTarget, errno));

  const fs::path folder = FolderOf(mTarget);
  const std::string name = fs::path(mTarget).filename().string();
  std::string temp = (folder / (TempPrefix(name) + "XXXXXX")).string();
  if (int injected = InjectedFailure(Step::Create)) throw IOException(Failure(mTarget, injected));
  const int fd = MakeMarkedFile(folder.string(), temp, name, mLockFd);
  if (fd < 0) throw IOException(Failure(mTarget, errno));
  mTemp = temp;
  ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask()));
  mFile = ::fdopen(fd, "w+b");
  if (!mFile) {
    int error = errno;
    ::close(fd);
    Discard();
    throw IOException(Failure(mTarget, error));
  }
  if (copyExisting && exists && !CopyInto(mTarget, mFile)) {
    int error = errno ? errno : EIO;
    Discard();
    throw IOException(Failure(mTarget, error));
  }
}

AtomicWrite::~AtomicWrite() { Discard(); }

void AtomicWrite::Write(std::string_view bytes) {
  if (!mFile) throw IOException(Failure(mTarget, EBADF));
  if (bytes.empty()) return;
  if (int injected = InjectedFailure(Step::Write)) throw IOException(Failure(mTarget, injected));
  if (std::fwrite(bytes.data(), 1, bytes.size(), mFile) != bytes.size())
    throw IOException(Failure(mTarget, errno ? errno : EIO));
}

void AtomicWrite::Discard() {
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
  if (!mTemp.empty()) ::unlink(mTemp.c_str());
  mTemp.clear();
  ReleaseLock();
}

void AtomicWrite::ReleaseLock() {
  if (mLockFd >= 0) ::close(mLockFd);
  mLockFd = -1;
}

void AtomicWrite::Commit() {
  if (!mFile) throw IOException(Failure(mTarget, EBADF));
  int error = InjectedFailure(Step::Write);
  if (!error && (std::fflush(mFile) != 0 || std::ferror(mFile))) error = errno ? errno : EIO;
  // A file with other names, or with an owner or attributes its replacement could not be given, is
  // written in place; any other is replaced (given them before the sync, so they last with it).
  struct stat st {};
  const bool inPlace = !error && ::stat(mTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                       (st.st_nlink > 1 || !KeepAttributes(mTarget, st, ::fileno(mFile), kOwnerAttribute));
  if (!error) error = InjectedFailure(Step::Sync);
  if (!error && ::fsync(::fileno(mFile)) != 0) error = errno;
  if (std::fclose(mFile) != 0 && !error) error = errno;
  mFile = nullptr;
  if (!error && inPlace) error = WriteInPlace();
  if (!error && !inPlace) error = InjectedFailure(Step::Rename);
  if (!error && !inPlace && ::rename(mTemp.c_str(), mTarget.c_str()) != 0) error = errno;
  if (error) {
    Discard();
    throw IOException(Failure(mTarget, error));
  }
  if (inPlace) {
    ::unlink(mTemp.c_str());
  } else {
    // The mark is the temporary file's, not the target's. It goes only now, through the descriptor
    // that still holds the lock, so a write killed at any point before (the sync above all, the
    // longest step) leaves a marked file that a later write clears. Killed just here, the target
    // keeps a mark naming itself, which no clean-up ever takes for a leftover.
    ::fremovexattr(mLockFd, kOwnerAttribute);
  }
  mTemp.clear();
  ReleaseLock();
  // The rename itself is only durable once the folder is synced.
  SyncFolder(FolderOf(mTarget));
  mLeftovers = RemoveLeftovers(mTarget);
}

int AtomicWrite::WriteInPlace() {
  const int target = ::open(mTarget.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (target < 0) return errno;
  const fs::path folder = FolderOf(mTarget);
  const std::string name = fs::path(mTarget).filename().string();
  std::string keptPath = (folder / (TempPrefix(name) + "XXXXXX")).string();
  int keptLock = -1;
  const int kept = MakeMarkedFile(folder.string(), keptPath, name, keptLock);
  int error = kept < 0 ? errno : 0;
  struct stat old {}, fresh {};
  if (!error && (::fstat(target, &old) != 0 || ::fstat(mLockFd, &fresh) != 0)) error = errno;
  if (!error) error = CopyBytes(target, kept, old.st_size, false);
  std::vector<std::string> otherNames;
  bool recorded = false;
  if (!error) {
    otherNames = OtherNames(folder, name, old);
    recorded = RecordKeptFor(kept, old, name, otherNames);
  }
  if (!error && ::fsync(kept) != 0) error = errno;
  // Whole, the copy takes the name no clean-up matches: from here until it goes, the file may be
  // torn, and a write stopped on the way (killed) leaves it for the user, who is told of it.
  if (!error && !MoveToFreeName(keptPath, KeptCopyPattern(folder, name, old.st_ino))) error = errno;
  // Unrecorded, the file's other names are the copy's own too, each before the file may be torn.
  std::vector<std::string> alsoNamed;
  for (size_t i = 0; !error && !recorded && i < otherNames.size(); ++i) {
    std::string also = KeptCopyPattern(folder, otherNames[i], old.st_ino);
    if (!TakeFreeName(also, [&](const std::string& c) { return ::link(keptPath.c_str(), c.c_str()) == 0; }))
      error = errno;
    else
      alsoNamed.push_back(also);
  }
  if (!error) SyncFolder(folder);
  // The room for the new bytes is taken before the first of them is written, so that a full disk
  // stops the write before it has changed anything.
  if (!error && fresh.st_size > old.st_size && ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, fresh.st_size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    error = errno;
  bool oldBytesOnlyKept = false;
  if (!error) {
    error = CopyBytes(mLockFd, target, fresh.st_size, true);
    if (!error && ::ftruncate(target, fresh.st_size) != 0) error = errno;
    if (!error && ::fsync(target) != 0) error = errno;
    // Half written: the old bytes go back; where even that fails, their copy stays beside the file.
    if (error)
      oldBytesOnlyKept = CopyBytes(kept, target, old.st_size, false) != 0 || ::ftruncate(target, old.st_size) != 0 ||
                         ::fsync(target) != 0;
  }
  ::close(target);
  if (kept >= 0) {
    if (!oldBytesOnlyKept) {
      ::unlink(keptPath.c_str());
      for (const std::string& also : alsoNamed) ::unlink(also.c_str());
    }
    ::close(kept);
  }
  if (keptLock >= 0) ::close(keptLock);
  return error;
}

void AtomicWrite::WriteAll(const std::string& path, std::string_view bytes) {
  AtomicWrite w(path, false);
  w.Write(bytes);
  w.Commit();
}

bool AtomicWrite::TryWriteAll(const std::string& path, std::string_view bytes) noexcept {
  try {
    WriteAll(path, bytes);
    return true;
  } catch (...) {
    return false;
  }
}
