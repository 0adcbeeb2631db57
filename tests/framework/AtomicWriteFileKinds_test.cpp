// A saved file stays the file the user had, whatever kind it is: its owner, group, mode, extended
// attributes and access list, its other names, the link it was saved through; a file the user may
// not write is refused. Read back with stat, the attributes and the bytes at every name; the cases
// that need another user run in a child that has become that user.
#include "framework/AtomicWrite.h"
#include "framework/Exceptions.h"
#include "support/AsUser.h"
#include "support/CasesNotRun.h"
#include "support/ConfinedFolder.h"
#include "support/FileFaults.h"
#include "support/KillAtStep.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using AsUser::kNobody;
using AsUser::kNoGroup;

const std::string kOld = "-- the old text\nSELECT 1;\n";
const std::string kNew = "-- the new text, longer than the old one\nSELECT 2;\n";

// The kernel's form of an access list: a version, then (tag, permissions, id) entries in tag order.
std::string AccessList(std::initializer_list<std::tuple<uint16_t, uint16_t, uint32_t>> entries) {
  std::string out;
  auto put = [&out](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i));
  };
  put(2, 4);
  for (const auto& [tag, permissions, id] : entries) {
    put(tag, 2);
    put(permissions, 2);
    put(id, 4);
  }
  return out;
}
constexpr uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr uint32_t kNoId = 0xFFFFFFFF;
const std::string kList = AccessList(
    {{kUserObj, 6, kNoId}, {kUser, 6, kNobody}, {kGroupObj, 4, kNoId}, {kMask, 6, kNoId}, {kOther, 0, kNoId}});

// What a file carries besides its bytes, as text: owner, group, mode, link count, and every
// extended attribute the caller can see, with its value.
std::string Carried(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::string("missing: ") + std::strerror(errno);
  std::ostringstream out;
  out << "owner " << st.st_uid << ", group " << st.st_gid << ", mode " << std::oct << (st.st_mode & 07777) << std::dec
      << ", names " << st.st_nlink;
  char names[4096];
  const ssize_t size = ::listxattr(path.c_str(), names, sizeof names);
  if (size < 0 && errno != ENOTSUP) return "attributes unreadable: " + std::string(std::strerror(errno));
  std::map<std::string, std::string> attributes;
  for (ssize_t at = 0; at < size; at += ssize_t(std::strlen(names + at)) + 1) {
    const std::string name = names + at;
    char value[4096];
    const ssize_t length = ::getxattr(path.c_str(), name.c_str(), value, sizeof value);
    attributes[name] = length < 0 ? "<unreadable>" : std::string(value, size_t(length));
  }
  for (const auto& [name, value] : attributes) {
    out << ", " << name << "=";
    for (unsigned char c : value) out << (std::isprint(c) ? std::string(1, char(c)) : "\\x" + std::to_string(c));
  }
  return out.str();
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Makes new.sql in folder and has the file system give it number, as ext4 gives a freed number to
// the next new file; where this one gives each number once only (tmpfs, ramfs), the copies left
// there are made to record new.sql's number instead, in their names and attribute, which is all a
// reuse shows of them. Answers how, or what failed.
std::string NewFileGiven(const std::string& folder, ino_t number) {
  const std::string made = folder + "/new.sql";
  std::vector<std::string> probes;
  for (int i = 0; i < 64 && (probes.empty() || Inode(probes.back()) != number); ++i) {
    probes.push_back(folder + "/probe" + std::to_string(i));
    TempFolder::Write(probes.back(), "SELECT 'new';\n");
  }
  const bool given = Inode(probes.back()) == number;
  if (given) {
    fs::rename(probes.back(), made);
    probes.pop_back();
  }
  for (const std::string& probe : probes) fs::remove(probe);
  if (given) return "given";
  TempFolder::Write(made, "SELECT 'new';\n");
  const std::string was = ".old-" + std::to_string(number) + "-", now = ".old-" + std::to_string(Inode(made)) + "-";
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    const size_t at = name.find(was);
    if (at == std::string::npos) continue;
    char record[4096];
    const ssize_t size = ::getxattr(entry.path().c_str(), "user.orvane.kept-for", record, sizeof record);
    if (size > 0) {
      std::string value(record, size_t(size));
      const size_t colon = value.find(':'), slash = value.find('/');
      value.replace(colon + 1, slash - colon - 1, std::to_string(Inode(made)));
      if (::setxattr(entry.path().c_str(), "user.orvane.kept-for", value.data(), value.size(), 0) != 0)
        return "the record not rewritten";
    }
    fs::rename(entry.path(), folder + "/" + name.replace(at, was.size(), now));
  }
  return "recorded";
}

