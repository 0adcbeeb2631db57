#include "support/KillAtCall.h"
#include "support/KillAtStep.h"
#include "support/NamedTempFiles.h"
#include "support/CasesNotRun.h"
#include "support/FileFaults.h"
#include "support/FolderEntries.h"
#include "support/TempFolder.h"
#include "framework/AtomicWrite.h"
#include "framework/BinaryStream.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/TextInputStream.h"
#include "framework/TextOutputStream.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(TextStreams, WriteLinesThenReadThemBackWithAnyLineEnd) {
  TempFolder tmp;
  auto file = GetFolderItem(tmp / "log.txt");
  auto out = TextOutputStream::Create(*file);
  out->Write("2024-01-02 03:04:05\t");
  out->WriteLine("SELECT 1");
  out->WriteLine("é");
  out->Close();
  out->Close();  // a second Close does nothing
  EXPECT_EQ(TempFolder::Read(file->NativePath()), "2024-01-02 03:04:05\tSELECT 1\né\n");

  TempFolder::Write(file->NativePath(), "a\r\nb\rc\n\nd");
  auto in = TextInputStream::Open(*file);
  std::vector<std::string> lines;
  while (!in->EOF()) lines.push_back(in->ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(in->ReadLine(), "");

  auto chars = TextInputStream::Open(*file);
  EXPECT_EQ(chars->Read(2), "a\r");
  EXPECT_EQ(chars->ReadAll(), "\nb\rc\n\nd");
  EXPECT_TRUE(chars->EOF());
}

TEST(TextStreams, AppendKeepsThePresentText) {
  TempFolder tmp;
  auto file = GetFolderItem(tmp / "a.txt");
  auto first = TextOutputStream::Append(*file);  // a missing file starts empty
  first->WriteLine("one");
  first->Close();
  auto second = TextOutputStream::Append(*file);
  second->Delimiter = "\r\n";
  second->WriteLine("two");
  second->Close();
  EXPECT_EQ(TempFolder::Read(file->NativePath()), "one\ntwo\r\n");
}

// Every text written, line ends included, is written in the stream's encoding; UTF-16 with its mark
// writes the mark once, at the start.
TEST(TextStreams, TextAndLineEndsAreWrittenInTheStreamsEncoding) {
  struct Case {
    TextEncoding encoding;
    std::string bytes;
  } cases[] = {
      {Encodings::UTF8, "\xC3\xA9\n\r\n"},
      {Encodings::ISOLatin1, "\xE9\n\r\n"},
      {Encodings::UTF16LE, std::string("\xE9\0\n\0\r\0\n\0", 8)},
      {Encodings::UTF16BE, std::string("\0\xE9\0\n\0\r\0\n", 8)},
      {Encodings::UTF16, std::string("\xFF\xFE\xE9\0\n\0\r\0\n\0", 10)},
  };
  TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding.InternetName());
    auto file = GetFolderItem(tmp / "out.txt");
    auto out = TextOutputStream::Create(*file);
    out->Encoding = c.encoding;
    out->WriteLine("é");
    out->Delimiter = "\r\n";
    out->WriteLine("");
    out->Close();
    EXPECT_EQ(TempFolder::Read(file->NativePath()), c.bytes);
  }
}

TEST(TextStreams, OpeningWhatCannotBeOpenedRaisesIOException) {
  TempFolder tmp;
  EXPECT_THROW(TextInputStream::Open(*GetFolderItem(tmp / "missing.txt")), IOException);
  EXPECT_THROW(TextInputStream::Open(*GetFolderItem(tmp.Path())), IOException);
  EXPECT_THROW(TextOutputStream::Create(*GetFolderItem(tmp / "no/such/folder.txt")), IOException);
  EXPECT_THROW(TextOutputStream::Create(*GetFolderItem(tmp.Path())), IOException);
  auto out = TextOutputStream::Create(*GetFolderItem(tmp / "x.txt"));
  out->Close();
  EXPECT_THROW(out->Write("late"), IOException);
}

