// AtomicWrite's clean-up of the temporary files killed writes left beside their target: what makes
// one known as ours, and when a file system's locks show that no write still holds it.
#include "framework/AtomicWrite.h"

#include "framework/AtomicWriteFiles.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/vfs.h>

using namespace AtomicWriteFiles;

namespace {

// On a file system whose locks may not reach other computers, a leftover untouched for less than
// this may still belong to a write running elsewhere, so it stays.
constexpr time_t kLeftoverAge = 60 * 60;

// Whether a lock on the open file fd is seen by every process that may write the file: the file
// system is a local disk's or memory's. A network file system's locks may stay on one computer.
bool LocksSeenByAll(int fd) {
  struct statfs fs {};
  if (LocksNotSharedForTests() || ::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case NILFS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case 0x482B:      // HFS+
    case 0x3153464A:  // JFS
    case 0x7366746E:  // NTFS
    case 0x2FC12FC1:  // ZFS
    case 0xCA451A4E:  // bcachefs
      return true;
    default:
      return false;
  }
}

// Whether the file at entryName (open as fd) is a temporary file of the target `name`: marked as
// its own, or, bearing no mark, named with the letters its own number gives for that name.
bool IsLeftoverOf(int fd, const struct stat& st, std::string_view entryName, const std::string& name) {
  if (const std::optional<std::string> mark = MarkOf(fd)) return *mark == name;
  return entryName.ends_with(OwnSuffix(st.st_ino, name));
}

}  // namespace

namespace AtomicWriteFiles {

std::vector<AtomicWrite::Leftover> ClearLeftovers(const fs::path& folder, const std::string& name) {
  std::vector<AtomicWrite::Leftover> left;
  const time_t now = std::time(nullptr);
  const std::string prefix = TempPrefix(name);
  auto matches = [&](std::string_view entryName) {
    return entryName.size() == prefix.size() + kTempSuffixLength && entryName.starts_with(prefix) &&
           IsTempSuffix(entryName.substr(prefix.size()));
  };
  ForEachNamed(folder, matches, [&](int dirFd, const char* entryName, int fd, const struct stat& opened) {
    // A write still running holds its lock, and marks or names its file only once it holds it.
    if (!IsLeftoverOf(fd, opened, entryName, name) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return;
    const std::string path = (folder / entryName).string();
    if (!LocksSeenByAll(fd) && opened.st_mtime > now - kLeftoverAge) {
      left.push_back({path, "a save on another computer may still be writing it"});
      return;
    }
    // The name must still be the file that was checked, not a new write's that took it since.
    struct stat named {};
    if (::fstatat(dirFd, entryName, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino)
      return;
    if (::unlinkat(dirFd, entryName, 0) != 0) left.push_back({path, std::strerror(errno)});
  });
  return left;
}

}  // namespace AtomicWriteFiles

std::vector<AtomicWrite::Leftover> AtomicWrite::RemoveLeftovers(const std::string& path) {
  const std::optional<Placed> placed = PlaceOf(path);
  if (!placed) return {};
  const std::string& target = placed->target;
  const fs::path& folder = placed->folder;
  const std::string& name = placed->name;
  std::vector<std::string> names = {name};
  if (struct stat st {}; ::stat(target.c_str(), &st) == 0) {
    const std::vector<std::string> others = OtherNames(folder, name, st);
    names.insert(names.end(), others.begin(), others.end());
  }
  std::vector<Leftover> left;
  for (const std::string& each : names) {
    std::vector<Leftover> found = ClearLeftovers(folder, each);
    left.insert(left.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  return left;
}
