// The HTTPS client against a real local HTTPS server: answers, refusals (plain http, redirects to
// it or off the host, an unknown certificate), time-outs, deadlines, size and stall limits,
// downloads into files, the memory a large one takes, and what is left of them after a failure or
// a Disconnect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "framework/FolderItem.h"
#include "framework/HTTPSocket.h"
#include "framework/PrivateFolder.h"
#include "support/LocalHttpsServer.h"
#include "support/TempFolder.h"
#include "support/Wait.h"

namespace {

// Each test gets its own local server, socket, recorders and temporary folder; SetUp trusts the
// test authority that signs the server's certificate and TearDown forgets it, so no later test
// inherits that trust.
class HTTPSocketTest : public ::testing::Test {
protected:
  void SetUp() override { HTTPSocket::TrustCertificateForTesting(TestCertificates::AuthorityPem()); }
  void TearDown() override { HTTPSocket::ForgetTrustedCertificatesForTesting(); }

  // Records every event of the socket.
  void Record() {
    socket.ReceiveProgress = [this](int64_t received, int64_t total) { progress.push_back({received, total}); };
    // Each event becomes one string such as "page 200 abcdef", "file 200 <contents>" or "error
    // <code>", so a test compares the whole sequence with one vector.
    socket.PageReceived = [this](const std::string&, int status, const HTTPHeaders&, const std::string& body) {
      events.push_back("page " + std::to_string(status) + " " + body);
    };
    socket.DownloadComplete = [this](const std::string&, int status, const HTTPHeaders&,
                                     std::shared_ptr<FolderItem> file) {
      // The file is read when DownloadComplete fires, so the expected text holds only if the file
      // is complete and present by then.
      events.push_back("file " + std::to_string(status) + " " + TempFolder::Read(file->NativePath()));
    };
    socket.Error = [this](int code, const std::string&) { events.push_back("error " + std::to_string(code)); };
  }
  // True once any event is recorded; false when WaitUntil stops waiting first.
  bool WaitForEvent() { return WaitUntil([&] { return !events.empty(); }); }

  // Members are destroyed in reverse order, so the temporary folder and the socket go before the
  // server they talk to.
  LocalHttpsServer server;
  HTTPSocket socket;
  std::vector<std::pair<int64_t, int64_t>> progress;
  std::vector<std::string> events;
  TempFolder temp;
};

}  // namespace

// A 404 is an answer, not a failure: its body comes back, the status is kept and the error code
// stays NoError.
TEST_F(HTTPSocketTest, SynchronousGetAnswersTheBodyWhateverTheStatus) {
  server.Serve("/a.xml", HttpReply::Body("<a/>"));
  server.Serve("/gone", HttpReply::Body("no such page", 404));
  EXPECT_EQ(socket.Get(server.Url("/a.xml"), 5), "<a/>");
  EXPECT_EQ(socket.HTTPStatusCode(), 200);
  EXPECT_EQ(socket.LastErrorCode(), HTTPSocket::NoError);
  EXPECT_EQ(socket.Get(server.Url("/gone"), 5), "no such page");
  EXPECT_EQ(socket.HTTPStatusCode(), 404);
  EXPECT_EQ(socket.LastErrorCode(), HTTPSocket::NoError);
}

// Plain http, other schemes and unparsable text are refused, a redirect to http is refused, and
// the stranger's certificate is not signed by the trusted authority; every refusal must give an
// empty body, status 0 and a message.
TEST_F(HTTPSocketTest, RefusesWhatIsNotSecure) {
  LocalHttpsServer stranger(TestCertificates::Untrusted());
  stranger.Serve("/a", HttpReply::Body("secret"));
  server.Serve("/to-http", HttpReply::Redirect("http://127.0.0.1:" + std::to_string(server.Port()) + "/a"));
  server.Serve("/to-https", HttpReply::Redirect(server.Url("/a")));
  server.Serve("/a", HttpReply::Body("fine"));
  struct Case {
    std::string url;
    int error;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(server.Port()) + "/a", HTTPSocket::InsecureAddress},
      {"ftp://127.0.0.1/a", HTTPSocket::InsecureAddress},
      {"not an address", HTTPSocket::InsecureAddress},
      {server.Url("/to-http"), HTTPSocket::RedirectRefused},
      {stranger.Url("/a"), HTTPSocket::CertificateRejected},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(socket.Get(c.url, 5), "") << c.url;
    EXPECT_EQ(socket.LastErrorCode(), c.error) << c.url;
    EXPECT_EQ(socket.HTTPStatusCode(), 0) << c.url;
    EXPECT_FALSE(socket.LastErrorMessage().empty()) << c.url;
  }
  EXPECT_EQ(server.RequestCount("/a"), 0);  // the plain-http redirect was not followed
  // A redirect that stays on https is followed, and only now does /a see a request.
  EXPECT_EQ(socket.Get(server.Url("/to-https"), 5), "fine");
  EXPECT_EQ(server.RequestCount("/a"), 1);
}

