// The update check against a real local HTTPS server: what each description leads to, asked for
// and silent, how failures (an oversized or endless answer among them) are told apart from being
// up to date, the one deadline of a check, and a silent check let go of when it is cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "framework/DialogResponder.h"
#include "support/UiEvents.h"
#include "support/Wait.h"
#include "updater/UpdaterWindow.h"
#include "updater/VersionChecker.h"
#include "UpdaterTesting.h"

namespace {

// Records the update window it would show instead of running it modally.
class RecordingChecker : public VersionChecker {
public:
  // The log is held by reference, so it must outlive the checker; this is why every silent check
  // here waits until the checker has let go of itself before the fixture's log can go away.
  RecordingChecker(const std::string& server, std::vector<std::string>& log)
      : VersionChecker("Orvane", server, nullptr), mLog(log) {}

protected:
  void OfferUpdate(UpdaterWindow& w) override {
    w.Show();
    mLog.push_back("window " + w.NewVersionText.Text() + " | " + w.CurrentVersionText.Text() + " | " +
                   w.ChangesArea.Text() + " | " + w.UpdateLabel.Text() + " | " + w.DownloadFileName());
    // Copies the download socket's size limit so that a test can compare it with the Length the
    // description states for the chosen installer.
    installerLimit = w.DownloadSocket.MaximumSize;
    w.Close();
  }

public:
  // Stays 0 unless an update window was offered.
  int64_t installerLimit = 0;

private:
  std::vector<std::string>& mLog;
};

class VersionCheckerTest : public UpdaterTest {
protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    // Every dialog gets the default answer. Its message, plus " | " and the explanation when there
    // is one, goes into the same log as the windows, so the order of windows and messages is kept.
    // The icon goes to a separate list.
    responder.Respond = [this](const DialogRequest& r) {
      log.push_back("message " + r.message + (r.explanation.empty() ? "" : " | " + r.explanation));
      icons.push_back(r.icon);
      return DialogAnswer{};
    };
  }
  // An address on the test server under /Download/, so the installer counts as being on the update
  // server.
  std::string Installer(const std::string& name = "orvane.deb") const { return server.Url("/Download/" + name); }

  // Runs one check; a silent one until the checker has let go of itself.
  void Check(bool silent) {
    // An asked-for check has finished when CheckForNewVersion returns, so its log lines are
    // already there.
    auto checker = std::make_shared<RecordingChecker>(ServerAddress(), log);
    checker->CheckForNewVersion(silent);
    if (!silent) return;
    // A silent check must return while its request is still out, not after the answer.
    EXPECT_TRUE(checker->IsConnected());  // returned while the request was still out
    std::weak_ptr<RecordingChecker> running = checker;
    // Dropping the test's only reference leaves the checker alive only through the reference it
    // holds on itself. The weak pointer expires once the checker lets go of that reference.
    checker.reset();
    ASSERT_TRUE(WaitUntil([&] { return running.expired(); }));
  }

  // Has the form of a SHA-256 digest in hex (64 digits); these tests only need a checksum to be
  // present.
  const std::string sha = std::string(64, 'a');
  DialogResponder responder;
  std::vector<std::string> log;
  std::vector<DialogRequest::Icon> icons;
};

}  // namespace

TEST_F(VersionCheckerTest, ANewerBuildIsOfferedAskedForOrSilent) {
  Publish(Description(Entry("Orvane", 2, 58, Installer(), sha)));
  // Both modes must offer the same window; the current build is 57, so build 58 counts as newer.
  for (bool silent : {false, true}) {
    log.clear();
    Check(silent);
    EXPECT_EQ(log, std::vector<std::string>{"window 2.1.0.58 | 2.1.0.57 | Faster. | There is an update available "
                                            "for Orvane. | MacInstaller.dmg"})
        << silent;
  }
}

