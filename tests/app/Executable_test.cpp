// The real orvane executable, started as a desktop would start it: it opens the database file it
// is given, shows its window, quits cleanly on SIGTERM (saving its preferences), maps nothing of the
// network before its first window, and its bundle carries the desktop entry and the MIME package.
#include "app/DesktopFiles.h"
#include "framework/Application.h"
#include "framework/DatabaseField.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "prefs/ProjectFileTypes.h"
#include "support/TempFolder.h"
#include "support/Wait.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string BuildFolder() { return ExecutableFile()->Parent()->Parent()->Parent()->NativePath(); }

// Reads one line from the descriptor; empty when it closes first or nothing comes for a minute
// (only so that a broken program cannot hang the suite).
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (true) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) <= 0) return "";
    if (::read(fd, &c, 1) != 1) return line;
    if (c == '\n') return line;
    line += c;
  }
}

// Starts the executable offscreen with its program folder in data; its first window is reported on
// the descriptor answered.
int Launch(const std::string& data, const std::vector<std::string>& args, pid_t& pid) {
  std::string exe = BuildFolder() + "/bundle/bin/orvane";
  EXPECT_TRUE(std::filesystem::exists(exe)) << exe;
  int report[2];
  if (::pipe(report) != 0) return -1;
  pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("ORVANE_FIRST_WINDOW_FD", std::to_string(report[1]).c_str(), 1);
    std::vector<char*> argv{const_cast<char*>("orvane")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(report[1]);
  return report[0];
}

// SIGTERM, and the status it ended with.
int Terminate(pid_t pid) {
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Whether the process has a library mapped whose file name holds part.
bool Maps(pid_t pid, const std::string& part) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    size_t slash = line.rfind('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos &&
        line.find(part, slash) != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace

TEST(Executable, OpensTheFileItIsGivenAndQuitsCleanlyOnRequest) {
  TempFolder folder;
  std::string file = folder / "people.sqlite";
  {
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(file));
    ASSERT_TRUE(db.CreateDatabaseFile());
  }
  std::string data = folder / "data";
  std::filesystem::create_directories(data);

  pid_t pid = -1;
  int report = Launch(data, {file}, pid);
  ASSERT_GE(report, 0);
  EXPECT_EQ(ReadLine(report), "shown");
  ::close(report);

  // Asked to quit the moment its window is there, before the open has been written: the quit
  // writes it.
  int status = Terminate(pid);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Everything is in the file itself: its log was played into it when the program closed it.
  EXPECT_FALSE(std::filesystem::exists(data + "/orvane/Orvane Lite.sqlite-wal"));
  SQLiteDatabase settings;
  settings.DatabaseFile(FolderItem::Create(data + "/orvane/Orvane Lite.sqlite"));
  ASSERT_TRUE(settings.Connect());
  auto rows = settings.SQLSelect("SELECT FullPath, Name FROM DatabaseInfo");
  ASSERT_TRUE(rows && !rows->EOF());
  EXPECT_EQ(rows->IdxField(1).StringValue(), file);
  EXPECT_EQ(rows->IdxField(2).StringValue(), "people.sqlite");
  rows.reset();
  settings.Close();
  std::string prefs = TempFolder::Read(data + "/orvane/Orvane.plist");
  EXPECT_NE(prefs.find("<key>AutoCommit</key>"), std::string::npos) << prefs;
}

TEST(Executable, MapsNothingOfTheNetworkBeforeItsFirstWindow) {
  TempFolder folder;
  std::string data = folder / "data";
  std::filesystem::create_directories(data + "/orvane");
  // The silent update check asks a port on this machine where nothing listens.
  TempFolder::Write(data + "/orvane/Orvane.plist",
                    "<plist version=\"1.0\"><dict><key>UpdateServer</key><string>https://127.0.0.1:9/Download"
                    "</string></dict></plist>");
  pid_t pid = -1;
  int report = Launch(data, {}, pid);
  ASSERT_GE(report, 0);
  ASSERT_EQ(ReadLine(report), "shown");
  ::close(report);
  for (const char* library : {"libQt6Network", "libssl", "libcrypto", "libkrb5", "libsodium", "liborvane_network"})
    EXPECT_FALSE(Maps(pid, library)) << library << " is mapped at the first window";
  EXPECT_TRUE(Maps(pid, "libQt6Widgets"));
  // The check comes a moment later, and the network with it.
  EXPECT_TRUE(WaitUntil([&] { return Maps(pid, "liborvane_network") && Maps(pid, "libQt6Network"); }, 30));
  int status = Terminate(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Executable, TheBundleCarriesTheDesktopEntryAndTheMimePackage) {
  ProjectFileTypes::Initialize();
  std::string share = BuildFolder() + "/bundle/share";
  EXPECT_EQ(TempFolder::Read(share + "/applications/orvane.desktop"), DesktopFiles::DesktopEntry());
  EXPECT_EQ(TempFolder::Read(share + "/mime/packages/orvane.xml"), DesktopFiles::MimePackage());
  EXPECT_TRUE(std::filesystem::exists(share + "/icons/hicolor/128x128/apps/orvane.png"));
  ProjectFileTypes::Release();
}
