// The update window against a real local HTTPS server: what it shows, the download into a private
// folder, the checksum, handing the file to the desktop, the download's limits (length, pace,
// host), and what is left after every way a download can end.
#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <cstdlib>
#include <filesystem>

#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "support/DesktopRecorder.h"
#include "support/UiEvents.h"
#include "support/Wait.h"
#include "updater/UpdaterWindow.h"
#include "UpdaterTesting.h"

namespace {

// The message shown when the server answers with a failing status, such as the 404 for a missing
// path.
const std::string kDownloadErrorText =
    "The download file was not found.  Be sure it is located in the location specified in the XML file on the server.";

class UpdaterWindowTest : public UpdaterTest {
protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    installer = std::string(299997, 'i') + "end";  // 300000 bytes: half is 50 %
    server.Serve("/Download/orvane.deb", HttpReply::Body(installer));
  }

  std::unique_ptr<UpdaterWindow> Make(const std::string& url, const std::string& sha256, bool actualName = false,
                                      int64_t length = 0) {
    auto logo = std::make_shared<Picture>(32, 32);
    logo->Graphics().ForeColor(Color(200, 0, 0));
    logo->Graphics().FillRect(0, 0, 32, 32);
    auto w = std::make_unique<UpdaterWindow>("2.1.0.58", "Faster.\nSmaller.", url, "Orvane", logo,
                                             FolderItem::Create(downloads.Path()), actualName, sha256, length);
    w->Show();
    return w;
  }
  // The installer served at setup, with its true checksum, so this download succeeds.
  std::unique_ptr<UpdaterWindow> MakeForInstaller() {
    return Make(server.Url("/Download/orvane.deb"), Crypto::SHA256Hex(installer));
  }
  // Return, typed where the focus is when the window opens: in the release notes.
  static void PressDownload(UpdaterWindow& w) { UiEvents::Key(w.ChangesArea, Qt::Key_Return); }
  // The one file in the one private folder of the downloads, or "".
  std::string DownloadedFile() const {
    // Returns from inside the loops at the first file found; each download gets a private folder
    // of its own inside the downloads folder.
    for (const auto& folder : std::filesystem::directory_iterator(downloads.Path()))
      for (const auto& file : std::filesystem::directory_iterator(folder.path())) return file.path().string();
    return "";
  }
  // While a download holds after its first bytes.
  void HoldDownload(bool announceLength = true) {
    // Sends half the installer (150000 bytes), then keeps the connection open without ending it;
    // announceLength decides whether the reply states the full length, which the progress bar
    // needs.
    HttpReply held = HttpReply::Body(installer);
    held.delivery = HttpReply::Delivery::Hold;
    held.partBytes = installer.size() / 2;
    held.announceLength = announceLength;
    server.Serve("/Download/orvane.deb", held);
  }

  std::string installer;
  TempFolder downloads;
  DesktopRecorder desktop;
};

}  // namespace

// Logo red at (61, 61) means the icon area is at least 62 pixels across, so the 32-pixel logo was
// scaled up to fill it.
TEST_F(UpdaterWindowTest, ShowsBothVersionsTheNotesAndTheDownloadButton) {
  auto w = MakeForInstaller();
  EXPECT_EQ(w->Title(), "Update Information");
  EXPECT_EQ(w->NativeWidget()->minimumSize(), w->NativeWidget()->maximumSize());  // fixed size
  EXPECT_EQ(w->UpdateLabel.Text(), "There is an update available for Orvane.");
  EXPECT_TRUE(w->UpdateLabel.Bold());
  EXPECT_EQ(w->StaticText2.Text(), "Your Version:");
  EXPECT_EQ(w->CurrentVersionText.Text(), "2.1.0.57");
  EXPECT_EQ(w->StaticText3.Text(), "New Version:");
  EXPECT_EQ(w->NewVersionText.Text(), "2.1.0.58");
  EXPECT_EQ(w->ChangesArea.Text(), "Faster.\nSmaller.");
  EXPECT_TRUE(w->ChangesArea.ReadOnly());
  EXPECT_EQ(w->InfoLabel.Text(),
            "If you are not ready to update now, you can check again later using File->Check for Updates.");
  EXPECT_EQ(w->DownloadLabel.Text(),
            "Orvane will quit and automatically start the installer when the download is complete.");
  EXPECT_FALSE(w->DownloadLabel.Visible());
  EXPECT_FALSE(w->DownloadProgress.Visible());
  EXPECT_EQ(w->OKCancelControl1.RightButton().Caption(), "Download");
  EXPECT_TRUE(w->OKCancelControl1.ActionButtonEnabled());
  EXPECT_TRUE(w->OKCancelControl1.RightButton().Default());
  EXPECT_EQ(w->OKCancelControl1.LeftButton().Caption(), "Cancel");
  QImage icon = UiEvents::Snapshot(w->AppIcon);
  EXPECT_EQ(icon.pixelColor(2, 2), QColor(200, 0, 0));  // the logo, scaled to the whole icon area
  EXPECT_EQ(icon.pixelColor(61, 61), QColor(200, 0, 0));
  // Pictures are saved only when ORVANE_SNAPSHOTS names a folder; the second one is taken
  // mid-download, at 50 %.
  if (const char* folder = std::getenv("ORVANE_SNAPSHOTS")) {
    w->NativeWidget()->grab().save(QString(folder) + "/UpdaterWindow.png");
    HoldDownload();
    PressDownload(*w);
    ASSERT_TRUE(WaitUntil([&] { return w->DownloadProgress.Value() == 50; }));
    w->NativeWidget()->grab().save(QString(folder) + "/UpdaterWindowDownloading.png");
  }
}

