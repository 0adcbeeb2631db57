#include "framework/HTTPSocket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "framework/Control.h"
#include "framework/FolderItem.h"
#include "framework/Unhandled.h"

namespace {

constexpr double kSynchronousDeadline = 10;

QList<QSslCertificate>& TestTrust() {
  static QList<QSslCertificate> certificates;
  return certificates;
}

// One manager for the main thread, owned by the Qt application so that it goes before Qt does.
QNetworkAccessManager* Manager() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = new QNetworkAccessManager(QCoreApplication::instance());
    // Gone while Qt still is, so its connections close before Qt's own clean-up.
    qAddPostRoutine([] { delete manager.data(); });
  }
  return manager;
}

int ErrorFor(QNetworkReply::NetworkError e) {
  switch (e) {
    case QNetworkReply::HostNotFoundError: return HTTPSocket::HostNotFound;
    case QNetworkReply::SslHandshakeFailedError: return HTTPSocket::CertificateRejected;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return HTTPSocket::ConnectionFailed;
    case QNetworkReply::TimeoutError: return HTTPSocket::TimedOut;
    default: return HTTPSocket::TransferFailed;
  }
}

// Qt's own buffer between its network thread and ours; data beyond it waits in the connection.
constexpr qint64 kReadBuffer = qint64(1) << 20;

// The same host and port, so a redirect cannot take a transfer elsewhere.
bool SameServer(const QUrl& a, const QUrl& b) {
  return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

}  // namespace

struct HTTPSocket::Transfer {
  std::string url;
  bool raiseEvents = true;
  // Our connections and the two timers hang on this object; Abandon cuts them at once and lets it
  // go later, since it may be inside one of their calls.
  QObject* context = new QObject;
  QTimer* idle = new QTimer(context);
  QTimer* deadline = new QTimer(context);
  QTimer* stall = new QTimer(context);
  QPointer<QNetworkReply> reply;
  std::shared_ptr<FolderItem> fileItem;
  std::unique_ptr<QFile> file;
  int64_t received = 0;
  int64_t maximumSize = 0;
  int64_t stallBytes = 0;
  int stallSeconds = 0;
  int64_t receivedAtLastStallCheck = 0;
  int failure = NoError;
  std::string failureMessage;
  std::string certificateProblem;

  ~Transfer() { Abandon(); }
  // Ends the reply and removes a file that did not get a whole answer.
  void Abandon() {
    if (context) {
      idle->stop();
      deadline->stop();
      stall->stop();
      if (reply) QObject::disconnect(reply, nullptr, context, nullptr);
      context->deleteLater();
      context = nullptr;
    }
    if (reply) {
      if (!reply->isFinished()) reply->abort();
      reply->deleteLater();
      reply = nullptr;
    }
    if (file) {
      file->close();
      file->remove();
      file.reset();
    }
  }
};

HTTPSocket::HTTPSocket() : mAlive(std::make_shared<bool>(true)) {}

HTTPSocket::~HTTPSocket() {
  Disconnect();
  if (mWaiting) mWaiting->quit();
}

void HTTPSocket::TrustCertificateForTesting(const std::string& pem) {
  TestTrust().append(QSslCertificate::fromData(QByteArray::fromStdString(pem), QSsl::Pem));
}

void HTTPSocket::ForgetTrustedCertificatesForTesting() { TestTrust().clear(); }

std::string HTTPSocket::SizeText(int64_t bytes) {
  static const std::pair<int64_t, const char*> units[] = {{int64_t(1) << 30, "GB"}, {1 << 20, "MB"}, {1 << 10, "KB"}};
  for (const auto& [size, name] : units)
    if (bytes >= size && bytes % size == 0) return std::to_string(bytes / size) + " " + name;
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool HTTPSocket::IsConnected() const { return mTransfer != nullptr; }

std::string HTTPSocket::Get(const std::string& url, int timeoutSeconds) {
  Start(url, nullptr, false, timeoutSeconds, Deadline > 0 ? Deadline : kSynchronousDeadline);
  if (!mDone) {
    QEventLoop loop;
    mWaiting = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    mWaiting = nullptr;
  }
  return mBody;
}

void HTTPSocket::Get(const std::string& url) { Start(url, nullptr, true, Timeout, Deadline); }

void HTTPSocket::Get(const std::string& url, std::shared_ptr<FolderItem> file) {
  Start(url, std::move(file), true, Timeout, Deadline);
}

void HTTPSocket::Disconnect() {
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
        if (alive.expired() || generation != mGeneration) return;
        Unhandled::RunGuarded(event);
      },
      Qt::QueuedConnection);
}

