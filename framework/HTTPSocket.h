// HTTPSocket: the framework's HTTP client, used by the update check, the update window's download
// and the help window; the connections themselves are made by the network module (NetworkModule.h),
// loaded by the first transfer. HTTPS only: any other address, and any redirect to one,
// is refused; certificates are always verified (the only way to trust another certificate is the
// test hook below, which the program never calls). A transfer ends when no byte has arrived for
// `Timeout` seconds and, when `Deadline` is set, when it has run that long; an answer longer than
// `MaximumSize` is never kept, in memory or on disk. Events are raised from the event loop, never
// from inside a call; after Disconnect no event of that transfer arrives. A socket may be
// destroyed from inside its own event handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FolderItem;
class QByteArray;
class QEventLoop;
class QUrl;
namespace NetworkModule {
struct Outcome;
}

using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;

class HTTPSocket {
public:
  // Why a transfer failed (LastErrorCode and the Error event).
  enum ErrorCode {
    NoError = 0,
    InsecureAddress = 1,     // not an https address
    RedirectRefused = 2,     // the server redirected to an address that is not https
    HostNotFound = 3,
    ConnectionFailed = 4,    // refused, reset, or closed before the answer was complete
    CertificateRejected = 5, // the server's certificate did not verify
    TimedOut = 6,            // Timeout seconds passed without data
    DeadlinePassed = 7,      // the whole transfer took longer than Deadline
    FileError = 8,           // the destination file could not be created or written
    TransferFailed = 9,      // any other failure
    TooLarge = 10,           // the answer announced or sent more than MaximumSize bytes
    Stalled = 11,            // fewer than StallBytes arrived in StallSeconds
  };

  // The limit every caller gets unless it chooses its own.
  static constexpr int64_t kDefaultMaximumSize = int64_t(8) << 20;

  HTTPSocket();
  virtual ~HTTPSocket();
  HTTPSocket(const HTTPSocket&) = delete;
  HTTPSocket& operator=(const HTTPSocket&) = delete;

  // Seconds without the connection opening or data arriving after which a transfer fails; 0 for
  // no limit. Read when a transfer starts.
  int Timeout = 60;
  // Seconds a whole transfer may take; 0 for no limit (the synchronous Get then takes 10).
  double Deadline = 0;
  // The most bytes of a body a transfer takes, into memory or into a file; 0 for no limit. An
  // answer that announces more fails at once, one that sends more fails when it passes the limit;
  // nothing of it is kept. Read when a transfer starts.
  int64_t MaximumSize = kDefaultMaximumSize;
  // A transfer fails when fewer than StallBytes arrive in each period of StallSeconds from its
  // start; 0 seconds for no such limit. Unlike Timeout, it also ends a server that trickles a
  // byte now and then. Read when a transfer starts.
  int StallSeconds = 0;
  int64_t StallBytes = 1;
  // Redirects must lead to the host and port that was asked for (and, as always, to https);
  // otherwise the transfer fails with RedirectRefused. Read when a transfer starts.
  bool RedirectsStayOnHost = false;

  // Synchronous GET: waits (running the event loop without user input) for the answer, the time-out
  // of timeoutSeconds, or the deadline, and answers the body whatever the status, or "" when no
  // answer came. HTTPStatusCode, LastErrorCode and PageHeaders tell what happened. Raises no event.
  std::string Get(const std::string& url, int timeoutSeconds);
  // Asynchronous GET into memory: PageReceived, or Error.
  void Get(const std::string& url);
  // Asynchronous GET into a file that must not exist yet: it is created exclusively (never through
  // a link) and written from the start; DownloadComplete, or Error. A file the socket created for
  // a transfer that did not end with an answer (an error, Disconnect, the socket's destruction) is
  // deleted.
  void Get(const std::string& url, std::shared_ptr<FolderItem> file);
  // Ends the transfer in progress, if any; none of its events arrive afterwards.
  void Disconnect();
  // A transfer is in progress.
  bool IsConnected() const;

  // The last answer's status (0 when there was none), headers, and failure.
  int HTTPStatusCode() const { return mStatus; }
  const HTTPHeaders& PageHeaders() const { return mHeaders; }
  int LastErrorCode() const { return mErrorCode; }
  // The address the last answer came from: the one asked for, or where redirects led.
  const std::string& AnswerURL() const { return mAnswerURL; }
  const std::string& LastErrorMessage() const { return mErrorMessage; }

  // Events. ReceiveProgress: bytes so far and the announced total (0 when none was announced);
  // raised once for whatever arrived since the last one, so a fast transfer raises few.
  std::function<void(int64_t received, int64_t total)> ReceiveProgress;
  std::function<void(const std::string& url, int status, const HTTPHeaders&, const std::string& content)> PageReceived;
  std::function<void(const std::string& url, int status, const HTTPHeaders&, std::shared_ptr<FolderItem>)>
      DownloadComplete;
  std::function<void(int code, const std::string& message)> Error;

  // Tests only: also trust this PEM certificate (a test CA or a self-signed server certificate)
  // for every later transfer; Forget returns to the system's trust alone.
  static void TrustCertificateForTesting(const std::string& pem);
  static void ForgetTrustedCertificatesForTesting();

  // The same host and port (443 when the address gives none): where a redirect that must stay on
  // its host may lead.
  static bool SameServer(const QUrl& a, const QUrl& b);

  // A byte count as messages give it: "4 MB", "16 KB", "1 GB", or "300 bytes" when it is no
  // whole number of those.
  static std::string SizeText(int64_t bytes);

  struct Transfer;  // framework only

protected:
  // Subclasses that handle their own events override these; the defaults raise the owner's.
  virtual void OnReceiveProgress(int64_t received, int64_t total);
  virtual void OnPageReceived(const std::string& url, int status, const HTTPHeaders& headers,
                              const std::string& content);
  virtual void OnDownloadComplete(const std::string& url, int status, const HTTPHeaders& headers,
                                  std::shared_ptr<FolderItem> file);
  virtual void OnError(int code, const std::string& message);

private:
  void Start(const std::string& url, std::shared_ptr<FolderItem> file, bool raiseEvents, int timeout, double deadline);
  bool Redirected(const QUrl& target);
  void Finish(const NetworkModule::Outcome& outcome);
  void Stop(int code, std::string message);
  void Fail(int code, std::string message);  // by value: it may come from the transfer it ends
  static std::string TooLargeMessage(int64_t limit);
  void Post(std::function<void()> event);
  void Arrived(const QByteArray& data);
  void ReportProgress();

  std::unique_ptr<Transfer> mTransfer;
  std::shared_ptr<bool> mAlive;
  int mStatus = 0;
  HTTPHeaders mHeaders;
  int mErrorCode = NoError;
  std::string mErrorMessage;
  std::string mAnswerURL;
  std::string mBody;
  bool mDone = false;
  uint64_t mGeneration = 0;
  // The latest counts, and whether a progress event for them is on its way.
  int64_t mReceived = 0;
  int64_t mTotal = 0;
  bool mProgressPosted = false;
  QEventLoop* mWaiting = nullptr;
};