// The reply never comes, so the time-out of 1 passed to Get ends the call.
TEST_F(HTTPSocketTest, AServerThatNeverAnswersTimesOut) {
  HttpReply silent;
  silent.delivery = HttpReply::Delivery::NeverAnswer;
  server.Serve("/silent", silent);
  EXPECT_EQ(socket.Get(server.Url("/silent"), 1), "");
  EXPECT_EQ(socket.LastErrorCode(), HTTPSocket::TimedOut);
}

// At one byte each 200 ms, 5 bytes a second, the 1000 bytes would take 200 seconds; data keeps
// arriving within the time-out of 1, so only the Deadline of 2 over the whole request stops it.
TEST_F(HTTPSocketTest, ATrickleThatKeepsTheTimeOutAliveStillMeetsTheDeadline) {
  HttpReply trickle = HttpReply::Body(std::string(1000, 'x'));
  trickle.delivery = HttpReply::Delivery::Trickle;
  trickle.trickleMilliseconds = 200;
  server.Serve("/slow", trickle);
  socket.Deadline = 2;
  EXPECT_EQ(socket.Get(server.Url("/slow"), 1), "");
  EXPECT_EQ(socket.LastErrorCode(), HTTPSocket::DeadlinePassed);
}

// The port comes from a server already destroyed, so nothing is expected to listen on it.
TEST_F(HTTPSocketTest, AConnectionRefusedIsAnError) {
  int port;
  {
    LocalHttpsServer gone;
    port = gone.Port();
  }
  EXPECT_EQ(socket.Get("https://127.0.0.1:" + std::to_string(port) + "/a", 5), "");
  EXPECT_EQ(socket.LastErrorCode(), HTTPSocket::ConnectionFailed);
}

// Get with only a URL returns at once; the last progress carries the announced length as its
// total, 6, or 0 when the server sends no length.
TEST_F(HTTPSocketTest, AsynchronousPageReportsProgressWithTheAnnouncedTotal) {
  Record();
  HttpReply unannounced = HttpReply::Body("abcdef");
  unannounced.announceLength = false;
  server.Serve("/known", HttpReply::Body("abcdef"));
  server.Serve("/unknown", unannounced);
  for (auto [path, total] : {std::pair{"/known", 6}, std::pair{"/unknown", 0}}) {
    progress.clear();
    events.clear();
    socket.Get(server.Url(path));
    EXPECT_TRUE(socket.IsConnected());
    EXPECT_TRUE(events.empty());  // events come from the event loop, never from inside the call
    EXPECT_TRUE(WaitForEvent()) << path;
    EXPECT_EQ(events, std::vector<std::string>{"page 200 abcdef"}) << path;
    EXPECT_FALSE(progress.empty()) << path;
    // Skips the comparison below, as back() on an empty vector is undefined.
    if (progress.empty()) continue;
    EXPECT_EQ(progress.back(), (std::pair<int64_t, int64_t>{6, total})) << path;
    EXPECT_FALSE(socket.IsConnected());
  }
}

// With a file given, the body goes to the file; the final progress reports 200000 of 200000, the
// announced length.
TEST_F(HTTPSocketTest, DownloadsIntoANewFile) {
  Record();
  std::string body(200000, 'z');
  server.Serve("/big", HttpReply::Body(body));
  auto file = FolderItem::Create(temp / "big.bin");
  socket.Get(server.Url("/big"), file);
  ASSERT_TRUE(WaitForEvent());
  EXPECT_EQ(events, std::vector<std::string>{"file 200 " + body});
  EXPECT_EQ(progress.back(), (std::pair<int64_t, int64_t>{200000, 200000}));
}