TEST_F(VersionCheckerTest, OnlyTheBuildNumberDecides) {
  const std::string upToDate = "message You have the most recent version of Orvane.";
  struct Case {
    int major, build;
    std::string outcome;
  } cases[] = {{2, 57, upToDate}, {2, 56, upToDate}, {3, 57, upToDate}, {1, 58, "window 1.1.0.58"}};
  for (const Case& c : cases) {
    Publish(Description(Entry("Orvane", c.major, c.build, Installer(), sha)));
    log.clear();
    Check(false);
    EXPECT_EQ(log.size(), 1u) << c.major << "." << c.build;
    if (!log.empty()) {
      EXPECT_EQ(log[0].substr(0, c.outcome.size()), c.outcome) << c.major << "." << c.build;
    }
    log.clear();
    Check(true);
    // A silent check says nothing when up to date and shows the window when there is a newer
    // build.
    EXPECT_EQ(log.empty(), c.outcome == upToDate) << c.major << "." << c.build;
  }
}

TEST_F(VersionCheckerTest, EveryEntryForTheProgramGivesItsOwnOutcomeInOrder) {
  // The entry for "Other" is ignored despite its build 999. Each of the two entries for Orvane
  // gives its own outcome in document order: the window for 58, then the up-to-date message for
  // the bare entry with 57.
  Publish(Description(Entry("Other", 9, 999, Installer(), sha) + Entry("Orvane", 2, 58, Installer(), sha) +
                      "<Program AppName=\"Orvane\"><CurrentBuildVersion>57</CurrentBuildVersion></Program>"));
  Check(false);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].substr(0, 22), "window 2.1.0.58 | 2.1.");
  EXPECT_EQ(log[1], "message You have the most recent version of Orvane.");

  log.clear();
  Publish(Description(Entry("Other", 9, 999, Installer(), sha)));
  Check(false);
  EXPECT_TRUE(log.empty());  // no entry for the program: nothing to say
}

TEST_F(VersionCheckerTest, ALinuxPackageIsNamedAfterItsAddressAndLimitedToItsStatedLength) {
  // Both a Mac and a Linux download are given with different Lengths. The expected name and limit
  // are the Linux ones (300000, not 999), so the Linux download is the one chosen.
  Publish(Description("<P AppName=\"Orvane\"><CurrentBuildVersion>58</CurrentBuildVersion><OSXDownload SHA256=\"" +
                      sha + "\" Length=\"999\">" + Installer("Mac.dmg") + "</OSXDownload><LinuxDownload SHA256=\"" +
                      sha + "\" Length=\"300000\">" + Installer("orvane_2.1_amd64.deb") + "</LinuxDownload></P>"));
  auto checker = std::make_shared<RecordingChecker>(ServerAddress(), log);
  checker->CheckForNewVersion(false);
  ASSERT_EQ(log.size(), 1u);
  // rfind("| ") finds the last field, which is the download file name.
  EXPECT_EQ(log[0].substr(log[0].rfind("| ")), "| orvane_2.1_amd64.deb");
  EXPECT_EQ(checker->installerLimit, 300000);
}

