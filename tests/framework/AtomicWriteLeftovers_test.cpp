// What killed writes leave beside their target goes at the target's next write or open: on a disk
// whose locks every writer sees at once, with or without the marks of the file system, and never
// another file nor the file of a write still running. Where locks may not reach other computers a
// young one stays, and one that cannot be removed stays: each is named with its reason. The kills
// are real: the writing process ends by SIGKILL at a step.
#include "framework/AtomicWrite.h"
#include "support/CasesNotRun.h"
#include "support/ConfinedFolder.h"
#include "support/FolderEntries.h"
#include "support/KillAtStep.h"
#include "support/LocksNotShared.h"
#include "support/NamedTempFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <exception>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Step = AtomicWrite::Step;

// Kills a write of target at each of the steps; answers "" or what went wrong ("unarmed" where
// this build cannot stop a write at a step).
std::string KillWrites(const std::string& target, std::initializer_list<Step> steps) {
  for (Step step : steps) {
    const pid_t child = ::fork();
    if (child < 0) return "no child";
    if (child == 0) {
      if (!KillAtStep::Arm(step)) ::_exit(2);
      AtomicWrite w(target, false);
      w.Write(std::string(64 << 10, 'n'));
      w.Commit();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return "unarmed";
    if (!WIFSIGNALED(status)) return "a write was not killed";
  }
  return "";
}

// The temporary files beside target named as its own (".<name>.tmp-" and six letters).
std::vector<std::string> TempFilesOf(const std::string& target) {
  const std::string prefix = "." + fs::path(target).filename().string() + ".tmp-";
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(fs::path(target).parent_path())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(prefix) && name.size() == prefix.size() + 6) found.push_back(e.path().string());
  }
  return found;
}

// Makes target with a write of it killed while it synced: answers the one leftover's path, or
// "unarmed" where this build cannot stop a write, or what went wrong.
std::string OneLeftover(const std::string& target) {
  TempFolder::Write(target, "old");
  if (std::string failed = KillWrites(target, {Step::Sync}); !failed.empty()) return failed;
  const std::vector<std::string> left = TempFilesOf(target);
  return left.size() == 1 ? left[0] : std::to_string(left.size()) + " leftovers";
}

// "marked" when the file carries the program's mark, "unmarked" otherwise.
std::string MarkOf(const std::string& path) {
  char mark[256];
  return ::getxattr(path.c_str(), "user.orvane.write", mark, sizeof mark) >= 0 ? "marked" : "unmarked";
}

// Where a case's files lie: the test's own folder (a disk that keeps marks) or a memory disk that
// keeps none; and whether temporary files are made by name from the start.
struct Place {
  const char* name;
  bool memoryDisk;
  bool named;
};
constexpr Place kPlaces[] = {
    {"the test folder", false, false},
    {"the test folder, files made by name", false, true},
    {"a memory disk without marks", true, false},
    {"a memory disk without marks, files made by name", true, true},
};

// Runs body in folder as the place lays it; nullopt where it cannot be laid here. An exception
// answers its text, so that the places after it still run.
std::optional<std::string> RunAt(const Place& place, const std::string& folder,
                                 const std::function<std::string()>& body, CasesNotRun& notRun) {
  if (place.named && !NamedTempFiles::Hooked()) {
    notRun.Add(place.name, "this build cannot refuse unnamed files");
    return std::nullopt;
  }
  std::optional<NamedTempFiles> named;
  if (place.named) named.emplace();
  auto caught = [&]() -> std::string {
    try {
      return body();
    } catch (const std::exception& e) {
      return std::string("an exception: ") + e.what();
    }
  };
  std::optional<std::string> result =
      place.memoryDisk ? ConfinedFolder::Run(folder, ConfinedFolder::Kind::NoUserAttributes, caught) : caught();
  if (!result) notRun.Add(place.name, "no mounts can be made here");
  if (result && *result == "unarmed") {
    notRun.Add(place.name, "this build cannot stop a write at a step");
    return std::nullopt;
  }
  return result;
}