// The whole success path: a second Return during the download does nothing, as the single request
// proves; the file keeps the default name MacInstaller.dmg in a private folder with owner-only
// permissions, and the window closes and the application quits.
TEST_F(UpdaterWindowTest, DownloadVerifiesTheFileHandsItToTheDesktopAndQuits) {
  auto w = MakeForInstaller();
  w->ChangesArea.SetFocus();
  PressDownload(*w);  // Return presses the default button
  EXPECT_FALSE(w->OKCancelControl1.ActionButtonEnabled());
  EXPECT_TRUE(w->DownloadLabel.Visible());
  EXPECT_TRUE(w->DownloadProgress.Visible());
  PressDownload(*w);  // not twice
  ASSERT_TRUE(WaitUntil([&] { return !desktop.Opened().empty(); }));
  ASSERT_EQ(desktop.Opened().size(), 1u);
  std::filesystem::path file = desktop.Opened()[0];
  EXPECT_EQ(file.filename(), "MacInstaller.dmg");
  EXPECT_EQ(file.parent_path().parent_path(), downloads.Path());
  // Masking with perms::all drops the set-id and sticky bits, so only read, write and execute for
  // the owner may remain.
  EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(TempFolder::Read(file), installer);  // kept for the desktop to open
  EXPECT_EQ(w->DownloadProgress.Value(), 100);
  EXPECT_TRUE(w->IsClosed());
  EXPECT_TRUE(App().Quitting());
  EXPECT_EQ(server.RequestCount("/Download/orvane.deb"), 1);
}

TEST_F(UpdaterWindowTest, ProgressFollowsTheAnnouncedLengthAndStaysAtZeroWithoutOne) {
  for (bool announced : {true, false}) {
    HoldDownload(announced);
    auto w = MakeForInstaller();
    // Noted after the window's own handler has shown the progress. (The file on disk is no
    // measure: its last bytes may wait in the file's write buffer while the server holds.)
    int64_t arrived = 0;
    // The window's own handler still runs first, so arrived changes only after the bar was
    // updated.
    auto shows = w->DownloadSocket.ReceiveProgress;
    w->DownloadSocket.ReceiveProgress = [&arrived, shows](int64_t received, int64_t total) {
      shows(received, total);
      arrived = received;
    };
    PressDownload(*w);
    // With a stated length, 150000 of 300000 bytes shows 50; without one the bar stays at 0
    // instead of guessing.
    EXPECT_TRUE(WaitUntil([&] { return arrived == int64_t(installer.size() / 2); })) << arrived;
    EXPECT_EQ(w->DownloadProgress.Value(), announced ? 50 : 0);
    UiEvents::Key(w->NativeWidget(), Qt::Key_Escape);  // the cancel key
    EXPECT_TRUE(w->IsClosed());
  }
}

// A 404 and a checksum mismatch both end the download for good: Download stays disabled, the
// window stays open and shows the reason, and no folder is left behind.
TEST_F(UpdaterWindowTest, AFailedStatusOrAWrongChecksumLeavesNothingAndOpensNothing) {
  struct Case {
    std::string name;
    std::string url;
    std::string sha;
    std::string message;
  } cases[] = {
      {"404", server.Url("/Download/missing.deb"), Crypto::SHA256Hex(installer), kDownloadErrorText},
      {"checksum", server.Url("/Download/orvane.deb"), Crypto::SHA256Hex(installer + "x"),
       "The downloaded file does not match the update description and was deleted."},
  };
  for (const Case& c : cases) {
    auto w = Make(c.url, c.sha);
    PressDownload(*w);
    EXPECT_TRUE(WaitUntil([&] { return w->DownloadLabel.Text() == c.message; })) << c.name;
    EXPECT_EQ(downloads.EntryCount(), 0u) << c.name;
    EXPECT_FALSE(w->OKCancelControl1.ActionButtonEnabled()) << c.name;  // only Cancel remains
    EXPECT_FALSE(w->IsClosed()) << c.name;
  }
  EXPECT_TRUE(desktop.Opened().empty());
  EXPECT_FALSE(App().Quitting());
}

