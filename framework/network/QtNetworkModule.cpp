// The network module (liborvane_network.so): HTTPS transfers over Qt Network, with certificates
// always verified, and Ed25519 signature checks over libsodium, behind the interface of
// framework/NetworkModule.h. Built as a library of its own that the program loads on first use;
// it links nothing of the program, only Qt and libsodium.
#include "framework/NetworkModule.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>
#include <sodium.h>

#include "framework/HTTPSocket.h"

namespace {

// Qt's own buffer between its network thread and ours; data beyond it waits in the connection.
constexpr qint64 kReadBuffer = qint64(1) << 20;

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

class QtTransfer : public NetworkModule::Transfer {
public:
  QtTransfer(QNetworkReply* reply, NetworkModule::Listener& listener) : mReply(reply), mListener(listener) {
    reply->setReadBufferSize(kReadBuffer);
    QObject* ctx = mContext;
    auto activity = [this] { mListener.Activity(); };
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, ctx, activity);
    QObject::connect(reply, &QNetworkReply::encrypted, ctx, activity);
    QObject::connect(reply, &QNetworkReply::downloadProgress, ctx, activity);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, ctx, [this, reply] {
      std::weak_ptr<bool> alive = mAlive;
      mListener.Activity();  // a call may end the transfer: nothing of it is touched after one
      if (alive.expired()) return;
      QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      mListener.HeadersArrived(length.isValid() ? length.toLongLong() : -1);
    });
    QObject::connect(reply, &QNetworkReply::redirected, ctx, [this, reply](const QUrl& to) {
      if (mListener.Redirected(reply->url().resolved(to))) Q_EMIT reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, ctx, [this](const QList<QSslError>& errors) {
      if (!errors.isEmpty()) mCertificateProblem = errors.first().errorString().toStdString();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, ctx, [this, reply] { mListener.DataArrived(reply->readAll()); });
    QObject::connect(reply, &QNetworkReply::finished, ctx, [this] { Finished(); });
  }

  ~QtTransfer() override {
    // Possibly inside one of the reply's own signals: both go once it is over.
    if (mContext) {
      if (mReply) QObject::disconnect(mReply, nullptr, mContext, nullptr);
      mContext->deleteLater();
      mContext = nullptr;
    }
    if (mReply) {
      if (!mReply->isFinished()) mReply->abort();
      mReply->deleteLater();
    }
  }

  void Abort() override {
    QPointer<QNetworkReply> reply = mReply;
    if (reply && !reply->isFinished()) reply->abort();  // finished follows; this may be gone after it
  }

private:
  void Finished() {
    QNetworkReply* reply = mReply;
    if (reply->bytesAvailable() > 0) {
      std::weak_ptr<bool> alive = mAlive;
      mListener.DataArrived(reply->readAll());
      if (alive.expired()) return;  // ended while it took the last bytes
    }
    NetworkModule::Outcome outcome;
    QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QNetworkReply::NetworkError error = reply->error();
    // Errors below 200 are the connection's (including a body cut short); above, Qt's names for
    // HTTP statuses, which are answers like any other.
    bool transportFailed = error != QNetworkReply::NoError && int(error) < 200;
    if (transportFailed || !status.isValid()) {
      outcome.error = ErrorFor(error);
      outcome.errorMessage = reply->errorString().toStdString();
      if (outcome.error == HTTPSocket::CertificateRejected && !mCertificateProblem.empty())
        outcome.errorMessage = "The server's certificate could not be verified: " + mCertificateProblem;
    } else {
      outcome.status = status.toInt();
      outcome.url = reply->url().toString().toStdString();
      for (const auto& pair : reply->rawHeaderPairs())
        outcome.headers.emplace_back(pair.first.toStdString(), pair.second.toStdString());
    }
    mListener.Finished(outcome);
  }

  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);  // goes with the transfer
  QPointer<QNetworkReply> mReply;
  // Our connections hang on this object, so they can be cut at once.
  QPointer<QObject> mContext = new QObject;
  NetworkModule::Listener& mListener;
  std::string mCertificateProblem;
};

class QtModule : public NetworkModule::Module {
public:
  std::unique_ptr<NetworkModule::Transfer> Get(const QUrl& url, NetworkModule::Listener& listener) override {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!mTrust.isEmpty()) {
      QSslConfiguration config = QSslConfiguration::defaultConfiguration();
      config.addCaCertificates(mTrust);
      request.setSslConfiguration(config);
    }
    return std::make_unique<QtTransfer>(Manager()->get(request), listener);
  }

  void TrustCertificateForTesting(const std::string& pem) override {
    mTrust.append(QSslCertificate::fromData(QByteArray::fromStdString(pem), QSsl::Pem));
  }
  void ForgetTrustedCertificatesForTesting() override { mTrust.clear(); }

  bool VerifySignature(std::string_view message, std::string_view signature, std::string_view publicKey) override {
    static const bool ready = sodium_init() >= 0;
    if (!ready || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
      return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
  }

private:
  QList<QSslCertificate> mTrust;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) NetworkModule::Module* orvane_network_module(int interfaceVersion) {
  static QtModule module;
  return interfaceVersion == NetworkModule::kInterfaceVersion ? &module : nullptr;
}
