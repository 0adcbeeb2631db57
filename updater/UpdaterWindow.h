// UpdaterWindow: the modal "Update Information" dialog that offers a newer build: both versions,
// the release notes, and Download / Cancel. Download fetches the installer over HTTPS into a new
// private folder, checks it against the SHA-256 that the signed update description named, hands the
// verified file to the desktop to open and quits the program. Created only by VersionChecker. It
// never runs what it downloads, and leaves no file behind after a failure, Cancel or a close. A
// download may not grow past the installer's stated length (or kInstallerSizeCap), nor crawl, nor
// be redirected off the update server.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/OKCancelControl.h"
#include "framework/Canvas.h"
#include "framework/HTTPSocket.h"
#include "framework/Label.h"
#include "framework/ProgressBar.h"
#include "framework/TextArea.h"
#include "framework/Window.h"

class FolderItem;
class Picture;
class PrivateFolder;

class UpdaterWindow : public Window {
public:
  // downloadLocation nil: the system's temporary folder; the installer goes into a new private
  // folder inside it. expectedSHA256 and expectedLength: the installer's checksum and length from
  // the update description (length 0 when it states none).
  UpdaterWindow(const std::string& newVersion, const std::string& releaseNotes, const std::string& downloadURL,
                const std::string& appName, std::shared_ptr<Picture> logo,
                std::shared_ptr<FolderItem> downloadLocation, bool useActualFilename,
                const std::string& expectedSHA256, int64_t expectedLength = 0);
  ~UpdaterWindow() override;

  // The headline; "%AppName%" stands for the program's name. language "": the user's.
  static std::string kUpdateMessage(const std::string& language = "");

  // The download's limits, set on DownloadSocket when the window is made: the most an installer
  // may be when the description states no length, and the least that must arrive in each period.
  static constexpr int64_t kInstallerSizeCap = int64_t(1) << 30;
  static constexpr int kStallSeconds = 30;
  static constexpr int64_t kStallBytes = 16 << 10;

  // The window's controls, in creation order.
  Canvas AppIcon{*this};
  Label UpdateLabel{*this};
  Label StaticText2{*this};
  Label CurrentVersionText{*this};
  Label StaticText3{*this};
  Label NewVersionText{*this};
  TextArea ChangesArea{*this};
  Label InfoLabel{*this};
  Label DownloadLabel{*this};
  ProgressBar DownloadProgress{*this};
  OKCancelControl OKCancelControl1{*this};
  HTTPSocket DownloadSocket;

  // The name Download gives the installer file.
  std::string DownloadFileName() const;

protected:
  // The close box acts as Cancel: the transfer ends and its file goes.
  void OnClose() override;

private:
  static std::string kYourVersion(const std::string& language = "");
  static std::string kNewVersion(const std::string& language = "");
  static std::string kUpdateAgain(const std::string& language = "");
  static std::string kQuitUpdate(const std::string& language = "");
  static std::string kDownloadError(const std::string& language = "");

  std::string FullVersion() const;
  bool LaunchInstaller(const std::shared_ptr<FolderItem>& file);
  // A transfer that did not end with an answer: the message, and Download may be tried again.
  void DownloadFailed(const std::string& message);
  void Discard();

  void OKCancelControl1_Open();
  void OKCancelControl1_OKAction();
  void OKCancelControl1_CancelAction();
  void CurrentVersionText_Open();
  void AppIcon_Paint(Graphics& g);
  void DownloadSocket_ReceiveProgress(int64_t received, int64_t total);
  void DownloadSocket_DownloadComplete(int status, const std::shared_ptr<FolderItem>& file);
  void DownloadSocket_Error(int code, const std::string& message);

  std::string mDownloadURL;
  std::shared_ptr<FolderItem> mDownloadLocation;
  std::shared_ptr<Picture> mLogo;
  bool mUseActualFilename = false;
  std::string mExpectedSHA256;
  std::unique_ptr<PrivateFolder> mDownloadFolder;
  bool mLaunched = false;
};