// Saves newBytes through path in a child that is killed once its first new bytes are in the file in
// place. Answers "killed", "unarmed" where this build cannot stop a write at a step, or what happened.
std::string SaveKilledHalfWay(const std::string& path, const std::string& newBytes) {
  const pid_t saver = ::fork();
  if (saver < 0) return "no child";
  if (saver == 0) {
    if (!KillAtStep::Arm(AtomicWrite::Step::Overwrite)) ::_exit(2);
    AtomicWrite::TryWriteAll(path, newBytes);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(saver, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return "unarmed";
  return WIFSIGNALED(status) ? "killed" : "the save was not killed";
}

// What each name in folder is told of interrupted saves: "told" of the one copy, holding oldBytes,
// "not told", or "told wrongly"; as "a.sql told, b.sql not told".
std::string ToldUnder(const std::string& folder, const std::vector<std::string>& names, const std::string& oldBytes) {
  std::string out;
  for (const std::string& name : names) {
    const std::vector<std::string> copies = AtomicWrite::InterruptedCopies(folder + "/" + name);
    const bool told = copies.size() == 1 && TempFolder::Read(copies[0]) == oldBytes;
    out += (out.empty() ? "" : ", ") + name + (told ? " told" : copies.empty() ? " not told" : " told wrongly");
  }
  return out;
}

// Whether a case answered a result to check; one that could not confine its folder (nullopt) or
// stop its save ("unarmed") is named as not run.
bool CaseRan(CasesNotRun& notRun, const char* name, const std::optional<std::string>& result) {
  if (!result)
    notRun.Add(name, "no mounts can be made here");
  else if (*result == "unarmed")
    notRun.Add(name, "this build cannot stop a write at a step");
  return result && *result != "unarmed";
}

bool Chown(const std::string& path, uid_t uid, gid_t gid) { return ::chown(path.c_str(), uid, gid) == 0; }

// What a save through path did, as text: "refused" or "written", then whether the file is the same
// one (in place) or a new one, or what went wrong with the bytes.
std::string Save(const std::string& path, const std::string& file) {
  const ino_t before = Inode(file);
  try {
    AtomicWrite::WriteAll(path, kNew);
  } catch (const IOException&) {
    return TempFolder::Read(file) == kOld && Inode(file) == before ? "refused" : "refused, but the file changed";
  }
  if (TempFolder::Read(file) != kNew) return "written, but the file holds other bytes";
  return Inode(file) == before ? "written in place" : "replaced";
}

struct Case {
  const char* name;
  // Makes the file (kOld) and what belongs to it in folder; answers why the case cannot run here,
  // or "".
  std::function<std::string(const std::string& folder)> make;
  std::string expected;  // what Save answers
  bool asNobody = false;  // saved by a user who is not root
  std::vector<std::string> alsoNamed = {};  // other names that must show the new bytes
};

// Each kind of file, saved by root or by a user, keeps everything but its bytes: the rename stays
// the way for a file the user owns alone, a file with other names or an owner the user cannot give
// a new file is written in place, and a file the user may not write is refused.
TEST(AtomicWriteFileKinds, EveryKindOfFileKeepsAllButItsBytes) {
  const std::string file = "kept.sql";
  auto plain = [&](mode_t mode) {
    return [=](const std::string& folder) {
      TempFolder::Write(folder + "/" + file, kOld);
      ::chmod((folder + "/" + file).c_str(), mode);
      return std::string();
    };
  };
  auto owned = [&](mode_t mode, uid_t uid, gid_t gid) {
    return [=](const std::string& folder) {
      TempFolder::Write(folder + "/" + file, kOld);
      if (!Chown(folder + "/" + file, uid, gid)) return std::string("files cannot be given away here (not root)");
      ::chmod((folder + "/" + file).c_str(), mode);
      return std::string();
    };
  };
  auto withAttribute = [&](const char* name, std::string value) {
    return [=](const std::string& folder) {
      const std::string path = folder + "/" + file;
      TempFolder::Write(path, kOld);
      if (::setxattr(path.c_str(), name, value.data(), value.size(), 0) != 0)
        return std::string("the file system takes no ") + name + ": " + std::strerror(errno);
      return std::string();
    };
  };
  const Case cases[] = {
      {"a file of one's own, mode 0600", plain(0600), "replaced"},
      {"another user's file, mode 0640, saved by root", owned(0640, kNobody, kNoGroup), "replaced"},
      {"another group's set-group-id file", owned(02664, kNobody, kNoGroup), "replaced"},
      {"a user's extended attributes", withAttribute("user.origin", "typed by hand\n"), "replaced"},
      {"an empty extended attribute", withAttribute("user.empty", ""), "replaced"},
      {"an access list", withAttribute("system.posix_acl_access", kList), "replaced"},
      {"an attribute only root may set", withAttribute("trusted.origin", "root's"), "replaced"},
      {"a security label", withAttribute("security.label", "kept"), "replaced"},
      {"a second hard link",
       [&](const std::string& folder) {
         TempFolder::Write(folder + "/" + file, kOld);
         fs::create_hard_link(folder + "/" + file, folder + "/other name.sql");
         return std::string();
       },
       "written in place", false, {"other name.sql"}},
      {"a file without an access list in a folder with a default one",
       [&](const std::string& folder) {
         TempFolder::Write(folder + "/" + file, kOld);
         const std::string list = AccessList({{kUserObj, 7, kNoId}, {kUser, 7, kNobody}, {kGroupObj, 5, kNoId},
                                              {kMask, 7, kNoId}, {kOther, 5, kNoId}});
         if (::setxattr(folder.c_str(), "system.posix_acl_default", list.data(), list.size(), 0) != 0)
           return std::string("the file system takes no default access list: ") + std::strerror(errno);
         return std::string();
       },
       "replaced"},
      // Saved by a user who is not root, in a folder of that user's.
      {"one's own read-only file, mode 0444", owned(0444, kNobody, kNoGroup), "refused", true},
      {"a group-writable file another user owns", owned(0664, 0, kNoGroup), "written in place", true},
      {"one's own file of a group one is not in", owned(0644, kNobody, 0), "written in place", true},
      {"a file of one's own, mode 0640", owned(0640, kNobody, kNoGroup), "replaced", true},
      {"one's own file with a security label the user may not set",
       [&](const std::string& folder) {
         const std::string why = withAttribute("security.label", "root's")(folder);
         if (why.empty() && !Chown(folder + "/" + file, kNobody, kNoGroup))
           return std::string("files cannot be given away here (not root)");
         return why;
       },
       "written in place", true},
  };
  CasesNotRun notRun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    ::chmod(tmp.Path().c_str(), 0755);  // open to every user on the way
    const std::string folder = tmp / "folder", path = folder + "/" + file;
    fs::create_directory(folder);
    if (c.asNobody && !Chown(folder, kNobody, kNoGroup)) {
      notRun.Add(c.name, "needs root to become another user");
      continue;
    }
    if (std::string why = c.make(folder); !why.empty()) {
      notRun.Add(c.name, why);
      continue;
    }
    const std::string carried = Carried(path);
    std::string saved;
    if (c.asNobody) {
      auto answer = AsUser::Run(kNobody, kNoGroup, [&] { return Save(path, path); });
      if (!answer) {
        notRun.Add(c.name, "needs root to become another user");
        continue;
      }
      saved = *answer;
    } else {
      saved = Save(path, path);
    }
    EXPECT_EQ(saved, c.expected);
    EXPECT_EQ(Carried(path), carried);
    for (const std::string& name : c.alsoNamed) EXPECT_EQ(TempFolder::Read(folder + "/" + name), kNew) << name;
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) entries += entry.path().filename() != ".filler";
    EXPECT_EQ(entries, 1 + c.alsoNamed.size()) << "no temporary file or copy left";
  }
  notRun.Report(std::size(cases));
}