// Three transfer failures: a reply cut off midway, plain http sent to the HTTPS server, and a port
// whose server has already shut down; each one re-enables Download and resets the bar.
TEST_F(UpdaterWindowTest, ATransferErrorResetsTheProgressAndDownloadCanBeTriedAgain) {
  HttpReply cut = HttpReply::Body(installer);
  cut.delivery = HttpReply::Delivery::CutOff;
  cut.partBytes = installer.size() / 2;
  server.Serve("/Download/cut.deb", cut);
  int closedPort;
  {
    LocalHttpsServer gone;
    closedPort = gone.Port();
  }
  std::string sha = Crypto::SHA256Hex(installer);
  // substr(5) drops "https", so prefixing "http" keeps host, port and path.
  for (std::string url : {server.Url("/Download/cut.deb"), "http" + server.Url("/Download/orvane.deb").substr(5),
                          "https://127.0.0.1:" + std::to_string(closedPort) + "/Download/orvane.deb"}) {
    auto w = Make(url, sha);
    PressDownload(*w);
    EXPECT_TRUE(WaitUntil([&] { return w->OKCancelControl1.ActionButtonEnabled(); })) << url;
    // 21 is the length of "The download failed: ".
    EXPECT_EQ(w->DownloadLabel.Text().substr(0, 21), "The download failed: ") << url;
    EXPECT_EQ(w->DownloadProgress.Value(), 0) << url;
    EXPECT_EQ(downloads.EntryCount(), 0u) << url;
  }
  // Once the server serves the whole file, the same window's second try goes through.
  auto w = Make(server.Url("/Download/cut.deb"), sha);
  PressDownload(*w);
  ASSERT_TRUE(WaitUntil([&] { return w->OKCancelControl1.ActionButtonEnabled(); }));
  EXPECT_TRUE(desktop.Opened().empty());
  // Replacing the cut reply before the second Return shows that the same window keeps no state
  // that blocks a retry.
  server.Serve("/Download/cut.deb", HttpReply::Body(installer));
  PressDownload(*w);
  ASSERT_TRUE(WaitUntil([&] { return !desktop.Opened().empty(); }));
  EXPECT_EQ(TempFolder::Read(desktop.Opened()[0]), installer);
}

TEST_F(UpdaterWindowTest, ADownloadPastItsLengthTooSlowOrOffTheServerStopsLeavesNothingAndSaysWhy) {
  const std::string sha = Crypto::SHA256Hex(installer);
  // A default window's socket is capped at kInstallerSizeCap; a stated length sets a smaller cap,
  // as the 1000-byte and 64 KB (64 << 10 = 65536) cases show.
  EXPECT_EQ(MakeForInstaller()->DownloadSocket.MaximumSize, UpdaterWindow::kInstallerSizeCap);
  HttpReply trickle = HttpReply::Body(installer);
  trickle.delivery = HttpReply::Delivery::Trickle;
  trickle.trickleMilliseconds = 50;  // never idle long enough for the time-out
  server.Serve("/Download/trickle.deb", trickle);
  // Both names are this machine, and the certificate is good for both: only the host differs.
  server.Serve("/Download/moved.deb",
               HttpReply::Redirect("https://localhost:" + std::to_string(server.Port()) + "/Download/orvane.deb"));
  struct Case {
    std::string name;
    std::string url;
    int64_t length;
    std::string message;
  } cases[] = {
      {"longer than stated", server.Url("/Download/orvane.deb"), 1000,
       "The installer is larger than 1000 bytes and was not downloaded."},
      {"endless", server.Url("/Download/endless.deb"), 64 << 10,
       "The installer is larger than 64 KB and was not downloaded."},
      {"trickle", server.Url("/Download/trickle.deb"), 0,
       "The download stalled. Less than 1 KB arrived in 2 seconds."},
      {"another host", server.Url("/Download/moved.deb"), 0,
       "The download failed: The server redirected to another host: https://localhost:" +
           std::to_string(server.Port()) + "/Download/orvane.deb"},
  };
  // An endless stream never finishes on its own, so only its case's 64 KB cap can stop it.
  server.Serve("/Download/endless.deb", HttpReply::Streamed(HttpReply::kEndless));
  for (const Case& c : cases) {
    auto w = Make(c.url, sha, false, c.length);
    // Shortened stall limits: fewer than 1024 bytes in 2 seconds counts as stalled, even from a
    // trickle that is never idle.
    w->DownloadSocket.StallSeconds = 2;
    w->DownloadSocket.StallBytes = 1 << 10;
    PressDownload(*w);
    EXPECT_TRUE(WaitUntil([&] { return w->OKCancelControl1.ActionButtonEnabled(); })) << c.name;
    EXPECT_EQ(w->DownloadLabel.Text(), c.message) << c.name;
    EXPECT_EQ(w->DownloadProgress.Value(), 0) << c.name;
    EXPECT_EQ(downloads.EntryCount(), 0u) << c.name;
    if (const char* folder = std::getenv("ORVANE_SNAPSHOTS"))
      w->NativeWidget()->grab().save(QString(folder) + "/UpdaterWindow " + QString::fromStdString(c.name) + ".png");
  }
  EXPECT_TRUE(desktop.Opened().empty());
  EXPECT_FALSE(App().Quitting());

  // A redirect on the update server itself is followed.
  server.Serve("/Download/latest.deb", HttpReply::Redirect(server.Url("/Download/orvane.deb")));
  // A stated length equal to the file's size, 300000, still lets the whole file through.
  auto w = Make(server.Url("/Download/latest.deb"), sha, false, int64_t(installer.size()));
  PressDownload(*w);
  ASSERT_TRUE(WaitUntil([&] { return !desktop.Opened().empty(); }));
  EXPECT_EQ(TempFolder::Read(desktop.Opened()[0]), installer);
}