void HTTPSocket::Start(const std::string& url, std::shared_ptr<FolderItem> file, bool raiseEvents, int timeout,
                       double deadline) {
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

  auto t = std::make_unique<Transfer>();
  t->url = url;
  t->raiseEvents = raiseEvents;
  t->maximumSize = std::max<int64_t>(0, MaximumSize);
  t->stallSeconds = std::max(0, StallSeconds);
  t->stallBytes = std::max<int64_t>(1, StallBytes);
  bool stayOnHost = RedirectsStayOnHost;
  mTransfer = std::move(t);
  Transfer& tr = *mTransfer;

  QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  if (!address.isValid() || address.scheme() != "https" || address.host().isEmpty()) {
    Fail(InsecureAddress, "Only secure (https) addresses are allowed: " + url);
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

  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(10);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  if (!TestTrust().isEmpty()) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(TestTrust());
    request.setSslConfiguration(config);
  }
  QNetworkReply* reply = Manager()->get(request);
  reply->setReadBufferSize(kReadBuffer);
  tr.reply = reply;
  QObject* ctx = tr.context;

  for (QTimer* timer : {tr.idle, tr.deadline}) {
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);  // a coarse timer may end a transfer early
  }
  QObject::connect(tr.idle, &QTimer::timeout, ctx, [this] { Stop(TimedOut, "The server did not answer in time."); });
  QObject::connect(tr.deadline, &QTimer::timeout, ctx,
                   [this] { Stop(DeadlinePassed, "The server took too long to answer."); });
  if (timeout > 0) {
    tr.idle->start(timeout * 1000);
    QTimer* idle = tr.idle;
    auto restart = [idle] { idle->start(); };
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, ctx, restart);
    QObject::connect(reply, &QNetworkReply::encrypted, ctx, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, ctx, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, ctx, restart);
  }
  if (deadline > 0) tr.deadline->start(std::max(1, int(deadline * 1000)));
  if (tr.stallSeconds > 0) {
    QObject::connect(tr.stall, &QTimer::timeout, ctx, [this] {
      Transfer& t = *mTransfer;
      if (t.received - t.receivedAtLastStallCheck < t.stallBytes)
        return Stop(Stalled, "Less than " + SizeText(t.stallBytes) + " arrived in " + std::to_string(t.stallSeconds) +
                                 (t.stallSeconds == 1 ? " second." : " seconds."));
      t.receivedAtLastStallCheck = t.received;
    });
    tr.stall->start(tr.stallSeconds * 1000);
  }

  QObject::connect(reply, &QNetworkReply::redirected, ctx, [this, reply, address, stayOnHost](const QUrl& to) {
    QUrl target = reply->url().resolved(to);
    if (target.scheme() != "https")
      Stop(RedirectRefused, "The server redirected to an address that is not secure: " + target.toString().toStdString());
    else if (stayOnHost && !SameServer(target, address))
      Stop(RedirectRefused, "The server redirected to another host: " + target.toString().toStdString());
    else
      Q_EMIT reply->redirectAllowed();
  });
  // A body announced as longer than the limit is not waited for.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, ctx, [this, reply] {
    QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    int64_t limit = mTransfer->maximumSize;
    if (limit > 0 && length.isValid() && length.toLongLong() > limit) Stop(TooLarge, TooLargeMessage(limit));
  });
  QObject::connect(reply, &QNetworkReply::sslErrors, ctx, [this](const QList<QSslError>& errors) {
    if (mTransfer && !errors.isEmpty()) mTransfer->certificateProblem = errors.first().errorString().toStdString();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, ctx, [this, reply] {
    if (mTransfer && mTransfer->idle->isActive()) mTransfer->idle->start();
    Arrived(reply->readAll());
  });
  QObject::connect(reply, &QNetworkReply::finished, ctx, [this] { Finish(); });
}

std::string HTTPSocket::TooLargeMessage(int64_t limit) {
  return "The answer is larger than " + SizeText(limit) + ".";
}

// Ends the transfer with a failure of ours; Finish, called from the abort, reports it.
void HTTPSocket::Stop(int code, std::string message) {
  if (!mTransfer || !mTransfer->reply || mTransfer->failure != NoError) return;
  mTransfer->failure = code;
  mTransfer->failureMessage = std::move(message);
  mTransfer->reply->abort();  // finished follows
}

void HTTPSocket::Arrived(const QByteArray& data) {
  Transfer& t = *mTransfer;
  if (data.isEmpty() || t.failure != NoError) return;
  int64_t size = int64_t(data.size());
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
  QVariant length = t.reply->header(QNetworkRequest::ContentLengthHeader);
  mTotal = length.isValid() ? length.toLongLong() : 0;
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

void HTTPSocket::Finish() {
  Transfer& t = *mTransfer;
  QNetworkReply* reply = t.reply;
  if (t.failure == NoError && reply->bytesAvailable() > 0) Arrived(reply->readAll());
  if (!mTransfer) return;  // the last bytes ended it
  QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  QNetworkReply::NetworkError error = reply->error();
  // Errors below 200 are the connection's (including a body cut short); above, Qt's names for
  // HTTP statuses, which are answers like any other.
  bool transportFailed = error != QNetworkReply::NoError && int(error) < 200;
  if (t.failure == NoError && (transportFailed || !status.isValid())) {
    t.failure = ErrorFor(error);
    t.failureMessage = reply->errorString().toStdString();
    if (t.failure == CertificateRejected && !t.certificateProblem.empty())
      t.failureMessage = "The server's certificate could not be verified: " + t.certificateProblem;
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
  mStatus = status.toInt();
  mAnswerURL = reply->url().toString().toStdString();
  for (const auto& pair : reply->rawHeaderPairs()) mHeaders.emplace_back(pair.first.toStdString(), pair.second.toStdString());
  std::string url = t.url;
  bool raise = t.raiseEvents;
  std::shared_ptr<FolderItem> file = t.fileItem;
  mTransfer->Abandon();
  mTransfer.reset();
  mDone = true;
  if (mWaiting) mWaiting->quit();
  if (!raise) return;
  int code = mStatus;
  HTTPHeaders headers = mHeaders;
  if (file) {
    Post([this, url, code, headers, file] { OnDownloadComplete(url, code, headers, file); });
  } else {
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
