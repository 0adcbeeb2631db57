/*
 * Builds the update dialog and carries out its one download. The constructor lays out the
 * controls, wires the control and socket callbacks to the handlers below, and sets the socket's
 * size, stall and redirect limits. Download makes a new PrivateFolder and starts
 * DownloadSocket.Get. DownloadComplete accepts only a 200 answer whose file matches
 * mExpectedSHA256, keeps the folder and launches the file. Failures, Cancel, a close and the
 * destructor all go through Discard, which releases the folder unless mLaunched is set.
 */
#include "updater/UpdaterWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "framework/Application.h"
#include "framework/Crypto.h"
#include "framework/FolderItem.h"
#include "framework/Graphics.h"
#include "framework/Localization.h"
#include "framework/Picture.h"
#include "framework/PrivateFolder.h"
#include "framework/SpecialFolder.h"

namespace {

// Used when mUseActualFilename is off or when the address ends in no usable name.
constexpr const char* kDefaultFileName = "MacInstaller.dmg";

// Only the first occurrence is replaced; text without it comes back unchanged.
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
  size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A real as a whole number: the fraction dropped, NaN 0, out-of-range values clamped.
int ToInt(double value) {
  if (std::isnan(value)) return 0;
  return int(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

// Two points below the application font, never under 7: 13 pt gives 11, 8 pt gives 7.
void SmallSystemFont(Label& label) { label.TextSize(std::max(7.0, QApplication::font().pointSizeF() - 2)); }

}  // namespace

std::string UpdaterWindow::kUpdateMessage(const std::string& language) {
  return LocalizedString("UpdaterWindow.kUpdateMessage", "There is an update available for %AppName%.", language);
}
std::string UpdaterWindow::kYourVersion(const std::string& language) {
  return LocalizedString("UpdaterWindow.kYourVersion", "Your Version:", language);
}
std::string UpdaterWindow::kNewVersion(const std::string& language) {
  return LocalizedString("UpdaterWindow.kNewVersion", "New Version:", language);
}
std::string UpdaterWindow::kUpdateAgain(const std::string& language) {
  return LocalizedString("UpdaterWindow.kUpdateAgain",
                         "If you are not ready to update now, you can check again later using File->Check for Updates.",
                         language);
}
std::string UpdaterWindow::kQuitUpdate(const std::string& language) {
  return LocalizedString("UpdaterWindow.kQuitUpdate",
                         "%AppName% will quit and automatically start the installer when the download is complete.",
                         language);
}
std::string UpdaterWindow::kDownloadError(const std::string& language) {
  return LocalizedString("UpdaterWindow.kDownloadError",
                         "The download file was not found.  Be sure it is located in the location specified in the "
                         "XML file on the server.",
                         language);
}

UpdaterWindow::UpdaterWindow(const std::string& newVersion, const std::string& releaseNotes,
                             const std::string& downloadURL, const std::string& appName,
                             std::shared_ptr<Picture> logo, std::shared_ptr<FolderItem> downloadLocation,
                             bool useActualFilename, const std::string& expectedSHA256, int64_t expectedLength)
    : Window(600, 366, "Update Information") {
  // A movable modal dialog of fixed size with close and minimise boxes.
  QMainWindow* native = NativeWidget();
  native->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint);
  native->setFixedSize(600, 366);

  AppIcon.SetBounds(20, 14, 64, 64);
  AppIcon.Paint = [this](Graphics& g) { AppIcon_Paint(g); };
  // The headline keeps "%AppName%" here; the constructor replaces it at its end, once appName is
  // at hand.
  UpdateLabel.Text(kUpdateMessage());
  UpdateLabel.SetBounds(170, 14, 410, 20);
  UpdateLabel.Bold(true);
  StaticText2.Text(kYourVersion());
  StaticText2.SetBounds(170, 40, 100, 20);
  StaticText2.TextAlign(3);
  // Placeholder text; the Open handler wired below puts in FullVersion.
  CurrentVersionText.Text("Current Version");
  CurrentVersionText.SetBounds(291, 40, 289, 20);
  CurrentVersionText.Open = [this] { CurrentVersionText_Open(); };
  StaticText3.Text(kNewVersion());
  StaticText3.SetBounds(170, 63, 100, 20);
  StaticText3.TextAlign(3);
  // Placeholder text, overwritten with newVersion further down.
  NewVersionText.Text("NewVersion");
  NewVersionText.SetBounds(291, 63, 289, 20);
  ChangesArea.SetBounds(20, 95, 560, 181);
  ChangesArea.ReadOnly(true);
  ChangesArea.ScrollbarVertical(true);
  ChangesArea.ScrollbarHorizontal(false);
  InfoLabel.Text(kUpdateAgain());
  InfoLabel.SetBounds(20, 281, 560, 18);
  InfoLabel.Multiline(true);
  SmallSystemFont(InfoLabel);
  DownloadLabel.Text(kQuitUpdate());
  DownloadLabel.SetBounds(20, 302, 356, 30);
  DownloadLabel.Multiline(true);
  SmallSystemFont(DownloadLabel);
  DownloadLabel.Visible(false);
  DownloadProgress.SetBounds(20, 337, 356, 20);
  DownloadProgress.Maximum(100);
  DownloadProgress.Value(0);
  DownloadProgress.Visible(false);
  OKCancelControl1.SetBounds(388, 311, 212, 55);
  OKCancelControl1.Open = [this] { OKCancelControl1_Open(); };
  OKCancelControl1.OKAction = [this] { OKCancelControl1_OKAction(); };
  OKCancelControl1.CancelAction = [this] { OKCancelControl1_CancelAction(); };
  DownloadSocket.ReceiveProgress = [this](int64_t received, int64_t total) {
    DownloadSocket_ReceiveProgress(received, total);
  };
  DownloadSocket.DownloadComplete = [this](const std::string&, int status, const HTTPHeaders&,
                                           std::shared_ptr<FolderItem> file) {
    DownloadSocket_DownloadComplete(status, file);
  };
  DownloadSocket.Error = [this](int code, const std::string& message) { DownloadSocket_Error(code, message); };
  // The installer is fetched whole or not at all: no more than it should be, at a pace that ends,
  // and from the update server only (its checksum still decides whether it is used).
  DownloadSocket.MaximumSize = expectedLength > 0 ? expectedLength : kInstallerSizeCap;
  DownloadSocket.StallSeconds = kStallSeconds;
  DownloadSocket.StallBytes = kStallBytes;
  DownloadSocket.RedirectsStayOnHost = true;

  mDownloadURL = downloadURL;
  mLogo = std::move(logo);
  NewVersionText.Text(newVersion);
  ChangesArea.Text(releaseNotes);
  // A null downloadLocation means the system's temporary folder.
  mDownloadLocation = downloadLocation ? std::move(downloadLocation) : SpecialFolder::Temporary();
  mUseActualFilename = useActualFilename;
  // Lower-cased once, so the expected checksum matches whatever case the description used.
  mExpectedSHA256 = Lower(expectedSHA256);
  UpdateLabel.Text(ReplaceFirst(UpdateLabel.Text(), "%AppName%", appName));
  DownloadLabel.Text(ReplaceFirst(DownloadLabel.Text(), "%AppName%", appName));
}

UpdaterWindow::~UpdaterWindow() {
  DownloadSocket.Disconnect();
  if (!mLaunched) mDownloadFolder.reset();
}

// The fourth number is the application's NonReleaseVersion.
std::string UpdaterWindow::FullVersion() const {
  const Application& app = App();
  return std::to_string(app.MajorVersion) + "." + std::to_string(app.MinorVersion) + "." +
         std::to_string(app.BugVersion) + "." + std::to_string(app.NonReleaseVersion);
}

std::string UpdaterWindow::DownloadFileName() const {
  if (!mUseActualFilename) return kDefaultFileName;
  std::string name = mDownloadURL.substr(mDownloadURL.rfind('/') + 1);
  // The name comes from outside: one plain name inside the download folder, or the default.
  if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return kDefaultFileName;
  return name;
}

bool UpdaterWindow::LaunchInstaller(const std::shared_ptr<FolderItem>& file) { return file->Launch(); }

void UpdaterWindow::OKCancelControl1_Open() { OKCancelControl1.ActionButtonText("Download"); }

void UpdaterWindow::CurrentVersionText_Open() { CurrentVersionText.Text(FullVersion()); }

void UpdaterWindow::AppIcon_Paint(Graphics& g) {
  // The whole logo is scaled to fill the canvas.
  if (mLogo) g.DrawPicture(mLogo, 0, 0, AppIcon.Width(), AppIcon.Height(), 0, 0, mLogo->Width(), mLogo->Height());
}

void UpdaterWindow::OKCancelControl1_OKAction() {
  // A second press while a transfer runs does nothing.
  if (DownloadSocket.IsConnected()) return;
  DownloadProgress.Value(0);
  DownloadProgress.Visible(true);
  DownloadLabel.Visible(true);
  OKCancelControl1.ActionButtonEnabled(false);
  // Each attempt gets a fresh private folder; replacing the pointer releases the one from an
  // earlier attempt.
  mDownloadFolder = std::make_unique<PrivateFolder>(*mDownloadLocation, "orvane-update-");
  std::shared_ptr<FolderItem> folder = mDownloadFolder->Folder();
  std::shared_ptr<FolderItem> file = folder ? folder->Child(DownloadFileName()) : nullptr;
  // Either the folder or the file inside it failed; DownloadFailed re-enables Download.
  if (!file) {
    DownloadFailed("The download folder could not be made in \"" + mDownloadLocation->NativePath() + "\".");
    return;
  }
  DownloadSocket.Get(mDownloadURL, file);
}

void UpdaterWindow::DownloadSocket_ReceiveProgress(int64_t received, int64_t total) {
  // The percentage: 512 of 2048 bytes gives 25. An unknown total of 0 shows 0, and ToInt bounds
  // extreme ratios.
  DownloadProgress.Value(total != 0 ? ToInt(double(received) / double(total) * 100) : 0);
}

void UpdaterWindow::DownloadSocket_DownloadComplete(int status, const std::shared_ptr<FolderItem>& file) {
  // A non-200 answer discards the file and shows the message, but unlike DownloadFailed it leaves
  // Download disabled.
  if (status != 200) {
    Discard();
    DownloadLabel.Text(kDownloadError());
    return;
  }
  // A missing file leaves the window as it is.
  if (!file) return;
  // The whole file is hashed and compared with the lower-cased expected checksum.
  if (Crypto::SHA256HexOfFile(*file) != mExpectedSHA256) {
    Discard();
    DownloadLabel.Text("The downloaded file does not match the update description and was deleted.");
    return;
  }
  // The folder is kept before launching, so the installer survives even if opening it fails.
  mDownloadFolder->Keep();
  // mLaunched is set on this path too, so a later Cancel, close or destruction does not release
  // the kept folder.
  if (!LaunchInstaller(file)) {
    mLaunched = true;  // the user can still open it from where it is
    DownloadLabel.Text("The installer was saved as \"" + file->NativePath() + "\" but could not be opened.");
    return;
  }
  // Close reaches OnClose and Discard, which with mLaunched set only disconnects; then the program
  // quits.
  mLaunched = true;
  Close();
  App().Quit(0);
}

void UpdaterWindow::DownloadSocket_Error(int code, const std::string& message) {
  // TooLarge names the limit that was actually set on the socket, whether the stated length or the
  // cap.
  if (code == HTTPSocket::TooLarge)
    DownloadFailed("The installer is larger than " + HTTPSocket::SizeText(DownloadSocket.MaximumSize) +
                   " and was not downloaded.");
  else if (code == HTTPSocket::Stalled)
    DownloadFailed("The download stalled. " + message);
  else
    DownloadFailed("The download failed: " + message);
}

// Clears the progress and re-enables Download, so OKAction can start over in a new folder.
void UpdaterWindow::DownloadFailed(const std::string& message) {
  Discard();
  DownloadLabel.Text(message);
  DownloadProgress.Value(0);
  OKCancelControl1.ActionButtonEnabled(true);
}

// Stops the transfer before releasing the folder, so the transfer has ended before its folder
// goes.
void UpdaterWindow::Discard() {
  DownloadSocket.Disconnect();
  if (!mLaunched) mDownloadFolder.reset();
}

// Close reaches OnClose, which runs Discard a second time.
void UpdaterWindow::OKCancelControl1_CancelAction() {
  Discard();
  Close();
}

void UpdaterWindow::OnClose() {
  Discard();
  Window::OnClose();
}