TEST_F(VersionCheckerTest, FailuresSayUnableToCheckWhenAskedForAndNothingWhenSilent) {
  const std::string newer = Description(Entry("Orvane", 2, 58, Installer(), sha));
  LocalHttpsServer stranger(TestCertificates::Untrusted());
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string server;
    std::string reason;
  } cases[] = {
      {"malformed", [&] { Publish("<Updates><Program AppName=\"Orvane\"></Updates>"); }, ServerAddress(),
       "The update description could not be read: "},
      {"html error page", [&] { Publish("<html><body>Oops"); }, ServerAddress(),
       "The update description could not be read: "},
      {"404", [&] { server.Serve("/Download/Rollwise.xml", HttpReply::Body("Not Found", 404)); }, ServerAddress(),
       "The update server answered with status 404."},
      {"bad signature",
       [&] {
         Publish(newer);
         // The signature covers the description with a comment appended, so it does not match the
         // bytes that are served.
         server.Serve("/Download/Rollwise.xml.sig", HttpReply::Body(Sign(newer + "<!-- -->")));
       },
       ServerAddress(), "The update description is not signed by the program's maker."},
      {"no signature",
       [&] {
         Publish(newer);
         server.Serve("/Download/Rollwise.xml.sig", HttpReply::Body("Not Found", 404));
       },
       ServerAddress(), "The update server answered with status 404."},
      {"installer elsewhere", [&] { Publish(Description(Entry("Orvane", 2, 58, stranger.Url("/orvane.deb"), sha))); },
       ServerAddress(), "The update description names an installer that is not on the update server"},
      {"installer over http",
       [&] { Publish(Description(Entry("Orvane", 2, 58, "http" + Installer().substr(5), sha))); }, ServerAddress(),
       "The update description names an installer that is not on the update server"},
      {"no checksum", [&] { Publish(Description(Entry("Orvane", 2, 58, Installer(), ""))); }, ServerAddress(),
       "The update description names no checksum for the installer."},
      {"unknown certificate", [&] { stranger.Serve("/Download/Rollwise.xml", HttpReply::Body(newer)); },
       stranger.Url("/Download"), "The server's certificate could not be verified: "},
      {"plain http server", [] {}, "http://127.0.0.1:1/Download", "Only secure (https) addresses are allowed: "},
      {"50 MB description", [&] { server.Serve("/Download/Rollwise.xml", HttpReply::Streamed(50 << 20)); },
       ServerAddress(), "The update description is larger than 4 MB and was not read."},
      {"endless description",
       [&] {
         HttpReply endless = HttpReply::Streamed(HttpReply::kEndless);
         // With no length announced, the limit can only be enforced while the body is being read.
         endless.announceLength = false;
         server.Serve("/Download/Rollwise.xml", endless);
       },
       ServerAddress(), "The update description is larger than 4 MB and was not read."},
      {"oversized signature",
       [&] {
         Publish(newer);
         // 1 << 20 is 1,048,576 bytes, against a 4 KB limit on the signature.
         server.Serve("/Download/Rollwise.xml.sig", HttpReply::Streamed(1 << 20));
       },
       ServerAddress(), "The update signature is larger than 4 KB and was not read."},
  };
  for (const Case& c : cases) {
    c.arrange();
    for (bool silent : {false, true}) {
      log.clear();
      auto checker = std::make_shared<RecordingChecker>(c.server, log);
      checker->CheckForNewVersion(silent);
      std::weak_ptr<RecordingChecker> running = checker;
      checker.reset();
      // Checks in both modes must let go of themselves after a failure.
      EXPECT_TRUE(WaitUntil([&] { return running.expired(); })) << c.name;
      if (silent) {
        EXPECT_TRUE(log.empty()) << c.name;
      } else {
        EXPECT_EQ(log.size(), 1u) << c.name;
        if (log.empty()) continue;
        std::string expected = "message Unable to check for updates. | " + c.reason;
        // Only the start of the message is compared, because reasons that end in ": " are followed
        // by details.
        EXPECT_EQ(log[0].substr(0, expected.size()), expected) << c.name << ": " << log[0];
      }
    }
  }
}

TEST_F(VersionCheckerTest, BeingUpToDateIsToldAsGoodNewsAndAFailureAsAWarning) {
  Publish(Description(Entry("Orvane", 2, 57, Installer(), sha)));
  Check(false);
  // Serving a 404 for the description path makes the second check fail.
  server.Serve("/Download/Rollwise.xml", HttpReply::Body("Not Found", 404));
  Check(false);
  EXPECT_EQ(log, (std::vector<std::string>{"message You have the most recent version of Orvane.",
                                           "message Unable to check for updates. | The update server answered "
                                           "with status 404."}));
  // Up to date is shown with the Information icon, a failure with the Warning icon.
  EXPECT_EQ(icons, (std::vector<DialogRequest::Icon>{DialogRequest::Icon::Information, DialogRequest::Icon::Warning}));
}

TEST_F(VersionCheckerTest, AServerThatNeverAnswersIsNotTakenForUpToDate) {
  HttpReply silent;
  silent.delivery = HttpReply::Delivery::NeverAnswer;
  server.Serve("/Download/Rollwise.xml", silent);
  // An asked-for check returns only at the deadline, reporting a failure rather than being up to
  // date.
  Check(false);
  EXPECT_EQ(log, std::vector<std::string>{"message Unable to check for updates. | The server did not answer in time."});
}

TEST_F(VersionCheckerTest, AServerTricklingAByteEverySecondMeetsTheDeadline) {
  // At one byte per second, 1000 bytes would take about 1000 seconds. Each byte keeps the
  // connection busy, so only a deadline on the whole check can end it, and its message differs
  // from that for a server that never answers.
  HttpReply trickle = HttpReply::Body(std::string(1000, ' '));
  trickle.delivery = HttpReply::Delivery::Trickle;
  trickle.trickleMilliseconds = 1000;
  server.Serve("/Download/Rollwise.xml", trickle);
  Check(false);
  EXPECT_EQ(log,
            std::vector<std::string>{"message Unable to check for updates. | The server took too long to answer."});
}

