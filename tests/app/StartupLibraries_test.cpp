// What the real orvane executable maps into memory on its way to the first window: nothing of the
// network (Qt Network, TLS, Kerberos, libsodium), which comes with the network module once the
// silent update check makes its request, after the window is up.
#include "framework/Application.h"
#include "framework/FolderItem.h"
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

// The libraries the process has mapped, by file name.
std::vector<std::string> MappedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> names;
  std::string line;
  while (std::getline(maps, line)) {
    size_t slash = line.rfind('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) names.push_back(line.substr(slash + 1));
  }
  return names;
}

bool Maps(pid_t pid, const std::string& part) {
  for (const std::string& name : MappedLibraries(pid))
    if (name.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(StartupLibraries, NothingOfTheNetworkIsMappedBeforeTheFirstWindow) {
  TempFolder folder;
  std::string data = folder / "data";
  std::filesystem::create_directories(data + "/orvane");
  // The silent check asks a port on this machine where nothing listens.
  TempFolder::Write(data + "/orvane/Orvane.plist",
                    "<plist version=\"1.0\"><dict><key>UpdateServer</key><string>https://127.0.0.1:9/Download"
                    "</string></dict></plist>");
  std::string exe = ExecutableFile()->Parent()->Parent()->Parent()->NativePath() + "/bundle/bin/orvane";
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;

  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("ORVANE_FIRST_WINDOW_FD", std::to_string(report[1]).c_str(), 1);
    ::execl(exe.c_str(), "orvane", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(report[1]);
  char shown[6] = {};
  pollfd p{report[0], POLLIN, 0};
  ASSERT_GT(::poll(&p, 1, 60000), 0);
  ASSERT_EQ(::read(report[0], shown, 5), 5);
  ::close(report[0]);

  for (const char* library : {"libQt6Network", "libssl", "libcrypto", "libkrb5", "libsodium", "liborvane_network"})
    EXPECT_FALSE(Maps(pid, library)) << library << " is mapped at the first window";
  EXPECT_TRUE(Maps(pid, "libQt6Widgets"));
  // The check comes a moment later, and the network with it.
  EXPECT_TRUE(WaitUntil([&] { return Maps(pid, "liborvane_network") && Maps(pid, "libQt6Network"); }, 30));

  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