// An existing file and a symbolic link to one are both refused with FileError before any request
// is made, as the zero request count shows, and neither target changes.
TEST_F(HTTPSocketTest, NeverWritesThroughAnExistingFileOrLink) {
  Record();
  server.Serve("/a", HttpReply::Body("payload"));
  TempFolder::Write(temp / "victim", "precious");
  TempFolder::Write(temp / "existing", "old");
  std::filesystem::create_symlink(temp / "victim", temp / "link");
  for (const char* name : {"existing", "link"}) {
    events.clear();
    socket.Get(server.Url("/a"), FolderItem::Create(temp / name));
    EXPECT_TRUE(WaitForEvent()) << name;
    EXPECT_EQ(events, std::vector<std::string>{"error " + std::to_string(HTTPSocket::FileError)}) << name;
  }
  EXPECT_EQ(TempFolder::Read(temp / "victim"), "precious");
  EXPECT_EQ(TempFolder::Read(temp / "existing"), "old");
  EXPECT_EQ(server.RequestCount("/a"), 0);
}

// The server sends 20000 of the 50000 bytes and stops; the loss counts as ConnectionFailed and the
// partial file is removed.
TEST_F(HTTPSocketTest, ATransferCutOffMidwayFailsAndLeavesNoFile) {
  Record();
  HttpReply cut = HttpReply::Body(std::string(50000, 'c'));
  cut.delivery = HttpReply::Delivery::CutOff;
  cut.partBytes = 20000;
  server.Serve("/cut", cut);
  auto file = FolderItem::Create(temp / "cut.bin");
  socket.Get(server.Url("/cut"), file);
  ASSERT_TRUE(WaitForEvent());
  EXPECT_EQ(events, std::vector<std::string>{"error " + std::to_string(HTTPSocket::ConnectionFailed)});
  EXPECT_FALSE(file->Exists());
}

TEST_F(HTTPSocketTest, DisconnectEndsTheTransferSilentlyAndRemovesThePartialFile) {
  Record();
  HttpReply held = HttpReply::Body(std::string(50000, 'h'));
  held.delivery = HttpReply::Delivery::Hold;
  held.partBytes = 1000;
  server.Serve("/held", held);
  auto file = FolderItem::Create(temp / "held.bin");
  socket.Get(server.Url("/held"), file);
  // Waits for the first progress so that the 1000 held bytes have made the file exist before
  // Disconnect.
  ASSERT_TRUE(WaitUntil([&] { return !progress.empty(); }));
  EXPECT_TRUE(file->Exists());
  socket.Disconnect();
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_FALSE(file->Exists());
  // The progress count is kept so that any late report of the cut transfer shows up as a change.
  size_t seen = progress.size();
  server.Serve("/after", HttpReply::Body("after"));
  EXPECT_EQ(socket.Get(server.Url("/after"), 5), "after");  // the socket is usable again
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(progress.size(), seen);
}

// Destroying the socket from inside its own PageReceived handler must not crash, and the handler
// runs on to its end.
TEST_F(HTTPSocketTest, ASocketMayBeDestroyedByItsOwnHandler) {
  server.Serve("/a", HttpReply::Body("a"));
  auto owned = std::make_unique<HTTPSocket>();
  bool handled = false;
  owned->PageReceived = [&](const std::string&, int, const HTTPHeaders&, const std::string&) {
    owned.reset();
    handled = true;
  };
  owned->Get(server.Url("/a"));
  ASSERT_TRUE(WaitUntil([&] { return handled; }));
  EXPECT_EQ(owned, nullptr);
}