TEST(AtomicWrite, NothingReachesTheFileBeforeClose) {
  TempFolder tmp;
  auto file = GetFolderItem(tmp / "prefs.plist");
  TempFolder::Write(file->NativePath(), "old");
  {
    auto out = TextOutputStream::Create(*file);
    out->Write("new text");
    EXPECT_EQ(TempFolder::Read(file->NativePath()), "old");
    // dropped without Close, as when an exception passes: the old file stays
  }
  EXPECT_EQ(TempFolder::Read(file->NativePath()), "old");
  EXPECT_EQ(tmp.EntryCount(), 1u);
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldFileAndReportsIt) {
  TempFolder tmp;
  auto file = GetFolderItem(tmp / "export.txt");
  TempFolder::Write(file->NativePath(), "old contents");

  // A real write failure: the file-size limit makes the kernel refuse the bytes (EFBIG).
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);

  bool raised = false;
  try {
    auto out = TextOutputStream::Create(*file);
    for (int i = 0; i < 1000; ++i) out->WriteLine("a line long enough to pass the limit soon");
    out->Close();
  } catch (const IOException& e) {
    raised = true;
    EXPECT_NE(e.Message.find("export.txt"), std::string::npos) << e.Message;
  }
  bool plainFailed = !AtomicWrite::TryWriteAll(file->NativePath(), std::string(10000, 'x'));

  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(raised);
  EXPECT_TRUE(plainFailed);
  EXPECT_EQ(TempFolder::Read(file->NativePath()), "old contents");
  EXPECT_EQ(tmp.EntryCount(), 1u);  // no temporary file left behind
}

TEST(AtomicWrite, ReplacesTheFileKeepingItsModeAndSymlink) {
  TempFolder tmp;
  std::string real = tmp / "real.sql";
  TempFolder::Write(real, "old");
  ::chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, tmp / "link.sql");

  AtomicWrite::WriteAll(tmp / "link.sql", "new");
  EXPECT_EQ(TempFolder::Read(real), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(tmp / "link.sql"));
  struct stat st {};
  ::stat(real.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_THROW(AtomicWrite::WriteAll(tmp / "missing/x", "y"), IOException);
}

