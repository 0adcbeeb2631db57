// The names and marks AtomicWrite gives the files it makes beside a target, shared by its
// sources: AtomicWrite.cpp writes; AtomicWriteCopies.cpp names the copies of old bytes that in-place
// writes keep, records whose they are, and finds those that stopped writes left;
// AtomicWriteLeftovers.cpp removes the temporary files of killed writes. Nothing else includes it.
#pragma once

#include "framework/AtomicWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace AtomicWriteFiles {

namespace fs = std::filesystem;

// Temporary names keep this much of the target's name; a longer name shares its temporary names'
// pattern with other targets.
constexpr size_t kNameKept = 200;
constexpr size_t kTempSuffixLength = 6;  // what mkstemp puts in place of XXXXXX
// The letters that fill a temporary name's XXXXXX.
inline constexpr char kTempLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Each temporary file carries this attribute, naming its target, from the moment it is locked until
// it has become the target. Where the file system keeps no such attributes, the file's letters are
// what shows it is ours (OwnSuffix): a file with neither is not ours, whatever its name.
constexpr const char* kOwnerAttribute = "user.orvane.write";

inline bool IsTempSuffix(std::string_view s) {
  if (s.size() != kTempSuffixLength) return false;
  for (char c : s)
    if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return false;
  return true;
}

// ".<name>.tmp-": what the temporary files of the target `name` are named, six letters after it.
inline std::string TempPrefix(const std::string& name) { return "." + name.substr(0, kNameKept) + ".tmp-"; }

// The six letters a temporary file of the target `name` takes where it can, made from its number
// on its disk and that name: a file whose letters are not its own number's was not named by us.
std::string OwnSuffix(ino_t number, const std::string& name);

// A file's attribute of ours; nullopt, with errno, for a file without it.
std::optional<std::string> AttributeOf(int fd, const char* attribute);
// The target name a file is marked with; nullopt, with errno, for a file without a mark.
std::optional<std::string> MarkOf(int fd);

// The file the path names once every symbolic link on the way is followed, also where the last
// link points to a file not made yet; raises IOException on a loop or a link that cannot be read.
std::string FollowLinks(std::string path);
// The folder a path's file lies in ("." for a bare name).
fs::path FolderOf(const std::string& path);
// The file a path names once its links are followed (FollowLinks): its path, folder and name;
// nullopt where the links cannot be followed.
struct Placed {
  std::string target;
  fs::path folder;
  std::string name;
};
std::optional<Placed> PlaceOf(const std::string& path);

// Calls found(dirFd, entry name, open descriptor, its stat) for each regular file in folder whose
// name matches, as the name's stat says it still is when opened; the descriptor is closed after.
template <typename Matches, typename Found>
void ForEachNamed(const fs::path& folder, Matches matches, Found found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (dirent* entry = ::readdir(dir)) {
    if (!matches(std::string_view(entry->d_name))) continue;
    struct stat named {};
    if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
      found(dirFd, entry->d_name, fd, opened);
    ::close(fd);
  }
  ::closedir(dir);
}

// The name a copy of the old bytes of the file `name`, numbered `number` on its disk, takes in
// folder once whole, its XXXXXX still to be filled in.
std::string KeptCopyPattern(const fs::path& folder, const std::string& name, ino_t number);
// The names the file st has in folder besides name; none for a file with no other name.
std::vector<std::string> OtherNames(const fs::path& folder, const std::string& name, const struct stat& st);
// Records on the copy open as fd the file it is made from: st, written by name, also named
// otherNames in its folder. False where the file system keeps no such record: the copy must then
// bear the other names itself, each in KeptCopyPattern's shape.
bool RecordKeptFor(int fd, const struct stat& st, const std::string& name, const std::vector<std::string>& otherNames);

// False in the program; a test build may have every file system taken as one whose locks may not
// reach other computers (framework/AtomicWriteHook.h).
bool LocksNotSharedForTests();

// Removes the temporary files that killed writes of the target `name` left in folder; answers
// those it knows to be such but left (AtomicWrite::RemoveLeftovers).
std::vector<AtomicWrite::Leftover> ClearLeftovers(const fs::path& folder, const std::string& name);

}  // namespace AtomicWriteFiles