// With a 1 MB limit, a length announced as 50 << 20, a stream of 3 << 20 with no length, an
// endless stream and one byte over all fail with TooLarge, while exactly the limit is read whole;
// the message names the limit through SizeText.
TEST_F(HTTPSocketTest, AnAnswerLongerThanTheLimitIsNotRead) {
  const int64_t limit = 1 << 20;
  HttpReply unannounced = HttpReply::Streamed(3 << 20);
  unannounced.announceLength = false;
  server.Serve("/announced", HttpReply::Streamed(50 << 20));
  server.Serve("/unannounced", unannounced);
  server.Serve("/endless", HttpReply::Streamed(HttpReply::kEndless));
  server.Serve("/just-over", HttpReply::Body(std::string(limit + 1, 'o')));
  server.Serve("/at-limit", HttpReply::Body(std::string(limit, 'a')));
  socket.MaximumSize = limit;
  for (const char* path : {"/announced", "/unannounced", "/endless", "/just-over"}) {
    EXPECT_EQ(socket.Get(server.Url(path), 5), "") << path;
    EXPECT_EQ(socket.LastErrorCode(), HTTPSocket::TooLarge) << path;
    EXPECT_EQ(socket.LastErrorMessage(), "The answer is larger than 1 MB.") << path;
  }
  EXPECT_EQ(socket.Get(server.Url("/at-limit"), 5).size(), size_t(limit));
  EXPECT_EQ(socket.LastErrorCode(), HTTPSocket::NoError);

  // The same limit holds for a page read asynchronously and for a download into a file.
  Record();
  // The asynchronous page and the file download of the endless stream stop at the same limit, and
  // the file is removed.
  socket.Get(server.Url("/endless"));
  ASSERT_TRUE(WaitForEvent());
  EXPECT_EQ(events, std::vector<std::string>{"error " + std::to_string(HTTPSocket::TooLarge)});
  events.clear();
  auto file = FolderItem::Create(temp / "endless.bin");
  socket.Get(server.Url("/endless"), file);
  ASSERT_TRUE(WaitForEvent());
  EXPECT_EQ(events, std::vector<std::string>{"error " + std::to_string(HTTPSocket::TooLarge)});
  EXPECT_FALSE(file->Exists());
}

// 20 bytes in each second is under StallBytes of 100 per StallSeconds of 1, so the download stalls
// although bytes keep arriving.
TEST_F(HTTPSocketTest, ATrickleSlowerThanTheStallLimitEndsTheDownloadAndRemovesTheFile) {
  Record();
  HttpReply trickle = HttpReply::Body(std::string(1000, 't'));
  trickle.delivery = HttpReply::Delivery::Trickle;
  trickle.trickleMilliseconds = 50;  // 20 bytes a second: the idle time-out never comes
  server.Serve("/trickle", trickle);
  socket.StallSeconds = 1;
  socket.StallBytes = 100;
  auto file = FolderItem::Create(temp / "trickle.bin");
  socket.Get(server.Url("/trickle"), file);
  ASSERT_TRUE(WaitForEvent());
  EXPECT_EQ(events, std::vector<std::string>{"error " + std::to_string(HTTPSocket::Stalled)});
  EXPECT_EQ(socket.LastErrorMessage(), "Less than 100 bytes arrived in 1 second.");
  EXPECT_FALSE(progress.empty());  // it had begun
  EXPECT_FALSE(file->Exists());
}

TEST_F(HTTPSocketTest, RedirectsMayBeKeptOnTheHostAskedFor) {
  // Both names are this machine and the server's certificate carries both, so only the host
  // rule tells them apart.
  const std::string port = std::to_string(server.Port());
  server.Serve("/a", HttpReply::Body("fine"));
  server.Serve("/to-other-name", HttpReply::Redirect("https://localhost:" + port + "/a"));
  server.Serve("/to-same-host", HttpReply::Redirect("/a"));
  LocalHttpsServer other;
  other.Serve("/a", HttpReply::Body("elsewhere"));
  server.Serve("/to-other-port", HttpReply::Redirect(other.Url("/a")));

  EXPECT_EQ(socket.Get(server.Url("/to-other-name"), 5), "fine");  // followed unless asked not to
  socket.RedirectsStayOnHost = true;
  for (const char* path : {"/to-other-name", "/to-other-port"}) {
    EXPECT_EQ(socket.Get(server.Url(path), 5), "") << path;
    EXPECT_EQ(socket.LastErrorCode(), HTTPSocket::RedirectRefused) << path;
    EXPECT_EQ(socket.LastErrorMessage().rfind("The server redirected to another host: https://", 0), 0u)
        << socket.LastErrorMessage();
  }
  EXPECT_EQ(other.RequestCount("/a"), 0);
  EXPECT_EQ(server.RequestCount("/a"), 1);
  EXPECT_EQ(socket.Get(server.Url("/to-same-host"), 5), "fine");
}