// Leaves behind what a write of target killed half-way leaves: its temporary file, as it was.
void KillAWriteHalfWay(const std::string& target) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicWrite w(target, false);
    std::fputs("half of the new", w.File());
    std::fflush(w.File());
    ::kill(::getpid(), SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

// On a local disk a lock that no process holds is proof that no write runs: the very next write
// clears the leftovers, however fresh.
TEST(AtomicWrite, AWriteKilledHalfWayLeavesTheTargetWholeAndTheNextWriteClearsItsLeftover) {
  TempFolder tmp;
  const std::string target = tmp / "prefs.plist";
  TempFolder::Write(target, "old");
  KillAWriteHalfWay(target);
  KillAWriteHalfWay(target);
  auto before = FolderEntries::Of(tmp.Path());
  ASSERT_EQ(before.size(), 3u) << "two killed writes left their temporary files";
  EXPECT_EQ(before["prefs.plist"], "old");

  AtomicWrite::WriteAll(target, "new");
  EXPECT_EQ(FolderEntries::Of(tmp.Path()), (std::map<std::string, std::string>{{"prefs.plist", "new"}}));
}

// A write killed at any step leaves a file a later write recognises as its own: above all one
// killed while it syncs (the longest step), or between the sync and the rename, with the whole new
// text written. The kill is real: the writing process ends by SIGKILL on reaching the step.
TEST(AtomicWrite, AWriteKilledAtAnyStepLeavesOnlyWhatALaterWriteClears) {
  using Step = AtomicWrite::Step;
  TempFolder tmp;
  const std::string target = tmp / "prefs.plist";
  const std::string whole(1 << 20, 'n');
  TempFolder::Write(target, "old");
  for (Step step : {Step::Write, Step::Sync, Step::Rename}) {
    pid_t child = ::fork();
    if (child < 0) {
      ADD_FAILURE() << FileFaults::Name(step) << ": no child to write in";
      continue;
    }
    if (child == 0) {
      if (!KillAtStep::Arm(step)) ::_exit(2);
      AtomicWrite w(target, false);
      w.Write(whole);
      w.Commit();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
      return CasesNotRun::Only("a write killed at each step", "this build cannot stop a write at a step");
    EXPECT_TRUE(WIFSIGNALED(status)) << FileFaults::Name(step) << ": the writer was not killed there";
  }
  ASSERT_EQ(tmp.EntryCount(), 4u) << "each killed write left its temporary file";
  EXPECT_EQ(TempFolder::Read(target), "old");

  FolderEntries::Age(tmp.Path());
  AtomicWrite::WriteAll(target, "new");
  EXPECT_EQ(FolderEntries::Of(tmp.Path()), (std::map<std::string, std::string>{{"prefs.plist", "new"}}));
}

// Whether the folder's file system makes unnamed files that can then be given a name, as
// AtomicWrite makes its temporary files wherever it can.
bool UnnamedFilesWork(const TempFolder& folder) {
  const int fd = ::open(folder.Path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string unnamed = "/proc/self/fd/" + std::to_string(fd), named = folder / ".unnamed";
  const bool linked = ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0;
  ::close(fd);
  if (linked) ::unlink(named.c_str());
  return linked;
}

// Saves of a few megabytes killed from outside at random moments, most of them during the sync:
// the target is always one whole version, and once they have aged a later save leaves no copy
// behind. (Where the file system makes no unnamed files, a kill in the instant between making the
// temporary file and marking it leaves that file empty and unmarked: it stays, as a file that may
// be the user's.)
TEST(AtomicWrite, SavesKilledAtRandomMomentsLeaveNothingALaterSaveKeeps) {
  TempFolder tmp;
  const std::string target = tmp / "dump.sql";
  const std::string first(4 << 20, 'a'), second(4 << 20, 'b');
  AtomicWrite::WriteAll(target, first);
  const auto start = std::chrono::steady_clock::now();
  AtomicWrite::WriteAll(target, first);
  const auto save = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::mt19937 random(49);
  std::uniform_int_distribution<int64_t> moment(0, save.count() * 6 / 5);
  for (int kill = 0; kill < 30; ++kill) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AtomicWrite::WriteAll(target, second);
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = TempFolder::Read(target);
    EXPECT_TRUE(now == first || now == second) << "kill " << kill << ": " << now.size() << " bytes";
  }
  FolderEntries::Age(tmp.Path());
  AtomicWrite::WriteAll(target, "last");
  auto entries = FolderEntries::Of(tmp.Path());
  EXPECT_EQ(entries["dump.sql"], "last");
  const bool unnamed = UnnamedFilesWork(tmp);
  for (const auto& [name, bytes] : entries) {
    if (name != "dump.sql") {
      EXPECT_TRUE(!unnamed && bytes.empty()) << name << " stayed, " << bytes.size() << " bytes";
    }
  }
}

// A save killed at any call while it makes its temporary file leaves nothing, or a file marked as
// its own that a later save clears: the file is made without a name, locked and marked, and named
// only then. Where the file system makes no unnamed files the file has its name from the start,
// and a kill before the mark leaves it empty and unmarked: it stays, as a file that may be the
// user's. The kill is real: the writing process dies on making the call.
TEST(AtomicWrite, ASaveKilledWhileMakingItsTemporaryFileLeavesNoFileUnmarkedWhereItCan) {
  struct Case {
    bool named;  // as on a file system without unnamed files
    long call;
    const char* callName;
    const char* left;
  };
  const Case cases[] = {
      {false, __NR_flock, "locking", "nothing"},
      {false, __NR_fsetxattr, "marking", "nothing"},
      {false, __NR_linkat, "naming", "nothing"},
      {false, __NR_fchmod, "giving it the target's mode", "a marked file"},
      {true, __NR_flock, "locking", "an unmarked file"},
      {true, __NR_fsetxattr, "marking", "an unmarked file"},
      {true, __NR_renameat2, "giving it its own letters", "a marked file"},
      {true, __NR_fchmod, "giving it the target's mode", "a marked file"},
  };
  CasesNotRun notRun;
  for (const Case& c : cases) {
    const std::string what = std::string(c.named ? "named, killed " : "unnamed, killed ") + c.callName;
    TempFolder tmp;
    if (c.named ? !NamedTempFiles::Hooked() : !UnnamedFilesWork(tmp)) {
      notRun.Add(what, c.named ? "this build cannot refuse unnamed files" : "the file system makes no unnamed files");
      continue;
    }
    std::optional<NamedTempFiles> namedOnly;
    if (c.named) namedOnly.emplace();
    const std::string target = tmp / "prefs.plist";
    TempFolder::Write(target, "old");
    pid_t child = ::fork();
    if (child < 0) {
      ADD_FAILURE() << what << ": no child to write in";
      continue;
    }
    if (child == 0) {
      if (!KillAtCall::Arm(c.call)) ::_exit(2);
      AtomicWrite w(target, false);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
      notRun.Add(what, "this system cannot stop a process at a call");
      continue;
    }
    EXPECT_TRUE(WIFSIGNALED(status)) << what;
    if (!WIFSIGNALED(status)) continue;

    auto leftovers = FolderEntries::Of(tmp.Path());
    EXPECT_EQ(leftovers["prefs.plist"], "old") << what;
    leftovers.erase("prefs.plist");
    EXPECT_LE(leftovers.size(), 1u) << what;
    std::string left = "nothing";
    if (!leftovers.empty()) {
      EXPECT_EQ(leftovers.begin()->second, "") << what;
      char mark[256];
      const ssize_t size = ::getxattr((tmp / leftovers.begin()->first).c_str(), "user.orvane.write", mark, sizeof mark);
      left = size >= 0 && std::string_view(mark, size_t(size)) == "prefs.plist" ? "a marked file" : "an unmarked file";
    }
    EXPECT_EQ(left, c.left) << what;

    FolderEntries::Age(tmp.Path());
    AtomicWrite::WriteAll(target, "new");
    EXPECT_EQ(TempFolder::Read(target), "new") << what;
    EXPECT_EQ(tmp.EntryCount(), std::string(c.left) == "an unmarked file" ? 2u : 1u) << what;
  }
  notRun.Report(std::size(cases));
}

// The user's extended attributes of a file, "name=value" each; nullopt when they cannot be read.
std::optional<std::string> UserAttributes(const std::string& path) {
  char names[4096];
  const ssize_t size = ::listxattr(path.c_str(), names, sizeof names);
  if (size < 0) return std::nullopt;
  std::string out;
  for (ssize_t at = 0; at < size; at += ssize_t(std::strlen(names + at)) + 1) {
    if (!std::string_view(names + at).starts_with("user.")) continue;
    char value[256];
    const ssize_t length = ::getxattr(path.c_str(), names + at, value, sizeof value);
    out += std::string(names + at) + "=" + std::string(value, size_t(std::max<ssize_t>(length, 0))) + ";";
  }
  return out;
}

// A successful write leaves no mark of its own on the file it put in place, whether it made the
// file, replaced it or wrote it in place; the temporary file carried the mark until then.
TEST(AtomicWrite, TheFilePutInPlaceCarriesNoMark) {
  struct Case {
    const char* name;
    bool existing;
    bool secondName;
  } cases[] = {{"a new file", false, false}, {"a file replaced", true, false}, {"a file written in place", true, true}};
  {
    TempFolder probe;
    TempFolder::Write(probe / "probe", "");
    if (::setxattr((probe / "probe").c_str(), "user.probe", "", 0, 0) != 0 && errno == ENOTSUP)
      return CasesNotRun::Only("the marks a write leaves",
                               "the file system keeps no extended attributes of the user's, and so no mark");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    const std::string target = tmp / "prefs.plist";
    if (c.existing) TempFolder::Write(target, "old");
    if (c.secondName) std::filesystem::create_hard_link(target, tmp / "other");
    AtomicWrite write(target, false);
    write.Write("new");
    std::optional<std::string> marked;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path()))
      if (e.path().filename().string().starts_with(".prefs.plist.tmp-")) marked = UserAttributes(e.path());
    EXPECT_EQ(marked, "user.orvane.write=prefs.plist;");
    write.Commit();
    EXPECT_EQ(TempFolder::Read(target), "new");
    EXPECT_EQ(UserAttributes(target), "");
  }
}

