// VersionChecker: one update check. It fetches the update description "Rollwise.xml" and its
// signature "Rollwise.xml.sig" from the update server over HTTPS, verifies the signature with the
// release key shipped in the bundle, and for each entry for the program either offers the newer
// build in the update window or, when asked for, says that the program is up to date. Nothing it
// fetched is acted on before it verified. The whole check has a deadline of kDeadline seconds.
//
// The shell makes one per check and drops it after CheckForNewVersion:
//   auto checker = std::make_shared<VersionChecker>("Orvane", UpdateServerAddress(), AppIcon64());
//   checker->CheckForNewVersion(silent);
// The silent check (at start-up) is asynchronous: it returns at once, keeps itself alive while it
// runs when a std::shared_ptr owns it, and shows nothing but the update window. The asked-for check
// (the menu command) waits for its answer in a local event loop that takes no user input, at most
// kDeadline seconds, then shows its outcome.
#pragma once

#include <memory>
#include <string>

#include "framework/HTTPSocket.h"

class FolderItem;
class Picture;
class UpdaterWindow;

// The preference that names the update server's download folder, and its default.
constexpr const char* kUpdateServerKey = "UpdateServer";
constexpr const char* kDefaultUpdateServer = "https://orvane.org/Download";
// The preference's text when it holds one, else the default.
std::string UpdateServerAddress();

class VersionChecker : public HTTPSocket, public std::enable_shared_from_this<VersionChecker> {
public:
  static constexpr int kReadTimeout = 5;
  static constexpr double kDeadline = 10;
  static constexpr const char* kUnableToCheck = "Unable to check for updates.";

  // appName: the name the description lists the program under; serverAddress: the download folder
  // (no trailing "/"); logo: shown by the update window, may be nil.
  VersionChecker(const std::string& appName, const std::string& serverAddress, std::shared_ptr<Picture> logo);
  ~VersionChecker() override;

  void CheckForNewVersion(bool silent);

  // Where the update window downloads (nil: the system's temporary folder), and whether it names the
  // file after its address; passed on to the window.
  std::shared_ptr<FolderItem> DownloadLocation;
  bool UseActualFilename = false;

protected:
  // Shows the update window modally and returns when it has closed.
  virtual void OfferUpdate(UpdaterWindow& window);

  void OnPageReceived(const std::string& url, int status, const HTTPHeaders& headers,
                      const std::string& content) override;
  void OnError(int code, const std::string& message) override;

private:
  std::string DescriptionURL() const { return mServerAddress + "/Rollwise.xml"; }
  double SecondsLeft() const;
  // false (after telling why) when the last synchronous Get brought no usable answer.
  bool Answered();
  void Evaluate(const std::string& description, const std::string& signature);
  void Unable(const std::string& reason);

  std::string mAppName;
  std::string mServerAddress;
  std::shared_ptr<Picture> mLogo;
  bool mSilent = false;
  bool mFetchingSignature = false;
  std::string mDescription;
  double mStarted = 0;
  std::shared_ptr<VersionChecker> mSelf;  // a silent check holds itself until it ends
};