namespace {

// The process's resident memory and its peak, in bytes.
int64_t StatusBytes(const char* field) {
  // Finds the line starting with field and reads the number after it, in kB, so "VmRSS:   5120 kB"
  // gives 5120 * 1024 bytes; stoll skips the spaces and stops at " kB". A missing field gives 0.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field))) * 1024;
  return 0;
}

}  // namespace

// A 200 MB download must keep resident memory under 32 MB above its starting level; the peak is
// sampled at each progress report and read once more from VmHWM after the end.
TEST_F(HTTPSocketTest, ALargeDownloadKeepsMemoryFlat) {
  const int64_t size = int64_t(200) << 20;
  server.Serve("/large", HttpReply::Streamed(size));
  // 0 is expected to lift the size limit, as the 200 MB download must finish without an error.
  socket.MaximumSize = 0;
  int64_t received = 0;
  int progressEvents = 0;
  int64_t peak = 0;
  socket.ReceiveProgress = [&](int64_t bytes, int64_t) {
    received = bytes;
    ++progressEvents;
    peak = std::max(peak, StatusBytes("VmRSS:"));
  };
  bool done = false;
  socket.DownloadComplete = [&](const std::string&, int, const HTTPHeaders&, std::shared_ptr<FolderItem>) {
    done = true;
  };
  // Any error fails the test at once with the socket's message.
  socket.Error = [&](int, const std::string& message) { FAIL() << message; };
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";  // the peak starts again from here
  }
  int64_t baseline = StatusBytes("VmRSS:");
  auto file = FolderItem::Create(temp / "large.bin");
  socket.Get(server.Url("/large"), file);
  // A longer wait, 300, as the download is large.
  ASSERT_TRUE(WaitUntil([&] { return done; }, 300));
  peak = std::max(peak, StatusBytes("VmHWM:"));
  EXPECT_EQ(received, size);
  EXPECT_EQ(int64_t(std::filesystem::file_size(file->NativePath())), size);
  EXPECT_GT(progressEvents, 0);
  // The figure goes to the test report even where the check below is skipped.
  RecordProperty("above_baseline_MB", int((peak - baseline) >> 20));
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer holds up to 256 MB of freed blocks back on purpose: the bound says nothing there.
  return;
#endif
  EXPECT_LT(peak - baseline, int64_t(32) << 20) << "peak " << (peak >> 20) << " MB, baseline " << (baseline >> 20)
                                                  << " MB, " << progressEvents << " progress events";
}

// A unit is used only when the size is an exact multiple: 4097 is not a whole number of KB, so it
// stays in bytes; one byte is singular, zero plural.
TEST(HTTPSocketSizeText, SaysWholeUnitsWhereItCan) {
  struct Case {
    int64_t bytes;
    std::string text;
  } cases[] = {{1, "1 byte"},         {300, "300 bytes"},     {1024, "1 KB"},  {4 << 10, "4 KB"},
               {(4 << 10) + 1, "4097 bytes"}, {2 << 20, "2 MB"}, {int64_t(1) << 30, "1 GB"}, {0, "0 bytes"}};
  for (const Case& c : cases) EXPECT_EQ(HTTPSocket::SizeText(c.bytes), c.text) << c.bytes;
}

// A private folder is made inside the given one, two of them get different paths, and at the end
// of their scope the unkept one goes with its file while the kept one stays, leaving one entry.
TEST(PrivateFolderTest, IsOnlyTheUsersAndGoesWithItsContentsUnlessKept) {
  TempFolder temp;
  std::string kept;
  {
    PrivateFolder folder(*FolderItem::Create(temp.Path()));
    ASSERT_NE(folder.Folder(), nullptr);
    auto perms = std::filesystem::status(folder.Folder()->NativePath()).permissions();
    // Masked to the permission bits, the folder must grant read, write and execute to its owner
    // and nothing to group or others.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    TempFolder::Write(folder.Folder()->NativePath() + "/f", "x");
    PrivateFolder second(*FolderItem::Create(temp.Path()));
    EXPECT_NE(second.Folder()->NativePath(), folder.Folder()->NativePath());
    second.Keep();
    kept = second.Folder()->NativePath();
  }
  EXPECT_EQ(temp.EntryCount(), 1u);
  EXPECT_TRUE(std::filesystem::exists(kept));
}