TEST(AtomicWrite, OnlyTheTargetsOwnLeftoversGoAndNeverAWriteStillRunning) {
  TempFolder tmp;
  const std::string target = tmp / "prefs.plist";
  TempFolder::Write(target, "old");
  TempFolder::Write(tmp / "other.sql", "other");
  // The user's own files, some named exactly as a temporary file would be, and other shapes.
  const char* kept[] = {
      ".prefs.plist.tmp-backup",    // a user's, in the very shape of a temporary file
      ".prefs.plist.tmp-2024v1",    // the same
      ".prefs.plist.tmp-Zz9Yy8",    // the same
      ".other.sql.tmp-Ab12Cd",      // another target's
      ".prefs.plist.tmp-Ab12C",     // one character short
      ".prefs.plist.tmp-Ab12Cde",   // one character long
      ".prefs.plist.tmp-Ab_2Cd",    // a character mkstemp never uses
      "prefs.plist.tmp-Ab12Cd",     // not hidden
      ".prefs.plist.bak-Ab12Cd",    // another mark
      ".Prefs.plist.tmp-Ab12Cd",    // another name in another case
  };
  for (const char* name : kept) TempFolder::Write(tmp / name, name);
  std::filesystem::create_directory(tmp / ".prefs.plist.tmp-Folder");
  std::filesystem::create_symlink(tmp / "other.sql", tmp / ".prefs.plist.tmp-Linked");
  KillAWriteHalfWay(tmp / "other.sql");  // another target's leftover
  KillAWriteHalfWay(target);             // the one file that goes

  // A write of the same target still running, by this program or another, however old.
  AtomicWrite running(target, false);
  std::fputs("running", running.File());
  auto expected = FolderEntries::Of(tmp.Path());
  std::erase_if(expected, [](const auto& entry) {
    return entry.first.starts_with(".prefs.plist.tmp-") && entry.second == "half of the new";
  });
  ASSERT_EQ(FolderEntries::Of(tmp.Path()).size(), expected.size() + 1);
  FolderEntries::Age(tmp.Path());

  AtomicWrite::WriteAll(target, "new");
  expected["prefs.plist"] = "new";
  EXPECT_EQ(FolderEntries::Of(tmp.Path()), expected);

  running.Commit();
  EXPECT_EQ(TempFolder::Read(target), "running");
  EXPECT_EQ(FolderEntries::Of(tmp.Path()).size(), expected.size() - 1) << "the running write's file became the target";
}

