/*
 * Runs one update check as two transfers over the inherited HTTP socket: the description first,
 * then its signature, both passed to Evaluate, which verifies them before it parses anything.
 * CheckForNewVersion resets the shared state (phase flag, size limit, deadline, start time). It
 * then either waits for each Get in turn or, when silent, starts an asynchronous Get that
 * OnPageReceived or OnError continues. Every failure goes through Unable, which stays quiet for a
 * silent check.
 */
#include "updater/VersionChecker.h"

#include "framework/Application.h"
#include "framework/Clock.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "prefs/Preferences.h"
#include "updater/UpdateDescription.h"
#include "updater/UpdaterWindow.h"

std::string UpdateServerAddress() { return PreferencesModule::TextOr(kUpdateServerKey, kDefaultUpdateServer); }

VersionChecker::VersionChecker(const std::string& appName, const std::string& serverAddress,
                               std::shared_ptr<Picture> logo)
    : mAppName(appName), mServerAddress(serverAddress), mLogo(std::move(logo)) {}

VersionChecker::~VersionChecker() = default;

double VersionChecker::SecondsLeft() const { return kDeadline - (Microseconds() - mStarted) / 1e6; }

void VersionChecker::CheckForNewVersion(bool silent) {
  mSilent = silent;
  mStarted = Microseconds();
  mDescription.clear();
  mFetchingSignature = false;
  Timeout = kReadTimeout;
  Deadline = kDeadline;
  MaximumSize = kDescriptionLimit;
  if (silent) {
    // The silent check holds a reference to itself so it outlives its caller's pointer. This stays
    // null when no std::shared_ptr owns the checker.
    mSelf = weak_from_this().lock();
    Get(DescriptionURL());
    return;
  }
  std::string description = Get(DescriptionURL(), kReadTimeout);
  if (!Answered() || !StartSignature()) return;
  std::string signature = Get(DescriptionURL() + ".sig", kReadTimeout);
  if (!Answered()) return;
  Evaluate(description, signature);
}

void VersionChecker::Cancel() {
  // Moving the self-reference into a local keeps the object alive through Disconnect and releases
  // it only when this returns.
  std::shared_ptr<VersionChecker> keep = std::move(mSelf);  // goes when this returns
  Disconnect();
}

bool VersionChecker::StartSignature() {
  mFetchingSignature = true;
  MaximumSize = kSignatureLimit;
  // The deadline covers the description and the signature together.
  Deadline = SecondsLeft();
  // Only the time the description left over goes to the signature. A description that took 7 s
  // leaves 3 s; one that took 10.2 s leaves -0.2, and the check ends here.
  if (Deadline > 0) return true;
  Unable("The update server took too long to answer.");
  return false;
}

// Only TooLarge is reworded, naming whichever transfer mFetchingSignature marks and its limit; any
// other code passes its message through.
std::string VersionChecker::FailureReason(int code, const std::string& message) const {
  if (code != TooLarge) return message;
  return std::string("The update ") + (mFetchingSignature ? "signature" : "description") + " is larger than " +
         SizeText(mFetchingSignature ? kSignatureLimit : kDescriptionLimit) + " and was not read.";
}

bool VersionChecker::Answered() {
  if (LastErrorCode() != NoError) {
    Unable(FailureReason(LastErrorCode(), LastErrorMessage()));
    return false;
  }
  if (HTTPStatusCode() != 200) {
    Unable("The update server answered with status " + std::to_string(HTTPStatusCode()) + ".");
    return false;
  }
  return true;
}

void VersionChecker::OnPageReceived(const std::string&, int status, const HTTPHeaders&, const std::string& content) {
  // The self-reference is put back only when a signature Get follows, so a check that ends in this
  // handler lets go of itself on return.
  std::shared_ptr<VersionChecker> keep = std::move(mSelf);  // goes when this handler returns
  if (status != 200) return Unable("The update server answered with status " + std::to_string(status) + ".");
  if (!mFetchingSignature) {
    mDescription = content;
    if (!StartSignature()) return;
    mSelf = std::move(keep);
    Get(DescriptionURL() + ".sig");
    return;
  }
  Evaluate(mDescription, content);
}

void VersionChecker::OnError(int code, const std::string& message) {
  std::shared_ptr<VersionChecker> keep = std::move(mSelf);
  Unable(FailureReason(code, message));
}

void VersionChecker::Evaluate(const std::string& description, const std::string& signature) {
  std::string problem = VerifyUpdateDescription(description, signature);
  if (!problem.empty()) return Unable(problem);
  std::vector<UpdateOffer> offers;
  try {
    offers = ReadUpdateDescription(description, mAppName);
  } catch (const XmlException& e) {
    return Unable("The update description could not be read: " + e.Message);
  }
  for (const UpdateOffer& offer : offers) {
    if (App().Quitting()) return;
    // An offer counts as newer only when its build exceeds the running program's
    // NonReleaseVersion.
    if (App().NonReleaseVersion < offer.build) {
      problem = CheckInstaller(offer, mServerAddress);
      if (!problem.empty()) return Unable(problem);
      // A Linux package is named after its address, so that the desktop knows what opens it.
      UpdaterWindow window(offer.VersionText(), offer.changes, offer.downloadURL, mAppName, mLogo, DownloadLocation,
                           UseActualFilename || offer.linuxDownload, offer.downloadSHA256, offer.downloadLength);
      OfferUpdate(window);
    } else if (!mSilent) {
      MsgBox("You have the most recent version of " + mAppName + ".", DialogRequest::Icon::Information);
    }
  }
}

void VersionChecker::Unable(const std::string& reason) {
  if (mSilent) return;
  MessageDialog dialog;
  dialog.Message = kUnableToCheck;
  dialog.Explanation = reason;
  dialog.ShowModal();
}

void VersionChecker::OfferUpdate(UpdaterWindow& window) { window.ShowModal(); }
