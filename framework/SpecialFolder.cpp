/*
 * Finds the user's folders from environment variables, using each only when it holds an absolute
 * path, with fixed fallbacks otherwise.
 */
#include "framework/SpecialFolder.h"

#include "framework/FolderItem.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and a relative value such as "tmp" both give an empty string, which the
  // callers treat as absent.
  return value && value[0] == '/' ? std::string(value) : std::string();
}
}  // namespace

namespace SpecialFolder {

std::shared_ptr<FolderItem> UserHome() {
  std::string home = AbsoluteEnv("HOME");
  // Falls back to the account's password-database entry, then to the root folder when neither
  // gives a path.
  if (home.empty())
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  return FolderItem::Create(home.empty() ? "/" : home);
}

std::shared_ptr<FolderItem> ApplicationData() {
  std::string path = AbsoluteEnv("XDG_DATA_HOME");
  if (path.empty()) path = UserHome()->NativePath() + "/.local/share";
  // A fresh account may not have it yet; the program's folder is made inside it.
  std::error_code ec;
  // A failure to create the folder is not reported; the item is made for the path either way.
  std::filesystem::create_directories(path, ec);
  return FolderItem::Create(path);
}

std::shared_ptr<FolderItem> Temporary() {
  std::string path = AbsoluteEnv("TMPDIR");
  return FolderItem::Create(path.empty() ? "/tmp" : path);
}

}  // namespace SpecialFolder