// The copies of old bytes named for a file are those its own in-place writes left when stopped:
// marked as its own (or unmarked, where a file system keeps no marks), in the very shape of the
// name, or kept for that very file under another of its names (by its number, in the copy's name or
// attribute, while a name the copy records still names the file: a number alone may be a new
// file's); and not locked by a write still running. Oldest first, also when the file is reached
// through a link or another name. Other files' copies are never named, and nothing is removed.
TEST(AtomicWrite, OnlyAFilesOwnStoppedWritesAreNamedAsItsInterruptedCopies) {
  TempFolder tmp;
  const std::string target = tmp / "a.sql";
  TempFolder::Write(target, "torn");
  std::filesystem::create_symlink("a.sql", tmp / "link.sql");
  std::filesystem::create_hard_link(target, tmp / "second name.sql");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  const std::string identity = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  auto copy = [&](const std::string& name, const char* mark, time_t age, const std::string& keptFor = "") {
    const std::string path = tmp / name;
    TempFolder::Write(path, name);
    if (mark && ::setxattr(path.c_str(), "user.orvane.write", mark, std::strlen(mark), 0) != 0) return false;
    if (!keptFor.empty() &&
        ::setxattr(path.c_str(), "user.orvane.kept-for", keptFor.data(), keptFor.size(), 0) != 0)
      return false;
    const timespec when[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), when, 0) == 0;
  };
  if (!copy(".a.sql.old-Newest", "a.sql", 60))
    return CasesNotRun::Only("copies named", "the file system keeps no extended attributes of the user's");
  copy(".a.sql.old-Oldest", "a.sql", 3 * 24 * 60 * 60, identity);
  copy(".a.sql.old-NoMark", nullptr, 2 * 60 * 60);        // a file system without marks
  copy(".second name.sql.old-Ab12Cd", "second name.sql", 3 * 60 * 60, identity);  // the file's, saved by its other name
  const std::string number = std::to_string(st.st_ino), otherNumber = std::to_string(st.st_ino + 1);
  // Saved by a name gone since, on a file system without marks: the number in its name alone, which
  // the file system may have given to a new file since, does not make it this file's.
  copy(".gone.sql.old-" + number + "-Ab12Cd", nullptr, 4 * 60 * 60);
  // The file's, by the number in its name and a name it records that still names the file.
  copy(".second name.sql.old-" + number + "-Ef56Gh", nullptr, 5 * 60 * 60);
  copy(".gone.sql.old-" + number + "-Gh78Ij", "gone.sql", 6 * 60 * 60, identity + "/gone.sql/second name.sql");
  copy(".x.sql.old-" + otherNumber + "-Ab12Cd", "x.sql", 2 * 60 * 60);  // another file's, by its number
  copy(".x.sql.old-" + number + "Ab12Cd", nullptr, 2 * 60 * 60);        // no "-" after the number
  copy(".a.sql.old-Others", "b.sql", 2 * 60 * 60);        // in the shape of a.sql's, but b.sql's
  copy(".b.sql.old-Ab12Cd", "b.sql", 2 * 60 * 60, "1:2");  // another file's (one not made)
  copy(".a.sql.old-Ab12C", "a.sql", 2 * 60 * 60);         // one character short
  copy(".a.sql.tmp-Ab12Cd", "a.sql", 2 * 60 * 60);        // a temporary file, not a copy of old bytes
  copy("a.sql.old-Ab12Cd", "a.sql", 2 * 60 * 60, identity);  // not hidden
  copy(".a.sql.old-Runnin", "a.sql", 2 * 60 * 60);        // a write still running holds its lock
  std::filesystem::create_directory(tmp / ".a.sql.old-Folder");
  std::filesystem::create_symlink(tmp / ".a.sql.old-Oldest", tmp / ".a.sql.old-Linked");
  const int running = ::open((tmp / ".a.sql.old-Runnin").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(running, LOCK_EX), 0);
  const auto before = FolderEntries::Of(tmp.Path());

  const std::string recorded = tmp / (".gone.sql.old-" + number + "-Gh78Ij"),
                    numbered = tmp / (".second name.sql.old-" + number + "-Ef56Gh");
  const std::vector<std::string> named = {tmp / ".a.sql.old-Oldest", recorded, numbered,
                                          tmp / ".second name.sql.old-Ab12Cd", tmp / ".a.sql.old-NoMark",
                                          tmp / ".a.sql.old-Newest"};
  EXPECT_EQ(AtomicWrite::InterruptedCopies(target), named);
  EXPECT_EQ(AtomicWrite::InterruptedCopies(tmp / "link.sql"), named);
  EXPECT_EQ(AtomicWrite::InterruptedCopies(tmp / "second name.sql"),
            (std::vector<std::string>{tmp / ".a.sql.old-Oldest", recorded, numbered,
                                      tmp / ".second name.sql.old-Ab12Cd"}));
  EXPECT_EQ(AtomicWrite::InterruptedCopies(tmp / "b.sql"), std::vector<std::string>{tmp / ".b.sql.old-Ab12Cd"});
  EXPECT_TRUE(AtomicWrite::InterruptedCopies(tmp / "c.sql").empty());
  ::close(running);
  EXPECT_EQ(AtomicWrite::InterruptedCopies(target).size(), 7u) << "the write holding the lock ended";
  EXPECT_EQ(FolderEntries::Of(tmp.Path()), before);

  AtomicWrite::WriteAll(target, "new");  // its clean-up takes the aged temporary file only
  auto expected = before;
  expected.erase(".a.sql.tmp-Ab12Cd");
  expected["a.sql"] = expected["second name.sql"] = "new";
  EXPECT_EQ(FolderEntries::Of(tmp.Path()), expected);
}