// Writes killed at each step after the temporary file is made, twice over: the first ones go at
// the next open (RemoveLeftovers, as the SQL page calls it), the second ones at the next write.
// Left as they are: the user's files in the very shape of a temporary name, a copy of a leftover
// under such a name, another target's leftover, and the file of a write of the same target that
// still runs (it is put in place afterwards).
TEST(AtomicWriteLeftovers, AKilledWritesFileGoesAtTheNextOpenOrWriteAndNothingElseDoes) {
  CasesNotRun notRun;
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.name);
    TempFolder tmp;
    auto body = [&]() -> std::string {
      const std::string target = tmp / "dump.sql";
      TempFolder::Write(target, "old");
      TempFolder::Write(tmp / ".dump.sql.tmp-backup", "the user's");
      TempFolder::Write(tmp / ".dump.sql.tmp-Zz9Yy8", "the user's too");
      TempFolder::Write(tmp / "other.sql", "other");
      if (std::string failed = KillWrites(tmp / "other.sql", {Step::Sync}); !failed.empty()) return failed;
      AtomicWrite running(target, false);
      running.Write("running");
      const std::map<std::string, std::string> kept = FolderEntries::Of(tmp.Path());
      const std::vector<std::string> before = TempFilesOf(target);

      std::string out;
      const std::initializer_list<Step> steps = {Step::Write, Step::Sync, Step::Rename};
      if (std::string failed = KillWrites(target, steps); !failed.empty()) return failed;
      std::vector<std::string> killed = TempFilesOf(target);
      std::erase_if(killed, [&](const std::string& p) { return std::find(before.begin(), before.end(), p) != before.end(); });
      if (killed.empty()) return std::string("the killed writes left nothing");
      out += std::to_string(killed.size()) + " left, " + MarkOf(killed.back());
      fs::copy_file(killed.back(), tmp / ".dump.sql.tmp-Copied");
      std::map<std::string, std::string> expected = kept;
      expected[".dump.sql.tmp-Copied"] = TempFolder::Read(killed.back());
      const std::vector<AtomicWrite::Leftover> told = AtomicWrite::RemoveLeftovers(target);
      out += "; opened: " + std::to_string(told.size()) + " named, ";
      out += FolderEntries::Of(tmp.Path()) == expected ? "the rest as it was" : "the folder changed";

      if (std::string failed = KillWrites(target, steps); !failed.empty()) return failed;
      out += "; " + std::to_string(TempFilesOf(target).size() - before.size() - 1) + " left";
      AtomicWrite::WriteAll(target, "new");
      expected["dump.sql"] = "new";
      out += "; saved: " + std::string(FolderEntries::Of(tmp.Path()) == expected ? "the rest as it was" : "the folder changed");

      running.Commit();
      out += TempFolder::Read(target) == "running" ? ", the running write put in place" : ", the running write lost";
      return out;
    };
    const std::optional<std::string> result = RunAt(place, tmp.Path(), body, notRun);
    if (!result) continue;
    EXPECT_EQ(*result, std::string("3 left, ") + (place.memoryDisk ? "unmarked" : "marked") +
                           "; opened: 0 named, the rest as it was; 3 left; saved: the rest as it was, the running "
                           "write put in place");
  }
  notRun.Report(std::size(kPlaces));
}

// Where the file system's locks may not reach the other computers that write there, a leftover
// untouched for less than an hour may be a write running elsewhere: it stays, named with that
// reason, until it is older.
TEST(AtomicWriteLeftovers, WhereLocksMayNotReachOtherComputersAYoungLeftoverStaysAndIsNamed) {
  if (!LocksNotShared::Hooked())
    return CasesNotRun::Only("locks that may not reach other computers", "this build has no test hooks");
  LocksNotShared unshared;
  TempFolder tmp;
  const std::string target = tmp / "dump.sql";
  const std::string left = OneLeftover(target);
  if (left == "unarmed") return CasesNotRun::Only("a write killed", "this build cannot stop a write at a step");
  ASSERT_TRUE(left.starts_with(tmp / ".dump.sql.tmp-")) << left;

  const std::vector<AtomicWrite::Leftover> told = AtomicWrite::RemoveLeftovers(target);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].path, left);
  EXPECT_EQ(told[0].reason, "a save on another computer may still be writing it");
  AtomicWrite::WriteAll(target, "new");
  EXPECT_EQ(TempFilesOf(target), std::vector<std::string>{left});

  FolderEntries::Age(tmp.Path());
  EXPECT_TRUE(AtomicWrite::RemoveLeftovers(target).empty());
  EXPECT_EQ(FolderEntries::Of(tmp.Path()), (std::map<std::string, std::string>{{"dump.sql", "new"}}));
}

