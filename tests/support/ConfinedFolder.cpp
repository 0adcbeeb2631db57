#include "support/ConfinedFolder.h"

#include "support/TempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ConfinedFolder {

namespace {

constexpr int kCannotConfine = 77;

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return bool(out);
}

// A mount namespace of the child's own, as root or else through a user namespace of its own.
bool OwnMounts() {
  if (::geteuid() == 0) return ::unshare(CLONE_NEWNS) == 0;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return WriteFile("/proc/self/setgroups", "deny") &&
         WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
         WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

bool MakeReadOnly(const std::string& folder) {
  return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// The folder's files moved onto a small memory disk that is then filled to the last byte, less room.
bool MakeFull(const std::string& folder, size_t room) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = TempFolder::Read(entry.path().string());
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4m") != 0) return false;
  for (const auto& [name, bytes] : files)
    if (!WriteFile(folder + "/" + name, bytes)) return false;
  const int filler = ::open((folder + "/.filler").c_str(), O_WRONLY | O_CREAT, 0600);
  if (filler < 0) return false;
  static const char block[4096] = {};
  while (::write(filler, block, sizeof block) > 0) {
  }
  while (::write(filler, block, 1) > 0) {
  }
  const bool full = errno == ENOSPC;
  const off_t filled = ::lseek(filler, 0, SEEK_END);
  const bool roomMade = room == 0 || (filled >= off_t(room) && ::ftruncate(filler, filled - off_t(room)) == 0);
  ::close(filler);
  return full && roomMade;
}

}  // namespace

std::optional<std::string> Run(const std::string& folder, Kind kind, const std::function<std::string()>& body,
                               size_t room) {
  int report[2];
  if (::pipe(report) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(report[0]);
    const bool confined = OwnMounts() && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                          (kind == Kind::ReadOnly ? MakeReadOnly(folder) : MakeFull(folder, room));
    if (!confined) ::_exit(kCannotConfine);
    const std::string text = body();
    size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = ::write(report[1], text.data() + written, text.size() - written);
      if (n <= 0) break;
      written += size_t(n);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotConfine) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended abnormally: " + text;
  return text;
}

}  // namespace ConfinedFolder