// Another user's file saved by root stays readable by that user, with the new bytes.
TEST(AtomicWriteFileKinds, AnotherUsersFileSavedByRootStaysReadableByItsOwner) {
  TempFolder tmp;
  const std::string path = tmp / "theirs.sql";
  TempFolder::Write(path, kOld);
  if (!Chown(path, kNobody, kNoGroup))
    return CasesNotRun::Only("another user's file saved by root", "files cannot be given away here (not root)");
  ::chmod(path.c_str(), 0640);
  ::chmod(tmp.Path().c_str(), 0755);
  AtomicWrite::WriteAll(path, kNew);
  auto read = AsUser::Run(kNobody, kNoGroup, [&] {
    std::ifstream in(path, std::ios::binary);
    return in ? TempFolder::Read(path) : std::string("unreadable: ") + std::strerror(errno);
  });
  if (!read) return CasesNotRun::Only("another user's file saved by root", "needs root to become another user");
  EXPECT_EQ(*read, kNew);
}

// What a link names is written, and the link stays: also a link to a file not made yet, which is
// made where the link points. A link that leads nowhere a file can be made is refused, and nothing
// changes.
TEST(AtomicWriteFileKinds, ALinkIsKeptAndTheFileItNamesWritten) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // (link, what it points to)
    const char* existing;   // a file made first, or nullptr
    const char* written;    // where the bytes must arrive, or nullptr for a refusal
  } cases[] = {
      {"to an existing file", {{"link.sql", "real.sql"}}, "real.sql", "real.sql"},
      {"to a file not made yet", {{"link.sql", "real.sql"}}, nullptr, "real.sql"},
      {"by its full path to a file not made yet", {{"link.sql", "/FOLDER/real.sql"}}, nullptr, "real.sql"},
      {"into another folder, not made yet", {{"link.sql", "sub/../sub/real.sql"}}, nullptr, "sub/real.sql"},
      {"to a link to a file not made yet", {{"link.sql", "second.sql"}, {"second.sql", "sub/real.sql"}}, nullptr,
       "sub/real.sql"},
      {"to a file in a folder that does not exist", {{"link.sql", "missing/real.sql"}}, nullptr, nullptr},
      {"in a loop", {{"link.sql", "second.sql"}, {"second.sql", "link.sql"}}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::create_directory(tmp / "sub");
    if (c.existing) {
      TempFolder::Write(tmp / c.existing, kOld);
      ::chmod((tmp / c.existing).c_str(), 0600);
    }
    for (auto [link, to] : c.links) {
      if (to.starts_with("/FOLDER")) to = tmp.Path() + to.substr(7);
      fs::create_symlink(to, tmp / link);
    }
    const mode_t mask = ::umask(022);
    bool refused = false;
    try {
      AtomicWrite::WriteAll(tmp / "link.sql", kNew);
    } catch (const IOException&) {
      refused = true;
    }
    ::umask(mask);
    for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(tmp / link)) << link;
    size_t entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(tmp.Path()))
      entries += fs::is_regular_file(entry.symlink_status());
    if (!c.written) {
      EXPECT_TRUE(refused);
      EXPECT_EQ(entries, 0u) << "nothing made";
      continue;
    }
    EXPECT_FALSE(refused);
    EXPECT_EQ(TempFolder::Read(tmp / c.written), kNew);
    struct stat st {};
    EXPECT_EQ(::lstat((tmp / c.written).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, c.existing ? 0600u : 0644u) << "a new file's mode follows the umask";
    EXPECT_EQ(entries, 1u) << "the one file, no temporary file left";
  }
}