// A leftover in a folder that cannot be changed (a read-only file system here) stays and is named
// with the system's reason.
TEST(AtomicWriteLeftovers, ALeftoverThatCannotBeRemovedIsNamedWithTheReason) {
  TempFolder tmp;
  const std::string target = tmp / "dump.sql";
  const std::string left = OneLeftover(target);
  if (left == "unarmed") return CasesNotRun::Only("a write killed", "this build cannot stop a write at a step");
  ASSERT_TRUE(left.starts_with(tmp / ".dump.sql.tmp-")) << left;
  const std::optional<std::string> told = ConfinedFolder::Run(tmp.Path(), ConfinedFolder::Kind::ReadOnly, [&] {
    std::string out;
    for (const AtomicWrite::Leftover& l : AtomicWrite::RemoveLeftovers(target)) out += l.path + ": " + l.reason;
    return out;
  });
  if (!told) return CasesNotRun::Only("a read-only folder", "no mounts can be made here");
  EXPECT_EQ(*told, left + ": Read-only file system");
  EXPECT_EQ(TempFilesOf(target), std::vector<std::string>{left});
}

// The leftovers of the file reached through a link lie beside the file it names; those of a save
// made under another name of the file go too (never the copy of old bytes an in-place write keeps
// for the user); of two targets whose names agree in their first 200 characters, only the one
// asked about loses its leftover.
TEST(AtomicWriteLeftovers, LeftoversAreFoundThroughALinkUnderEveryNameAndForALongName) {
  TempFolder tmp;
  const std::string real = tmp / "a.sql";
  fs::create_symlink("a.sql", tmp / "link.sql");
  const std::string left = OneLeftover(real);
  if (left == "unarmed") return CasesNotRun::Only("a write killed", "this build cannot stop a write at a step");
  ASSERT_TRUE(left.starts_with(tmp / ".a.sql.tmp-")) << left;
  EXPECT_TRUE(AtomicWrite::RemoveLeftovers(tmp / "link.sql").empty());
  EXPECT_TRUE(TempFilesOf(real).empty());

  fs::create_hard_link(real, tmp / "b.sql");
  ASSERT_EQ(KillWrites(tmp / "b.sql", {Step::Overwrite}), "");
  ASSERT_EQ(TempFilesOf(tmp / "b.sql").size(), 1u) << "the new bytes of the save under b.sql";
  const std::vector<std::string> copies = AtomicWrite::InterruptedCopies(real);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(AtomicWrite::RemoveLeftovers(real).empty());
  EXPECT_TRUE(TempFilesOf(tmp / "b.sql").empty());
  EXPECT_EQ(AtomicWrite::InterruptedCopies(real), copies);

  const std::string stem(200, 'n');
  const std::string first = tmp / (stem + "-first.sql"), second = tmp / (stem + "-second.sql");
  TempFolder::Write(first, "first");
  TempFolder::Write(second, "second");
  ASSERT_EQ(KillWrites(first, {Step::Sync}), "");
  ASSERT_EQ(KillWrites(second, {Step::Sync}), "");
  auto shared = [&] {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(tmp.Path())) n += e.path().filename().string().starts_with("." + stem);
    return n;
  };
  ASSERT_EQ(shared(), 2u);
  EXPECT_TRUE(AtomicWrite::RemoveLeftovers(first).empty());
  EXPECT_EQ(shared(), 1u);
  EXPECT_TRUE(AtomicWrite::RemoveLeftovers(second).empty());
  EXPECT_EQ(shared(), 0u);
}

}  // namespace
