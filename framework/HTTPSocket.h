// HTTPSocket: the framework's HTTP client over Qt Network, used by the update check, the update
// window's download and the help window. HTTPS only: any other address, and any redirect to one,
// is refused; certificates are always verified (the only way to trust another certificate is the
// test hook below, which the program never calls). A transfer ends when no byte has arrived for
// `Timeout` seconds and, when `Deadline` is set, when it has run that long. Events are raised from
// the event loop, never from inside a call; after Disconnect no event of that transfer arrives.
// A socket may be destroyed from inside its own event handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FolderItem;
class QEventLoop;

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
  };

  HTTPSocket();
  virtual ~HTTPSocket();
  HTTPSocket(const HTTPSocket&) = delete;
  HTTPSocket& operator=(const HTTPSocket&) = delete;

  // Seconds without the connection opening or data arriving after which a transfer fails; 0 for
  // no limit. Read when a transfer starts.
  int Timeout = 60;
  // Seconds a whole transfer may take; 0 for no limit (the synchronous Get then takes 10).
  double Deadline = 0;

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

  // Events. ReceiveProgress: bytes so far, the announced total (0 when none was announced), the
  // bytes that just arrived.
  std::function<void(int64_t, int64_t, const std::string&)> ReceiveProgress;
  std::function<void(const std::string& url, int status, const HTTPHeaders&, const std::string& content)> PageReceived;
  std::function<void(const std::string& url, int status, const HTTPHeaders&, std::shared_ptr<FolderItem>)>
      DownloadComplete;
  std::function<void(int code, const std::string& message)> Error;

  // Tests only: also trust this PEM certificate (a test CA or a self-signed server certificate)
  // for every later transfer; Forget returns to the system's trust alone.
  static void TrustCertificateForTesting(const std::string& pem);
  static void ForgetTrustedCertificatesForTesting();

  struct Transfer;  // framework only

protected:
  // Subclasses that handle their own events override these; the defaults raise the owner's.
  virtual void OnReceiveProgress(int64_t received, int64_t total, const std::string& data);
  virtual void OnPageReceived(const std::string& url, int status, const HTTPHeaders& headers,
                              const std::string& content);
  virtual void OnDownloadComplete(const std::string& url, int status, const HTTPHeaders& headers,
                                  std::shared_ptr<FolderItem> file);
  virtual void OnError(int code, const std::string& message);

private:
  void Start(const std::string& url, std::shared_ptr<FolderItem> file, bool raiseEvents, int timeout, double deadline);
  void Finish();
  void Fail(int code, std::string message);  // by value: it may come from the transfer it ends
  void Post(std::function<void()> event);
  void Arrived(const std::string& data);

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
  QEventLoop* mWaiting = nullptr;
};
