/*
 * Gives a forked child a mount namespace of its own and, inside it, confines one folder before the
 * test body runs. The folder can be remounted read-only, covered by a tmpfs filled to capacity, or
 * covered by a ramfs. The order is fixed: own mounts first, then / made private so the new mounts
 * stay inside the child, then the chosen kind. For the full and ramfs kinds, the folder's regular
 * files are read before the mount hides them and are written again onto the new file system.
 */
#include "support/ConfinedFolder.h"

#include "support/ChildRun.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace ConfinedFolder {

namespace {

// Failure shows through the stream's state, which covers both opening the file and writing to it.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return bool(out);
}

// A mount namespace of the child's own, as root or else through a user namespace of its own.
bool OwnMounts() {
  // Without root, a user namespace supplies the right to mount. setgroups must be denied before an
  // unprivileged process may write the gid map, and each map ties the current id to itself, one id
  // long.
  if (::geteuid() == 0) return ::unshare(CLONE_NEWNS) == 0;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return WriteFile("/proc/self/setgroups", "deny") &&
         WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
         WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

bool MakeReadOnly(const std::string& folder) {
  // Read-only cannot be given on the first bind, so the folder is bound onto itself and then
  // remounted with MS_RDONLY.
  return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// The folder's files copied onto a file system of that type mounted over it.
bool MountWithFiles(const std::string& folder, const char* type, const char* options) {
  // Only regular files directly in the folder are carried over; subfolders are left behind under
  // the mount.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = TempFolder::Read(entry.path().string());
  if (::mount(type, folder.c_str(), type, 0, options) != 0) return false;
  for (const auto& [name, bytes] : files)
    if (!WriteFile(folder + "/" + name, bytes)) return false;
  return true;
}

// The folder's files moved onto a small memory disk that is then filled to the last byte, less room.
bool MakeFull(const std::string& folder, size_t room) {
  if (!MountWithFiles(folder, "tmpfs", "size=4m")) return false;
  const int filler = ::open((folder + "/.filler").c_str(), O_WRONLY | O_CREAT, 0600);
  if (filler < 0) return false;
  static const char block[4096] = {};
  // Whole 4096-byte blocks fill the disk until one is refused; single bytes then take up any space
  // left, after which errno is expected to be ENOSPC.
  while (::write(filler, block, sizeof block) > 0) {
  }
  while (::write(filler, block, 1) > 0) {
  }
  const bool full = errno == ENOSPC;
  const off_t filled = ::lseek(filler, 0, SEEK_END);
  // Frees room bytes from the filler's end: with 3000000 bytes filled and room 1000, it is cut to
  // 2999000. A filler smaller than room fails the run.
  const bool roomMade = room == 0 || (filled >= off_t(room) && ::ftruncate(filler, filled - off_t(room)) == 0);
  ::close(filler);
  return full && roomMade;
}

}  // namespace

std::optional<std::string> Run(const std::string& folder, Kind kind, const std::function<std::string()>& body,
                               size_t room) {
  return ChildRun::Run(
      [&] {
        // Marking the whole tree private keeps the mounts below from propagating back into the
        // parent's namespace.
        return OwnMounts() && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               (kind == Kind::ReadOnly ? MakeReadOnly(folder)
                : kind == Kind::Full   ? MakeFull(folder, room)
                                       : MountWithFiles(folder, "ramfs", nullptr));
      },
      body);
}

}  // namespace ConfinedFolder
