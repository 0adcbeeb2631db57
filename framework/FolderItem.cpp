/*
 * Wraps one absolute, lexically normalised path and answers questions about it with stat, statx
 * and statfs. It changes the file with unlink, rmdir, renameat2 and mkdir, keeping errno in
 * mLastErrorCode. Parent and Child only build new items from the stored text through Create and
 * never touch the disk. Save info packs the absolute path and a base-relative path around a NUL;
 * GetRelative and GetFolderItem take it apart.
 */
#include "framework/FolderItem.h"

#include "framework/Date.h"
#include "framework/Exceptions.h"
#include "framework/TextInputStream.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Normalise(std::string_view path) {
  std::error_code ec;
  fs::path p(path);
  if (p.is_relative()) {
    fs::path cwd = fs::current_path(ec);
    // When the current folder cannot be read, a relative path is taken from the root. For example,
    // with cwd "/home/me", "a/../b/" becomes "/home/me/b/", and the loop below removes the
    // trailing slash.
    p = ec ? fs::path("/") / p : cwd / p;
  }
  // Name and Parent depend on there being no trailing slash; the root keeps its single "/".
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::shared_ptr<Date> DateOf(const struct statx_timestamp& t) {
  return Date::FromUnixSeconds(double(t.tv_sec) + double(t.tv_nsec) / 1e9);
}

bool StatX(const std::string& path, struct statx& out) {
  // Flags 0 follow symbolic links. The kernel may leave the birth time unfilled even when asked,
  // which stx_mask reports.
  return ::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &out) == 0;
}

}  // namespace

FolderItem::FolderItem(std::string_view path) : mPath(Normalise(path)) {}

std::string FolderItem::Name() const {
  if (mPath == "/") return "";
  // An absolute path always has a slash: "/home/me/a.sqlite" gives "a.sqlite".
  return mPath.substr(mPath.rfind('/') + 1);
}

std::shared_ptr<FolderItem> FolderItem::Parent() const {
  if (mPath == "/") return nullptr;
  size_t slash = mPath.rfind('/');
  // "/a" has its slash at 0, so its parent is the root.
  return Create(slash == 0 ? "/" : mPath.substr(0, slash));
}

std::shared_ptr<FolderItem> FolderItem::Child(std::string_view name) const {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return nullptr;
  return Create(mPath == "/" ? "/" + std::string(name) : mPath + "/" + std::string(name));
}

bool FolderItem::Exists() const {
  struct stat st {};
  return ::stat(mPath.c_str(), &st) == 0;
}

