#include "framework/AtomicWrite.h"

#include "framework/AtomicWriteFiles.h"
#include "framework/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <map>
#include <sys/file.h>
#include <sys/xattr.h>

using namespace AtomicWriteFiles;

namespace {

// An in-place write's copy of the old bytes takes this name once it is whole, just before the first
// new byte goes over them; the clean-up never matches it. Left behind, it says the file may be torn.
// After the mark comes the file's number on its disk and "-" (".<name>.old-<number>-XXXXXX"): every
// file system keeps a name, where not every one keeps attributes. Copies made before lack the number
// (".<name>.old-XXXXXX").
constexpr const char* kKeptMark = ".old-";
// Besides the mark, a copy carries this attribute, naming the file it was made from: the file's
// identity, then each name the file had in the folder when the write began
// ("<device>:<number>/<name>/..."; no name holds a "/"). A number names a file only while it lives:
// once the file is removed, the file system may give it to the next new file. So a copy is a file's
// by its number only while one of the names it records still names that very file. Where the file
// system keeps no attributes of the user's, the copy bears each of those names itself (one file,
// several names in the folder); copies made before record the identity alone, or nothing, besides
// the name they were written by.
constexpr const char* kKeptForAttribute = "user.orvane.kept-for";

// What tells one file from every other, whatever its names: its device and its number there.
std::string FileIdentity(const struct stat& st) {
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// What the name of some file's kept old bytes says: the file's name as kept (cut at kNameKept), and
// the file's number on its disk where the copy's name carries it.
struct KeptName {
  std::string_view name;
  std::optional<ino_t> inode;
};

// ".<name>.old-<number>-" and six letters, or ".<name>.old-" and six letters; nullopt for any other.
std::optional<KeptName> ParseKeptName(std::string_view entryName) {
  const std::string_view mark(kKeptMark);
  if (entryName.size() <= 1 + mark.size() + kTempSuffixLength || !entryName.starts_with('.') ||
      !IsTempSuffix(entryName.substr(entryName.size() - kTempSuffixLength)))
    return std::nullopt;
  std::string_view rest = entryName.substr(1, entryName.size() - 1 - kTempSuffixLength);
  if (rest.ends_with(mark)) return KeptName{rest.substr(0, rest.size() - mark.size()), std::nullopt};
  if (!rest.ends_with('-')) return std::nullopt;
  rest.remove_suffix(1);
  size_t digits = 0;
  auto digitAt = [&](size_t back) { return std::isdigit(static_cast<unsigned char>(rest[rest.size() - 1 - back])); };
  while (digits < rest.size() && digits < 20 && digitAt(digits)) ++digits;
  const std::string_view number = rest.substr(rest.size() - digits);
  rest.remove_suffix(digits);
  if (digits == 0 || !rest.ends_with(mark) || rest.size() == mark.size()) return std::nullopt;
  ino_t inode = 0;
  if (std::from_chars(number.data(), number.data() + number.size(), inode).ec != std::errc()) return std::nullopt;
  return KeptName{rest.substr(0, rest.size() - mark.size()), inode};
}

bool IsKeptName(std::string_view entryName) { return ParseKeptName(entryName).has_value(); }

// A kept copy of old bytes found beside a file, under each of its names in the folder.
struct KeptCopy {
  std::vector<std::string> names;
  timespec made {};
  dev_t device = 0;
  std::optional<std::string> mark;
  bool marks = true;  // false where the file system keeps no marks, or this copy bears none
  std::optional<std::string> record;  // its kKeptForAttribute
  bool running = false;
};

// Whether name in folder names the very file st.
bool NamesFile(const fs::path& folder, const std::string& name, const struct stat& st) {
  struct stat named {};
  return !name.empty() && ::fstatat(AT_FDCWD, (folder / name).c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(named.st_mode) && named.st_dev == st.st_dev && named.st_ino == st.st_ino;
}

// Whether the copy was made from the file st (on the copy's own disk), by what it records: the
// file's number (in the copy's name, or in the attribute of a copy named before numbers were) and
// the names the file had in the folder then (in the attribute, the copy's own names, its mark).
// One of those names must still name the file: its number may have been given to a new file.
bool MadeFrom(const KeptCopy& copy, const fs::path& folder, const struct stat& st) {
  std::optional<ino_t> number;
  std::vector<std::string> names;
  for (const std::string& entryName : copy.names) {
    const std::optional<KeptName> kept = ParseKeptName(entryName);
    number = kept->inode ? kept->inode : number;
    names.emplace_back(kept->name);
  }
  if (copy.mark) names.push_back(*copy.mark);
  if (copy.record) {
    const std::string_view record = *copy.record;
    const std::string_view identity = record.substr(0, record.find('/'));
    if (const size_t colon = identity.find(':'); !number && colon != std::string_view::npos) {
      ino_t inode = 0;
      const std::string_view digits = identity.substr(colon + 1);
      if (std::from_chars(digits.data(), digits.data() + digits.size(), inode).ptr == digits.data() + digits.size())
        number = inode;
    }
    for (size_t at = identity.size(); at < record.size();) {
      const size_t end = std::min(record.find('/', at + 1), record.size());
      names.emplace_back(record.substr(at + 1, end - at - 1));
      at = end;
    }
  }
  return number == st.st_ino &&
         std::any_of(names.begin(), names.end(), [&](const std::string& n) { return NamesFile(folder, n, st); });
}

}  // namespace

namespace AtomicWriteFiles {

std::string KeptCopyPattern(const fs::path& folder, const std::string& name, ino_t number) {
  return (folder / ("." + name.substr(0, kNameKept) + kKeptMark + std::to_string(number) + "-XXXXXX")).string();
}

std::vector<std::string> OtherNames(const fs::path& folder, const std::string& name, const struct stat& st) {
  std::vector<std::string> names;
  if (st.st_nlink < 2) return names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    struct stat named {};
    if (entry->d_name != name && ::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(named.st_mode) && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
      names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

bool RecordKeptFor(int fd, const struct stat& st, const std::string& name, const std::vector<std::string>& otherNames) {
  std::string record = FileIdentity(st) + "/" + name;
  for (const std::string& other : otherNames) record += "/" + other;
  return ::fsetxattr(fd, kKeptForAttribute, record.data(), record.size(), 0) == 0;
}

}  // namespace AtomicWriteFiles

std::vector<std::string> AtomicWrite::InterruptedCopies(const std::string& path) {
  const std::optional<Placed> placed = PlaceOf(path);
  if (!placed) return {};
  const std::string& target = placed->target;
  const fs::path& folder = placed->folder;
  const std::string& name = placed->name;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  // One copy may lie under several names in the folder: each of them is read, the file once.
  std::map<std::pair<dev_t, ino_t>, KeptCopy> found;
  ForEachNamed(folder, IsKeptName, [&](int, const char* entryName, int fd, const struct stat& opened) {
    KeptCopy& copy = found[{opened.st_dev, opened.st_ino}];
    copy.names.emplace_back(entryName);
    if (copy.names.size() > 1) return;
    copy.made = opened.st_mtim;
    copy.device = opened.st_dev;
    copy.mark = MarkOf(fd);
    copy.marks = copy.mark || (errno != ENODATA && errno != ENOTSUP);
    copy.record = AttributeOf(fd, kKeptForAttribute);
    // A write still running holds its lock.
    copy.running = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  });
  std::vector<std::pair<timespec, std::string>> told;
  const std::string_view kept = std::string_view(name).substr(0, kNameKept);
  for (auto& [file, copy] : found) {
    std::sort(copy.names.begin(), copy.names.end());
    // Kept for this name: marked as its copy, or bearing no mark (a file system that keeps none)
    // where the name alone is this file's. Or made from this very file, under any of its names.
    const auto byName = std::find_if(copy.names.begin(), copy.names.end(), [&](const std::string& entryName) {
      return ParseKeptName(entryName)->name == kept;
    });
    const bool forName = byName != copy.names.end() &&
                         (copy.mark ? *copy.mark == name : !copy.marks && name.size() <= kNameKept);
    const bool forFile = exists && copy.device == st.st_dev && MadeFrom(copy, folder, st);
    if ((!forName && !forFile) || copy.running) continue;
    told.emplace_back(copy.made, (folder / (byName != copy.names.end() ? *byName : copy.names.front())).string());
  }
  std::sort(told.begin(), told.end(), [](const auto& a, const auto& b) {
    return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec < b.first.tv_sec : a.first.tv_nsec < b.first.tv_nsec;
  });
  std::vector<std::string> copies;
  for (auto& [when, copy] : told) copies.push_back(std::move(copy));
  return copies;
}
