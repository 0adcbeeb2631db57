/*
 * Runs one HTTPS transfer at a time for the socket. Start checks the address, opens the optional
 * target file, arms the idle, deadline and stall timers, then hands the request to the network
 * module with a Transfer as its listener. The module's calls come back through Transfer into
 * Redirected, Arrived and Finish. Every limit and timer ends a transfer through Stop, which only
 * records the failure and aborts; the abort's Finish then reports it through Fail. Results reach
 * the caller either from the blocking Get, which runs a local event loop until mDone, or as events
 * posted to the event loop. Each posted event carries a generation number, so Disconnect or a new
 * Start drops the old ones.
 */
#include "framework/HTTPSocket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "framework/Control.h"
#include "framework/FolderItem.h"
#include "framework/NetworkModule.h"
#include "framework/Unhandled.h"

namespace {

// The blocking Get uses this when Deadline is 0, so it never waits without bound.
constexpr double kSynchronousDeadline = 10;

}  // namespace

bool HTTPSocket::SameServer(const QUrl& a, const QUrl& b) {
  return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

// One transfer: its limits and timers here, the connection itself in the network module.
struct HTTPSocket::Transfer : NetworkModule::Listener {
  explicit Transfer(HTTPSocket& owner) : socket(owner) {}
  ~Transfer() { Abandon(); }

  HTTPSocket& socket;
  std::string url;
  QUrl address;
  // False for the blocking Get, which reads the results from the socket's fields and gets no
  // events.
  bool raiseEvents = true;
  bool stayOnHost = false;
  // The timers hang on this object; Abandon stops them at once and lets it go later, since it
  // may be inside one of their calls.
  QObject* context = new QObject;
  QTimer* idle = new QTimer(context);
  QTimer* deadline = new QTimer(context);
  QTimer* stall = new QTimer(context);
  std::unique_ptr<NetworkModule::Transfer> network;
  std::shared_ptr<FolderItem> fileItem;
  std::unique_ptr<QFile> file;
  int64_t received = 0;
  int64_t contentLength = -1;
  int64_t maximumSize = 0;
  int64_t stallBytes = 0;
  int stallSeconds = 0;
  int64_t receivedAtLastStallCheck = 0;
  int failure = NoError;
  std::string failureMessage;

  // Ends the connection and removes a file that did not get a whole answer.
  void Abandon() {
    // context is nulled below, so a second Abandon, such as the destructor's after Finish, does
    // not touch the timers again.
    if (context) {
      idle->stop();
      deadline->stop();
      stall->stop();
      context->deleteLater();
      context = nullptr;
    }
    network.reset();
    if (file) {
      file->close();
      // On success Finish resets the file first, so only an incomplete file is removed here.
      file->remove();
      file.reset();
    }
  }

  void Activity() override {
    // Restarting the single-shot timer gives the full Timeout again from the latest data. A timer
    // that was never started stays off.
    if (idle->isActive()) idle->start();
  }
  bool Redirected(const QUrl& target) override { return socket.Redirected(target); }
  void HeadersArrived(int64_t length) override {
    contentLength = length;
    // A body announced as longer than the limit is not waited for.
    if (maximumSize > 0 && length > maximumSize) socket.Stop(TooLarge, TooLargeMessage(maximumSize));
  }
  void DataArrived(const QByteArray& data) override {
    Activity();
    socket.Arrived(data);
  }
  void Finished(const NetworkModule::Outcome& outcome) override { socket.Finish(outcome); }
};

HTTPSocket::HTTPSocket() : mAlive(std::make_shared<bool>(true)) {}

// mAlive goes with the socket, so any event still posted finds its weak pointer expired and does
// nothing.
HTTPSocket::~HTTPSocket() {
  Disconnect();
  if (mWaiting) mWaiting->quit();
}

void HTTPSocket::TrustCertificateForTesting(const std::string& pem) {
  if (NetworkModule::Module* module = NetworkModule::Load()) module->TrustCertificateForTesting(pem);
}

void HTTPSocket::ForgetTrustedCertificatesForTesting() {
  if (NetworkModule::Module* module = NetworkModule::Load()) module->ForgetTrustedCertificatesForTesting();
}

std::string HTTPSocket::SizeText(int64_t bytes) {
  // Only exact multiples take a unit: 2097152 gives 2 MB, 1572864 gives 1536 KB, and 1000 gives
  // 1000 bytes.
  static const std::pair<int64_t, const char*> units[] = {{int64_t(1) << 30, "GB"}, {1 << 20, "MB"}, {1 << 10, "KB"}};
  for (const auto& [size, name] : units)
    if (bytes >= size && bytes % size == 0) return std::to_string(bytes / size) + " " + name;
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool HTTPSocket::IsConnected() const { return mTransfer != nullptr; }

std::string HTTPSocket::Get(const std::string& url, int timeoutSeconds) {
  // A Deadline of 0 here still means kSynchronousDeadline, so the wait always ends.
  Start(url, nullptr, false, timeoutSeconds, Deadline > 0 ? Deadline : kSynchronousDeadline);
  if (!mDone) {
    QEventLoop loop;
    mWaiting = &loop;
    // Timers and network callbacks keep running during the wait, but no user input is handled.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    mWaiting = nullptr;
  }
  // Fail empties the body, so a failed blocking Get returns "".
  return mBody;
}

void HTTPSocket::Get(const std::string& url) { Start(url, nullptr, true, Timeout, Deadline); }

void HTTPSocket::Get(const std::string& url, std::shared_ptr<FolderItem> file) {
  Start(url, std::move(file), true, Timeout, Deadline);
}

void HTTPSocket::Disconnect() {
  // The generation moves on even without a transfer, so events already posted for a finished
  // transfer are dropped too.
  ++mGeneration;
  mProgressPosted = false;  // a progress event on its way is dropped with the transfer's others
  if (!mTransfer) return;
  mTransfer->Abandon();
  mTransfer.reset();
  mDone = true;
  if (mWaiting) mWaiting->quit();
}

void HTTPSocket::Post(std::function<void()> event) {
  std::weak_ptr<bool> alive = mAlive;
  uint64_t generation = mGeneration;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, alive, generation, event = std::move(event)] {
        // The check skips the event when the socket is destroyed or has disconnected or restarted
        // since posting.
        if (alive.expired() || generation != mGeneration) return;
        Unhandled::RunGuarded(event);
      },
      Qt::QueuedConnection);
}