// A file written in place keeps its old bytes whole until the new ones are synced: a full disk at
// any step, or a failure half way through the writing, leaves the old bytes at every name, told;
// a write killed half way leaves the old bytes whole in a marked file beside it, which names them
// for the torn file and which no later save clears, however old.
TEST(AtomicWriteFileKinds, AFileWrittenInPlaceKeepsItsOldBytesSafe) {
  const std::string oldBytes(256 << 10, 'o'), newBytes(1 << 20, 'n');
  struct Case {
    const char* name;
    size_t room;  // left on a disk that is otherwise full
    bool secondName = true;
  } cases[] = {
      {"a file of one name, no room for the new bytes", 0, false},
      {"no room for the new bytes", 0},
      {"room for the new bytes, not for a copy of the old", newBytes.size() + (64 << 10)},
      {"room for the new bytes and the old copy, not for the file to grow",
       newBytes.size() + oldBytes.size() + (128 << 10)},
  };
  CasesNotRun notRun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    TempFolder::Write(tmp / "a.sql", oldBytes);
    const std::string second = c.secondName ? "b.sql" : "a copy.sql";
    if (!c.secondName) TempFolder::Write(tmp / second, oldBytes);
    auto result = ConfinedFolder::Run(
        tmp.Path(), ConfinedFolder::Kind::Full,
        [&] {
          std::string out;
          if (c.secondName && ::link((tmp / "a.sql").c_str(), (tmp / second).c_str()) != 0)
            return std::string("no second name");
          out += AtomicWrite::TryWriteAll(tmp / "a.sql", newBytes) ? "written" : "told";
          for (const std::string& name : {std::string("a.sql"), second})
            out += ", " + name + (TempFolder::Read(tmp / name) == oldBytes ? " old" : " changed");
          size_t entries = 0;
          for (const auto& entry : fs::directory_iterator(tmp.Path())) entries += entry.path().filename() != ".filler";
          out += ", " + std::to_string(entries) + " names";
          return out;
        },
        c.room);
    if (!result) {
      notRun.Add(c.name, "no mounts can be made here");
      continue;
    }
    EXPECT_EQ(*result, "told, a.sql old, " + second + " old, 2 names");
  }

  {
    SCOPED_TRACE("failed half way");
    TempFolder tmp;
    TempFolder::Write(tmp / "a.sql", oldBytes);
    fs::create_hard_link(tmp / "a.sql", tmp / "b.sql");
    FileFaults faults;
    if (!FileFaults::Hooked()) {
      notRun.Add("failed half way", "this build cannot fail a write");
    } else {
      faults.Fail(FileFaults::Step::Overwrite, 2, EIO);
      EXPECT_FALSE(AtomicWrite::TryWriteAll(tmp / "a.sql", newBytes));
      EXPECT_EQ(faults.Count(FileFaults::Step::Overwrite), 2) << "the failure came half way";
      EXPECT_EQ(TempFolder::Read(tmp / "b.sql"), oldBytes);
      EXPECT_EQ(tmp.EntryCount(), 2u);
    }
  }
  {
    SCOPED_TRACE("killed half way");
    TempFolder tmp;
    TempFolder::Write(tmp / "a.sql", oldBytes);
    fs::create_hard_link(tmp / "a.sql", tmp / "b.sql");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!KillAtStep::Arm(AtomicWrite::Step::Overwrite)) ::_exit(2);
      AtomicWrite::TryWriteAll(tmp / "a.sql", newBytes);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
      notRun.Add("killed half way", "this build cannot stop a write at a step");
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_NE(TempFolder::Read(tmp / "b.sql"), oldBytes) << "killed after the first part was written";
      std::vector<std::string> marked;
      for (const auto& entry : fs::directory_iterator(tmp.Path())) {
        char mark[256];
        const ssize_t size = ::getxattr(entry.path().c_str(), "user.orvane.write", mark, sizeof mark);
        if (size >= 0 && std::string_view(mark, size_t(size)) == "a.sql")
          marked.push_back(TempFolder::Read(entry.path().string()));
      }
      EXPECT_EQ(std::count(marked.begin(), marked.end(), oldBytes), 1) << "the old bytes, whole, in a marked file";
      EXPECT_EQ(std::count(marked.begin(), marked.end(), newBytes), 1) << "the new bytes, whole, in a marked file";
      const std::vector<std::string> copies = AtomicWrite::InterruptedCopies(tmp / "a.sql");
      ASSERT_EQ(copies.size(), 1u) << "the file may be torn, and its old bytes are named";
      EXPECT_TRUE(fs::path(copies[0]).filename().string().starts_with(".a.sql.old-")) << copies[0];
      EXPECT_EQ(TempFolder::Read(copies[0]), oldBytes);

      // Hours later, the next save clears the new bytes' leftover, never the only whole copy of the
      // old ones; it stays named until the user removes it.
      const timespec old[2] = {{::time(nullptr) - 2 * 60 * 60, 0}, {::time(nullptr) - 2 * 60 * 60, 0}};
      for (const auto& entry : fs::directory_iterator(tmp.Path())) ::utimensat(AT_FDCWD, entry.path().c_str(), old, 0);
      AtomicWrite::WriteAll(tmp / "a.sql", "later");
      EXPECT_EQ(TempFolder::Read(tmp / "b.sql"), "later");
      EXPECT_EQ(tmp.EntryCount(), 3u) << "a.sql, b.sql and the old bytes' copy";
      EXPECT_EQ(TempFolder::Read(copies[0]), oldBytes);
      EXPECT_EQ(AtomicWrite::InterruptedCopies(tmp / "a.sql"), copies);
      fs::remove(copies[0]);
      EXPECT_TRUE(AtomicWrite::InterruptedCopies(tmp / "a.sql").empty());
    }
  }
  notRun.Report(std::size(cases) + 2);
}

