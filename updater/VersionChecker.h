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
// runs when a std::shared_ptr owns it (until Cancel, which the application calls when it ends), and
// shows nothing but the update window. The asked-for check (the menu command) waits for its answer
// in a local event loop that takes no user input, at most kDeadline seconds, then shows its
// outcome. What the server sends is read up to a limit: kDescriptionLimit for the description,
// kSignatureLimit for the signature.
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
  static constexpr int64_t kDescriptionLimit = int64_t(4) << 20;
  static constexpr int64_t kSignatureLimit = 4 << 10;

  // appName: the name the description lists the program under; serverAddress: the download folder
  // (no trailing "/"); logo: shown by the update window, may be nil.
  VersionChecker(const std::string& appName, const std::string& serverAddress, std::shared_ptr<Picture> logo);
  ~VersionChecker() override;

  void CheckForNewVersion(bool silent);
  // Ends a check that is still waiting for the server: nothing more is shown, and a silent check
  // lets go of itself (also when its answer was queued for an event loop that has ended).
  void Cancel();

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
  // Turns from the description to the signature; false (after telling why) when no time is left.
  bool StartSignature();
  // false (after telling why) when the last synchronous Get brought no usable answer.
  bool Answered();
  // Why a transfer failed, in words for the user.
  std::string FailureReason(int code, const std::string& message) const;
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
