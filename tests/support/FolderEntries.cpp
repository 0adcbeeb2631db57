/*
 * Lists a folder's entries by name with their content, and back-dates them, using std::filesystem
 * and utimensat.
 */
#include "support/FolderEntries.h"

#include "support/TempFolder.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace FolderEntries {

std::map<std::string, std::string> Of(const std::string& folder) {
  std::map<std::string, std::string> entries;
  // The listing is not recursive: a subfolder shows only as "/".
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (e.is_symlink())
      entries[name] = "->" + std::filesystem::read_symlink(e.path()).string();
    else if (e.is_directory())
      entries[name] = "/";
    else
      entries[name] = TempFolder::Read(e.path().string());
  }
  return entries;
}

void Age(const std::string& folder) {
  // Access and modification times are both set to now minus 7200 seconds; AT_SYMLINK_NOFOLLOW
  // dates a link itself, not its target.
  const timespec times[2] = {{::time(nullptr) - 2 * 60 * 60, 0}, {::time(nullptr) - 2 * 60 * 60, 0}};
  for (const auto& e : std::filesystem::directory_iterator(folder))
    ::utimensat(AT_FDCWD, e.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace FolderEntries
