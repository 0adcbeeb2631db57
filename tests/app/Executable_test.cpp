// The real orvane executable, started as a desktop would start it: it opens the database file it
// is given, shows its window, quits cleanly on SIGTERM (saving its preferences), and its bundle
// carries the desktop entry and the MIME package.
#include "app/DesktopFiles.h"
#include "framework/Application.h"
#include "framework/DatabaseField.h"
#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "prefs/ProjectFileTypes.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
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

}  // namespace

TEST(Executable, OpensTheFileItIsGivenAndQuitsCleanlyOnRequest) {
  TempFolder folder;
  std::string file = folder / "people.sqlite";
  {
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(file));
    ASSERT_TRUE(db.CreateDatabaseFile());
  }
  std::string exe = BuildFolder() + "/bundle/bin/orvane";
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
  std::string data = folder / "data";
  std::filesystem::create_directories(data);

  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("ORVANE_FIRST_WINDOW_FD", std::to_string(report[1]).c_str(), 1);
    ::execl(exe.c_str(), "orvane", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(report[1]);
  EXPECT_EQ(ReadLine(report[0]), "shown");
  ::close(report[0]);

  // The window is there: the file has been recorded in the settings database.
  SQLiteDatabase settings;
  settings.DatabaseFile(FolderItem::Create(data + "/orvane/Orvane Lite.sqlite"));
  ASSERT_TRUE(settings.Connect());
  auto rows = settings.SQLSelect("SELECT FullPath, Name FROM DatabaseInfo");
  ASSERT_TRUE(rows && !rows->EOF());
  EXPECT_EQ(rows->IdxField(1).StringValue(), file);
  EXPECT_EQ(rows->IdxField(2).StringValue(), "people.sqlite");
  rows.reset();
  settings.Close();

  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string prefs = TempFolder::Read(data + "/orvane/Orvane.plist");
  EXPECT_NE(prefs.find("<key>AutoCommit</key>"), std::string::npos) << prefs;
}

TEST(Executable, TheBundleCarriesTheDesktopEntryAndTheMimePackage) {
  ProjectFileTypes::Initialize();
  std::string share = BuildFolder() + "/bundle/share";
  EXPECT_EQ(TempFolder::Read(share + "/applications/orvane.desktop"), DesktopFiles::DesktopEntry());
  EXPECT_EQ(TempFolder::Read(share + "/mime/packages/orvane.xml"), DesktopFiles::MimePackage());
  EXPECT_TRUE(std::filesystem::exists(share + "/icons/hicolor/128x128/apps/orvane.png"));
  ProjectFileTypes::Release();
}