void HTTPSocket::Start(const std::string& url, std::shared_ptr<FolderItem> file, bool raiseEvents, int timeout,
                       double deadline) {
  // A running transfer is abandoned and its pending events dropped before the fields are reset.
  Disconnect();
  mStatus = 0;
  mHeaders.clear();
  mErrorCode = NoError;
  mErrorMessage.clear();
  mAnswerURL.clear();
  mBody.clear();
  mDone = false;
  mReceived = 0;
  mTotal = 0;

  mTransfer = std::make_unique<Transfer>(*this);
  Transfer& tr = *mTransfer;
  tr.url = url;
  tr.raiseEvents = raiseEvents;
  // A negative limit or stall time counts as 0, which means no check. At least 1 byte must arrive
  // per stall period.
  tr.maximumSize = std::max<int64_t>(0, MaximumSize);
  tr.stallSeconds = std::max(0, StallSeconds);
  tr.stallBytes = std::max<int64_t>(1, StallBytes);
  tr.stayOnHost = RedirectsStayOnHost;

  tr.address = QUrl(QString::fromStdString(url), QUrl::StrictMode);
  if (!tr.address.isValid() || tr.address.scheme() != "https" || tr.address.host().isEmpty()) {
    // Fail posts Error when events are raised, so even an address refused at once reaches the
    // caller only from the event loop.
    Fail(InsecureAddress, "Only secure (https) addresses are allowed: " + url);
    return;
  }
  NetworkModule::Module* module = NetworkModule::Load();
  if (!module) {
    Fail(TransferFailed, "The program's network part is missing: " + NetworkModule::LoadError());
    return;
  }
  if (file) {
    tr.fileItem = file;
    tr.file = std::make_unique<QFile>(QString::fromStdString(file->NativePath()));
    // NewOnly is O_CREAT|O_EXCL: an existing file or a planted link is never written through.
    if (!tr.file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      std::string reason = tr.file->errorString().toStdString();
      tr.file.reset();
      Fail(FileError, "The file \"" + file->NativePath() + "\" could not be created: " + reason);
      return;
    }
  }

  QObject* ctx = tr.context;
  for (QTimer* timer : {tr.idle, tr.deadline}) {
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);  // a coarse timer may end a transfer early
  }
  QObject::connect(tr.idle, &QTimer::timeout, ctx, [this] { Stop(TimedOut, "The server did not answer in time."); });
  QObject::connect(tr.deadline, &QTimer::timeout, ctx,
                   [this] { Stop(DeadlinePassed, "The server took too long to answer."); });
  // A timeout of 0 leaves the idle timer off.
  if (timeout > 0) tr.idle->start(timeout * 1000);
  // Rounded down to milliseconds, but never below 1.
  if (deadline > 0) tr.deadline->start(std::max(1, int(deadline * 1000)));
  if (tr.stallSeconds > 0) {
    // With StallSeconds 10 and StallBytes 1024, a period in which only 500 bytes arrive stops the
    // transfer. The timer repeats, and each check measures from the last one.
    QObject::connect(tr.stall, &QTimer::timeout, ctx, [this] {
      // The timers hang on the context, which Abandon stops, so this fires only while the transfer
      // exists.
      Transfer& t = *mTransfer;
      if (t.received - t.receivedAtLastStallCheck < t.stallBytes)
        return Stop(Stalled, "Less than " + SizeText(t.stallBytes) + " arrived in " + std::to_string(t.stallSeconds) +
                                 (t.stallSeconds == 1 ? " second." : " seconds."));
      t.receivedAtLastStallCheck = t.received;
    });
    tr.stall->start(tr.stallSeconds * 1000);
  }
  // The module is called last, once everything it may call back into is ready.
  tr.network = module->Get(tr.address, tr);
}