TEST(AtomicWrite, SavesOfOneFileByProcessesRunningTogetherAllSucceed) {
  TempFolder tmp;
  const std::string target = tmp / "prefs.plist";
  constexpr int kWriters = 4, kSaves = 300;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(gate[1]);
      char go;
      (void)!::read(gate[0], &go, 1);  // all start together, when the gate closes
      int failed = 0;
      for (int i = 0; i < kSaves; ++i) {
        try {
          AtomicWrite::WriteAll(target, "writer " + std::to_string(w));
        } catch (const IOException& e) {
          if (++failed == 1) std::fprintf(stderr, "%s\n", e.Message.c_str());
        }
      }
      ::_exit(failed > 255 ? 255 : failed);
    }
    writers.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t child : writers) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one writer";
    }
  }
  EXPECT_EQ(TempFolder::Read(target).substr(0, 7), "writer ");
  EXPECT_EQ(tmp.EntryCount(), 1u);
}

TEST(BinaryStream, SavingInPlaceIsAtomicToo) {
  TempFolder tmp;
  auto file = GetFolderItem(tmp / "query.sql");
  TempFolder::Write(file->NativePath(), "a long old text");

  auto rw = BinaryStream::Open(*file, true);
  EXPECT_EQ(rw->Length(), 15);
  EXPECT_EQ(rw->Read(6), "a long");
  rw->Length(0);
  rw->Position(0);
  rw->Write("new");
  EXPECT_EQ(TempFolder::Read(file->NativePath()), "a long old text");
  EXPECT_EQ(rw->Length(), 3);
  rw->Close();
  EXPECT_EQ(TempFolder::Read(file->NativePath()), "new");

  auto ro = BinaryStream::Open(*file);
  EXPECT_EQ(ro->ReadByte(), 'n');
  EXPECT_EQ(ro->Position(), 1);
  EXPECT_EQ(ro->Read(100), "ew");
  EXPECT_TRUE(ro->EOF());
  EXPECT_EQ(ro->ReadByte(), 0);
  EXPECT_THROW(ro->Write("x"), IOException);

  auto created = BinaryStream::Create(*GetFolderItem(tmp / "bytes.bin"));
  created->WriteByte(0);
  created->WriteByte(255);
  created->Position(0);
  EXPECT_EQ(created->Read(2), std::string("\0\xFF", 2));
  created->Close();
  EXPECT_EQ(TempFolder::Read(tmp / "bytes.bin"), std::string("\0\xFF", 2));
  EXPECT_THROW(BinaryStream::Create(*file, false), IOException);
  EXPECT_THROW(BinaryStream::Open(*GetFolderItem(tmp / "none")), IOException);
}
