#include "framework/KeptAttributes.h"

#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// The kernel's own form of a file's access control list: copied whole, it needs no library.
constexpr const char* kAccessList = "system.posix_acl_access";

// Asks for the size, then reads; again (a few times) when the value grew in between. Answers false,
// with errno, when it cannot be read.
template <typename Read>
bool ReadSized(std::string& out, Read read) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    out.resize(size_t(size));
    size = read(out.data(), out.size());
    if (size >= 0) {
      out.resize(size_t(size));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// The names of the file's extended attributes; false when they cannot be read. A file system
// without extended attributes has none.
bool Names(const std::string& path, std::vector<std::string>& names) {
  std::string list;
  if (!ReadSized(list, [&](char* to, size_t size) { return ::listxattr(path.c_str(), to, size); }))
    return errno == ENOTSUP;
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find('\0', at);
    if (end == std::string::npos) end = list.size();
    names.emplace_back(list.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

}  // namespace

bool KeepAttributes(const std::string& from, const struct stat& fromStat, int to, const std::string& except) {
  std::vector<std::string> names;
  if (!Names(from, names)) return false;
  bool accessList = false;
  for (const std::string& name : names) {
    if (name == except) continue;
    std::string value;
    if (!ReadSized(value, [&](char* into, size_t size) { return ::getxattr(from.c_str(), name.c_str(), into, size); }) ||
        ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
      return false;
    accessList = accessList || name == kAccessList;
  }
  // A new file takes the folder's default list; the file it replaces may have had none.
  if (!accessList && ::fremovexattr(to, kAccessList) != 0 && errno != ENODATA && errno != ENOTSUP) return false;
  struct stat now {};
  if (::fstat(to, &now) != 0) return false;
  if ((now.st_uid != fromStat.st_uid || now.st_gid != fromStat.st_gid) &&
      ::fchown(to, fromStat.st_uid, fromStat.st_gid) != 0)
    return false;
  // Only after the owner: giving a file away clears its set-user and set-group bits.
  return ::fchmod(to, fromStat.st_mode & 07777) == 0;
}