bool HTTPSocket::Redirected(const QUrl& target) {
  // Returning true lets the module follow the redirect. Otherwise Stop records why it was refused.
  if (target.scheme() != "https")
    Stop(RedirectRefused, "The server redirected to an address that is not secure: " + target.toString().toStdString());
  else if (mTransfer->stayOnHost && !SameServer(target, mTransfer->address))
    Stop(RedirectRefused, "The server redirected to another host: " + target.toString().toStdString());
  else
    return true;
  return false;
}

std::string HTTPSocket::TooLargeMessage(int64_t limit) {
  return "The answer is larger than " + SizeText(limit) + ".";
}

// Ends the transfer with a failure of ours; Finish, called from the abort, reports it.
void HTTPSocket::Stop(int code, std::string message) {
  // The first failure wins. Later stops, and stops after the connection is gone, do nothing.
  if (!mTransfer || !mTransfer->network || mTransfer->failure != NoError) return;
  mTransfer->failure = code;
  mTransfer->failureMessage = std::move(message);
  mTransfer->network->Abort();  // Finished follows
}

void HTTPSocket::Arrived(const QByteArray& data) {
  Transfer& t = *mTransfer;
  // Data that comes after a failure, before the abort's Finish, is ignored.
  if (data.isEmpty() || t.failure != NoError) return;
  int64_t size = int64_t(data.size());
  // With a 2 MB limit and 100 bytes of room left, a 200-byte chunk stops the transfer, and none of
  // that chunk is kept.
  if (t.maximumSize > 0 && t.received + size > t.maximumSize) return Stop(TooLarge, TooLargeMessage(t.maximumSize));
  if (t.file) {
    if (t.file->write(data) != size) {
      return Stop(FileError, "The file \"" + t.fileItem->NativePath() + "\" could not be written: " +
                                 t.file->errorString().toStdString());
    }
  } else {
    mBody.append(data.constData(), size_t(size));
  }
  t.received += size;
  if (!t.raiseEvents) return;
  // An unknown length, given as -1, is reported as a total of 0.
  mTotal = std::max<int64_t>(0, t.contentLength);
  mReceived = t.received;
  // One event carries whatever arrived until it runs: the queue never holds more than one.
  if (mProgressPosted) return;
  mProgressPosted = true;
  Post([this] { ReportProgress(); });
}

