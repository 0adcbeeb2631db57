// The silent update check of a program run, against a local HTTPS server standing in for the
// update server: it asks only once the first window is up, and the program's end lets go of a
// check still waiting for its answer.
#include "ShellTesting.h"

#include "framework/DialogResponder.h"
#include "framework/HTTPSocket.h"
#include "support/LocalHttpsServer.h"
#include "support/Wait.h"
#include "updater/VersionChecker.h"

#include <chrono>
#include <thread>

namespace {

class SilentUpdateCheckTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    HTTPSocket::TrustCertificateForTesting(TestCertificates::AuthorityPem());
    HttpReply never;
    never.delivery = HttpReply::Delivery::NeverAnswer;
    server.Serve(kDescription, never);
    // The program's update server is the local one from its start.
    std::filesystem::create_directories(ProgramFolder());
    TempFolder::Write(PreferencesPath(), "<plist version=\"1.0\"><dict><key>" + std::string(kUpdateServerKey) +
                                             "</key><string>" + server.Url("/Download") + "</string></dict></plist>");
  }
  void TearDown() override {
    HTTPSocket::ForgetTrustedCertificatesForTesting();
    ShellTest::TearDown();
  }
  static constexpr const char* kDescription = "/Download/Rollwise.xml";
  LocalHttpsServer server;
};

}  // namespace

TEST_F(SilentUpdateCheckTest, AsksOnlyOnceTheFirstWindowIsUpAndSaysNothing) {
  DialogResponder responder;
  RunProgram({}, [&](OrvaneApp&) {
    ASSERT_EQ(WindowsOf<StartupWindow>().size(), 1u);
    EXPECT_TRUE(WindowsOf<StartupWindow>()[0]->Visible());
    EXPECT_EQ(server.RequestCount(kDescription), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.RequestCount(kDescription) == 1; }));
    EXPECT_EQ(server.OpenConnections(), 1);
  });
  EXPECT_TRUE(responder.Shown().empty());
}

TEST_F(SilentUpdateCheckTest, TheProgramsEndLetsGoOfACheckStillWaiting) {
  RunProgram({}, [&](OrvaneApp&) {
    ASSERT_TRUE(WaitUntil([&] { return server.RequestCount(kDescription) == 1; }));
  });
  // The check's connection closes with the check, with no event loop left to run its time-out:
  // nothing of it outlives the program.
  bool closed = false;
  for (int i = 0; i < 1000 && !closed; ++i) {
    closed = server.OpenConnections() == 0;
    if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(closed);
}