bool FolderItem::Directory() const {
  struct stat st {};
  return ::stat(mPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderItem::OnNetworkVolume() const {
  // File system magic numbers, as the kernel reports them in f_type.
  static constexpr long kShared[] = {
      0x6969,               // NFS
      0x517B,               // SMB
      long(0xFF534D42),     // CIFS
      long(0xFE534D42),     // SMB2
      0x65735546,           // FUSE (sshfs, rclone, ...)
      0x01021997,           // 9P
      0x00C36400,           // Ceph
      0x5346414F,           // AFS
      0x73757245,           // Coda
      0x0BD00BD0,           // Lustre
  };
  struct statfs info {};
  std::string path = mPath;
  // For a missing item, parents are tried until statfs succeeds. For example,
  // "/mnt/share/new/x.db" with "new" missing ends at "/mnt/share". Any error other than ENOENT, or
  // failing at the root, answers false.
  while (::statfs(path.c_str(), &info) != 0) {
    if (path == "/" || errno != ENOENT) return false;
    path = fs::path(path).parent_path().string();
  }
  return std::find(std::begin(kShared), std::end(kShared), long(info.f_type)) != std::end(kShared);
}

int64_t FolderItem::Length() const {
  struct stat st {};
  // stat gives a size for folders too; it is reported as 0.
  if (::stat(mPath.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return int64_t(st.st_size);
}

std::shared_ptr<Date> FolderItem::ModificationDate() const {
  struct statx sx {};
  if (!StatX(mPath, sx)) return nullptr;
  return DateOf(sx.stx_mtime);
}

std::shared_ptr<Date> FolderItem::CreationDate() const {
  struct statx sx {};
  if (!StatX(mPath, sx)) return nullptr;
  return DateOf((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime);
}

bool FolderItem::Delete() {
  struct stat st {};
  // A link is removed itself, never the folder it points to.
  bool folder = ::lstat(mPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  int rc = folder ? ::rmdir(mPath.c_str()) : ::unlink(mPath.c_str());
  // errno is read only after a failed call, before anything else can change it.
  mLastErrorCode = rc == 0 ? 0 : errno;
  return rc == 0;
}

bool FolderItem::Rename(std::string_view newName) {
  auto parent = Parent();
  // Child refuses names with "/", "." or "..", and the root has no parent; both cases fail with
  // EINVAL.
  auto target = parent ? parent->Child(newName) : nullptr;
  if (!target) {
    mLastErrorCode = EINVAL;
    return false;
  }
  // RENAME_NOREPLACE: a file that appears under the new name meanwhile is never overwritten.
  int rc = ::renameat2(AT_FDCWD, mPath.c_str(), AT_FDCWD, target->mPath.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without that flag: look first, then rename.
    struct stat st {};
    // An existing target leaves rc nonzero with errno EEXIST, so the item keeps its path and
    // reports EEXIST.
    if (::lstat(target->mPath.c_str(), &st) == 0) errno = EEXIST;
    else rc = ::rename(mPath.c_str(), target->mPath.c_str());
  }
  mLastErrorCode = rc == 0 ? 0 : errno;
  // After a successful rename the item names the file under its new name.
  if (rc == 0) mPath = target->mPath;
  return rc == 0;
}

bool FolderItem::CreateAsFolder() {
  // EEXIST counts as success only when the existing item is a folder; a file of that name fails
  // with EEXIST.
  if (::mkdir(mPath.c_str(), 0777) == 0 || (errno == EEXIST && Directory())) {
    mLastErrorCode = 0;
    return true;
  }
  mLastErrorCode = errno;
  return false;
}

std::shared_ptr<TextInputStream> FolderItem::OpenAsTextFile() const {
  try {
    // Only IOException is turned into nil; other exceptions pass to the caller.
    return TextInputStream::Open(*this);
  } catch (const IOException&) {
    return nullptr;
  }
}

bool FolderItem::Launch() const {
  return Exists() && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(mPath)));
}

std::string FolderItem::GetSaveInfo(const FolderItem* relativeTo, int /*mode*/) const {
  std::string info = mPath;
  if (relativeTo) {
    // The base is relativeTo itself when it is a folder, else its folder. For example,
    // "/p/data/a.db" relative to "/p/proj.x" gives "/p/data/a.db", a NUL, then "data/a.db".
    fs::path base = relativeTo->Directory() ? fs::path(relativeTo->mPath) : fs::path(relativeTo->mPath).parent_path();
    info += '\0';
    info += fs::path(mPath).lexically_relative(base).string();
  }
  return info;
}

std::shared_ptr<FolderItem> FolderItem::GetRelative(std::string_view saveInfo) const {
  if (saveInfo.empty()) return nullptr;
  size_t nul = saveInfo.find('\0');
  auto absolute = Create(saveInfo.substr(0, nul));
  // Without a NUL part there is nothing relative to try, so the absolute item is answered even
  // when missing.
  if (absolute->Exists() || nul == std::string_view::npos) return absolute;
  fs::path base = Directory() ? fs::path(mPath) : fs::path(mPath).parent_path();
  auto relative = Create((base / fs::path(saveInfo.substr(nul + 1))).string());
  return relative->Exists() ? relative : absolute;
}

std::shared_ptr<FolderItem> GetFolderItem(std::string_view path, int /*pathMode*/) {
  // For save info, only the absolute part before the NUL is read.
  path = path.substr(0, path.find('\0'));
  if (path.empty()) return nullptr;
  return FolderItem::Create(path);
}