// Each way of stopping comes after the first bytes reached the disk, and must close the window,
// drop the connection and delete the download's folder.
TEST_F(UpdaterWindowTest, CancelTheCancelKeyOrTheCloseBoxDuringADownloadLeaveNothingAndOpenNothing) {
  HoldDownload();
  std::pair<std::string, std::function<void(UpdaterWindow&)>> ways[] = {
      {"Cancel", [](UpdaterWindow& w) { UiEvents::Click(w.OKCancelControl1.LeftButton(), 10, 10); }},
      {"Escape", [](UpdaterWindow& w) { UiEvents::Key(w.ChangesArea, Qt::Key_Escape); }},
      {"close box", [](UpdaterWindow& w) { w.NativeWidget()->close(); }},
  };
  for (auto& [name, stop] : ways) {
    auto w = MakeForInstaller();
    PressDownload(*w);
    EXPECT_TRUE(WaitUntil([&] { return !DownloadedFile().empty(); })) << name;
    stop(*w);
    EXPECT_TRUE(w->IsClosed()) << name;
    EXPECT_FALSE(w->DownloadSocket.IsConnected()) << name;
    EXPECT_EQ(downloads.EntryCount(), 0u) << name;
  }
  // The rest of the file can no longer arrive: the server's answers are complete from now on.
  server.Serve("/Download/orvane.deb", HttpReply::Body(installer));
  // Gives any late event from the stopped downloads 200 ms to arrive; none of them may open a
  // file, quit or recreate a folder.
  UiEvents::Process(200);
  EXPECT_TRUE(desktop.Opened().empty());
  EXPECT_FALSE(App().Quitting());
  EXPECT_EQ(downloads.EntryCount(), 0u);
}

TEST_F(UpdaterWindowTest, CancelBeforeDownloadClosesTheWindow) {
  auto w = MakeForInstaller();
  UiEvents::Click(w->OKCancelControl1.LeftButton(), 10, 10);
  EXPECT_TRUE(w->IsClosed());
  EXPECT_EQ(server.RequestCount("/Download/orvane.deb"), 0);
}

// With actualName false the name is MacInstaller.dmg; with it true the last path segment is kept
// as written, query included, unless it is empty, "." or "..", which fall back to the default.
TEST_F(UpdaterWindowTest, TheInstallerFileName) {
  struct Case {
    std::string url;
    bool actualName;
    std::string name;
  } cases[] = {
      {"https://h/files/Setup.dmg", false, "MacInstaller.dmg"},
      {"https://h/files/Setup.dmg", true, "Setup.dmg"},
      {"Setup.dmg", true, "Setup.dmg"},
      {"https://h/files/orvane.deb?v=2", true, "orvane.deb?v=2"},
      {"https://h/files/", true, "MacInstaller.dmg"},
      {"https://h/files/..", true, "MacInstaller.dmg"},
      {"https://h/files/.", true, "MacInstaller.dmg"},
      {"https://h/files/%2e%2e%2fx", true, "%2e%2e%2fx"},  // never decoded into a path
  };
  // An empty checksum does here, since only the name is read and nothing is downloaded.
  for (const Case& c : cases) EXPECT_EQ(Make(c.url, "", c.actualName)->DownloadFileName(), c.name) << c.url;
}