void HTTPSocket::ReportProgress() {
  mProgressPosted = false;
  OnReceiveProgress(mReceived, mTotal);
}

void HTTPSocket::Finish(const NetworkModule::Outcome& outcome) {
  Transfer& t = *mTransfer;
  // A failure recorded by Stop beats the error the module reports for the abort.
  if (t.failure == NoError && outcome.error != NoError) {
    t.failure = outcome.error;
    t.failureMessage = outcome.errorMessage;
  }
  if (t.failure != NoError) {
    Fail(t.failure, t.failureMessage);
    return;
  }
  if (t.file) {
    t.file->close();
    if (t.file->error() != QFileDevice::NoError) {
      Fail(FileError, "The file \"" + t.fileItem->NativePath() + "\" could not be written.");
      return;
    }
    t.file.reset();  // complete: kept
  }
  mStatus = outcome.status;
  mAnswerURL = outcome.url;
  mHeaders = outcome.headers;
  // Copied out before the Transfer is destroyed just below.
  std::string url = t.url;
  bool raise = t.raiseEvents;
  std::shared_ptr<FolderItem> file = t.fileItem;
  mTransfer->Abandon();
  mTransfer.reset();
  mDone = true;
  // Wakes a blocking Get, which then returns mBody.
  if (mWaiting) mWaiting->quit();
  if (!raise) return;
  int code = mStatus;
  HTTPHeaders headers = mHeaders;
  if (file) {
    Post([this, url, code, headers, file] { OnDownloadComplete(url, code, headers, file); });
  } else {
    // The body moves into the event and the field is left empty, so a caller of the event-raising
    // Get finds the page only in PageReceived.
    std::string body = std::move(mBody);
    mBody.clear();
    Post([this, url, code, headers, body] { OnPageReceived(url, code, headers, body); });
  }
}

void HTTPSocket::Fail(int code, std::string message) {
  bool raise = mTransfer ? mTransfer->raiseEvents : true;
  if (mTransfer) {
    mTransfer->Abandon();
    mTransfer.reset();
  }
  mErrorCode = code;
  mErrorMessage = message;
  mBody.clear();
  mDone = true;
  if (mWaiting) mWaiting->quit();
  // Error, like every other event, arrives from the event loop and never from inside Fail.
  if (raise) Post([this, code, message] { OnError(code, message); });
}

// Each event runs on a copy of its handler, so that a handler that destroys the socket (and with it
// the handler itself) still finishes safely.
void HTTPSocket::OnReceiveProgress(int64_t received, int64_t total) {
  auto handler = ReceiveProgress;
  RaiseEvent(handler, received, total);
}
void HTTPSocket::OnPageReceived(const std::string& url, int status, const HTTPHeaders& headers,
                                const std::string& content) {
  auto handler = PageReceived;
  RaiseEvent(handler, url, status, headers, content);
}
void HTTPSocket::OnDownloadComplete(const std::string& url, int status, const HTTPHeaders& headers,
                                    std::shared_ptr<FolderItem> file) {
  auto handler = DownloadComplete;
  RaiseEvent(handler, url, status, headers, std::move(file));
}
void HTTPSocket::OnError(int code, const std::string& message) {
  auto handler = Error;
  RaiseEvent(handler, code, message);
}