// On a file system that keeps no extended attributes of the user's (a memory disk here; NFS version
// 3 is another), a save killed half way through writing a file with a second name in place is told
// under every name the file has in its folder, also once the name it was saved under is renamed or
// removed; another file in the folder is not told of it. The copy's own name says whose it is.
TEST(AtomicWriteFileKinds, AKilledInPlaceSaveIsToldUnderEachNameWithoutAttributes) {
  const std::string oldBytes(256 << 10, 'o'), newBytes(1 << 20, 'n');
  struct Case {
    const char* name;
    const char* savedAs;
    const char* renamedTo;  // the name saved under, afterwards: renamed to this, "" removed, nullptr kept
    const char* expected;
  } cases[] = {
      {"saved under its first name", "a.sql", nullptr, "a.sql told, b.sql told, other.sql not told"},
      {"saved under its second name", "b.sql", nullptr, "a.sql told, b.sql told, other.sql not told"},
      {"the name saved under renamed since", "b.sql", "c.sql", "a.sql told, c.sql told, other.sql not told"},
      {"the name saved under removed since", "b.sql", "", "a.sql told, other.sql not told"},
  };
  CasesNotRun notRun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    TempFolder::Write(tmp / "a.sql", oldBytes);
    TempFolder::Write(tmp / "other.sql", oldBytes);
    auto result = ConfinedFolder::Run(tmp.Path(), ConfinedFolder::Kind::NoUserAttributes, [&] {
      if (::setxattr((tmp / "a.sql").c_str(), "user.orvane.test", "1", 1, 0) == 0 || errno != ENOTSUP)
        return std::string("the file system keeps attributes");
      if (::link((tmp / "a.sql").c_str(), (tmp / "b.sql").c_str()) != 0) return std::string("no second name");
      if (std::string killed = SaveKilledHalfWay(tmp / c.savedAs, newBytes); killed != "killed") return killed;
      const std::string torn = TempFolder::Read(tmp / "a.sql");
      if (torn == oldBytes || torn == newBytes) return std::string("the file is not torn");
      std::vector<std::string> names = {"a.sql", "b.sql", "other.sql"};
      if (c.renamedTo) {
        const std::string to = *c.renamedTo ? c.renamedTo : "";
        if (to.empty() ? ::unlink((tmp / c.savedAs).c_str()) != 0
                       : ::rename((tmp / c.savedAs).c_str(), (tmp / to).c_str()) != 0)
          return std::string("not renamed");
        std::erase(names, std::string(c.savedAs));
        if (!to.empty()) names.insert(names.end() - 1, to);
      }
      return ToldUnder(tmp.Path(), names, oldBytes);
    });
    if (!CaseRan(notRun, c.name, result)) continue;
    EXPECT_EQ(*result, c.expected);
  }
  notRun.Report(std::size(cases));
}