TEST_F(VersionCheckerTest, OneDeadlineCoversTheDescriptionAndTheSignatureTogether) {
  // Each of the two takes about 6 seconds, within the deadline on its own and past it together.
  const std::string xml = Description(Entry("Orvane", 2, 58, Installer(), sha));
  HttpReply description = HttpReply::Body(xml);
  description.delivery = HttpReply::Delivery::Trickle;
  // Spreads the body over about 6 seconds; for example, a 600-byte description gets 10 ms per
  // byte. Integer division makes the total slightly shorter.
  description.trickleMilliseconds = int(6000 / xml.size());
  HttpReply signature = HttpReply::Body(Sign(xml));
  signature.delivery = HttpReply::Delivery::Trickle;
  signature.trickleMilliseconds = int(6000 / signature.body.size());
  server.Serve("/Download/Rollwise.xml", description);
  server.Serve("/Download/Rollwise.xml.sig", signature);
  Check(false);
  EXPECT_EQ(log,
            std::vector<std::string>{"message Unable to check for updates. | The server took too long to answer."});
  // The signature was requested once, so the deadline ran out during the second fetch: it covers
  // both fetches together, not each one.
  EXPECT_EQ(server.RequestCount("/Download/Rollwise.xml.sig"), 1);
}

TEST_F(VersionCheckerTest, CancelLetsASilentCheckGoAlsoWhenItsFailureWasNeverDelivered) {
  HttpReply silent;
  silent.delivery = HttpReply::Delivery::NeverAnswer;
  server.Serve("/Download/Rollwise.xml", silent);
  // Waiting for a server that never answers; and failed at once, its failure still queued for an
  // event loop that, at the program's end, no longer runs.
  for (const std::string& address : {ServerAddress(), std::string("http://127.0.0.1:1/Download")}) {
    auto checker = std::make_shared<RecordingChecker>(address, log);
    checker->CheckForNewVersion(true);
    std::weak_ptr<RecordingChecker> running = checker;
    checker.reset();
    // Both checkers are still running after the test drops its reference: one is waiting on the
    // server, the other has a failure queued.
    EXPECT_FALSE(running.expired()) << address;  // it holds itself while it runs
    if (running.expired()) continue;
    // lock() gives a temporary reference that ends with this statement, so the checker can expire
    // before the next line.
    running.lock()->Cancel();
    EXPECT_TRUE(running.expired()) << address;
  }
  // After events are processed, the failure that was queued before Cancel is never shown.
  UiEvents::Process(200);
  EXPECT_TRUE(log.empty());
}

TEST_F(VersionCheckerTest, TheSilentCheckReturnsAtOnceAndStaysQuietWhenTheServerStalls) {
  HttpReply held = HttpReply::Body(std::string(1000, ' '));
  held.delivery = HttpReply::Delivery::Hold;
  // The reply is held after its first part (partBytes 10), so the request stays out.
  held.partBytes = 10;
  server.Serve("/Download/Rollwise.xml", held);
  Check(true);
  EXPECT_TRUE(log.empty());
}

TEST_F(VersionCheckerTest, TheUpdateWindowIsShownModallyAndTheCheckWaitsUntilItCloses) {
  Publish(Description(Entry("Orvane", 2, 58, Installer(), sha)));
  std::string shown;
  QTimer closer;
  // Polls every 20 ms for a modal window, records its title and closes it. The real VersionChecker
  // runs the update window modally.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shown = modal->windowTitle().toStdString();
      modal->close();  // the close box
    }
  });
  closer.start(20);
  VersionChecker checker("Orvane", ServerAddress(), nullptr);
  checker.CheckForNewVersion(false);
  // The title is set only if CheckForNewVersion waited until the modal window was closed. The log
  // stays empty because the real checker writes nothing to it and no message is shown.
  EXPECT_EQ(shown, "Update Information");
  EXPECT_TRUE(log.empty());
}