// A killed in-place save's copy is told only to the file it was made from. Under each of its names
// and once one is renamed, the torn file is told of it; once it is removed under every name, its
// number on the disk goes to a new file, which is told nothing: the copy records the names the file
// had, and none of them names the new file. In the test's own folder (a file system that keeps the
// copy's attributes, where it can) and on a memory disk that keeps none.
TEST(AtomicWriteFileKinds, AKilledInPlaceSavesCopyIsNotToldToANewFileGivenTheFilesNumber) {
  const std::string oldBytes(256 << 10, 'o'), newBytes(1 << 20, 'n');
  struct Case {
    const char* name;
    bool memoryDisk;
    const char* savedAs;
  } cases[] = {
      {"saved under its first name", false, "a.sql"},
      {"saved under its second name", false, "b.sql"},
      {"saved under its first name, on a memory disk", true, "a.sql"},
      {"saved under its second name, on a memory disk", true, "b.sql"},
  };
  CasesNotRun notRun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    TempFolder::Write(tmp / "a.sql", oldBytes);
    auto body = [&] {
      if (::link((tmp / "a.sql").c_str(), (tmp / "b.sql").c_str()) != 0) return std::string("no second name");
      // A save that finishes takes its copy away, under every name it bore.
      AtomicWrite::WriteAll(tmp / c.savedAs, oldBytes);
      if (tmp.EntryCount() != 2) return "a finished save left " + std::to_string(tmp.EntryCount()) + " names";
      if (std::string killed = SaveKilledHalfWay(tmp / c.savedAs, newBytes); killed != "killed") return killed;
      const std::string torn = TempFolder::Read(tmp / "a.sql");
      if (torn == oldBytes || torn == newBytes) return std::string("the file is not torn");
      std::string out = ToldUnder(tmp.Path(), {"a.sql", "b.sql"}, oldBytes);
      fs::rename(tmp / "b.sql", tmp / "c.sql");
      out += "; " + ToldUnder(tmp.Path(), {"a.sql", "c.sql"}, oldBytes);
      const ino_t number = Inode(tmp / "a.sql");
      fs::remove(tmp / "a.sql");
      fs::remove(tmp / "c.sql");
      const std::string how = NewFileGiven(tmp.Path(), number);
      if (how != "given" && how != "recorded") return how;
      out += "; " + ToldUnder(tmp.Path(), {"new.sql"}, oldBytes);
      size_t kept = 0;
      for (const auto& entry : fs::directory_iterator(tmp.Path()))
        kept += entry.path().filename().string().find(".old-") != std::string::npos &&
                TempFolder::Read(entry.path().string()) == oldBytes;
      return out + (kept > 0 ? ", the old bytes kept" : ", the old bytes gone");
    };
    std::optional<std::string> result =
        c.memoryDisk ? ConfinedFolder::Run(tmp.Path(), ConfinedFolder::Kind::NoUserAttributes, body) : body();
    if (!CaseRan(notRun, c.name, result)) continue;
    EXPECT_EQ(*result, "a.sql told, b.sql told; a.sql told, c.sql told; new.sql not told, the old bytes kept");
  }
  notRun.Report(std::size(cases));
}

}  // namespace
