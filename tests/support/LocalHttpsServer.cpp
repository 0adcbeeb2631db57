/*
 * Runs a QTcpServer on a worker QThread. The constructor blocks on a promise until the thread
 * reports its port. Each connection is upgraded to TLS, and the path from the request line goes
 * through ReplyFor. Answer then writes the reply in the delivery the test chose. The reply table
 * and the counts are shared by the test thread and the server thread, so every access to them
 * locks mMutex.
 */
#include "support/LocalHttpsServer.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <future>
#include <stdexcept>

namespace {

// An unlisted status gets the generic phrase "Status"; the number is what the client reads.
std::string Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

QByteArray Head(const HttpReply& r) {
  std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\n";
  bool streamed = r.delivery == HttpReply::Delivery::Stream;
  // A streamed reply announces streamBytes; kEndless (-1) fails length >= 0, so no Content-Length
  // is sent.
  int64_t length = streamed ? r.streamBytes : int64_t(r.body.size());
  if (r.announceLength && length >= 0) head += "Content-Length: " + std::to_string(length) + "\r\n";
  // Every reply closes its connection, so a body without a length ends when the connection closes.
  head += "Connection: close\r\n";
  for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  return QByteArray::fromStdString(head);
}

class Server : public QTcpServer {
public:
  explicit Server(const TestCertificate& certificate)
      : mCertificate(QByteArray::fromStdString(certificate.certificatePem), QSsl::Pem),
        mKey(QByteArray::fromStdString(certificate.keyPem), QSsl::Ec, QSsl::Pem) {}

  std::function<HttpReply(const std::string&)> replyFor;
  std::atomic<int>* openConnections = nullptr;

protected:
  void incomingConnection(qintptr descriptor) override {
    // The socket is a child of the server, so it is deleted with the server at the latest.
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    // Counted up here and down when the socket is destroyed, so OpenConnections includes sockets
    // still waiting for deleteLater.
    ++*openConnections;
    QObject::connect(socket, &QObject::destroyed, [count = openConnections] { --*count; });
    socket->setLocalCertificate(mCertificate);
    socket->setPrivateKey(mKey);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // There is one request buffer per connection, shared with its readyRead handler.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QSslSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError) {
      socket->abort();
      socket->deleteLater();
    });
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
      // Once the headers are complete, later data is ignored, so each connection is answered at
      // most once.
      if (request->contains("\r\n\r\n")) return;  // already answered or answering
      request->append(socket->readAll());
      int end = request->indexOf("\r\n\r\n");
      if (end < 0) return;
      // "GET /a?b=1 HTTP/1.1" gives the path "/a?b=1"; a line without a second word falls back to
      // "/".
      QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
      Answer(socket, replyFor(line.size() > 1 ? line[1].toStdString() : "/"));
    });
    socket->startServerEncryption();
  }

private:
  static void Answer(QSslSocket* socket, const HttpReply& r) {
    QByteArray body = QByteArray::fromStdString(r.body);
    switch (r.delivery) {
      case HttpReply::Delivery::NeverAnswer:
        // The socket stays open until the client leaves or the server thread ends.
        return;
      case HttpReply::Delivery::Whole:
        socket->write(Head(r) + body);
        socket->disconnectFromHost();
        return;
      case HttpReply::Delivery::CutOff:
        // With a 100-byte body and partBytes 10, the head announces 100 bytes, 10 are sent, and
        // then the connection closes.
        socket->write(Head(r) + body.left(qsizetype(r.partBytes)));
        socket->disconnectFromHost();
        return;
      case HttpReply::Delivery::Hold:
        socket->write(Head(r) + body.left(qsizetype(r.partBytes)));
        // No disconnect follows, so the client waits for bytes that never come.
        return;
      case HttpReply::Delivery::Trickle: {
        socket->write(Head(r));
        // The timer is a child of the socket, so it goes when the socket does.
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
          if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
          }
          // One byte per tick: a 3-byte body takes three writes, and a fourth tick closes the
          // connection.
          socket->write(body.mid((*sent)++, 1));
        });
        timer->start(r.trickleMilliseconds);
        return;
      }
      case HttpReply::Delivery::Stream: {
        socket->write(Head(r));
        // Only a little is ever waiting to be sent, so the server's memory stays flat.
        auto sent = std::make_shared<int64_t>(0);
        int64_t total = r.streamBytes;
        constexpr qint64 kChunk = 64 * 1024;
        // The 26 extra bytes let a chunk start at any offset from 0 to 25 and still have kChunk
        // bytes after it.
        QByteArray pattern(kChunk + 26, Qt::Uninitialized);
        // Because pattern[i] is StreamedByte(i), starting at sent % 26 continues the stream
        // exactly at the byte the client expects at offset sent.
        for (qint64 i = 0; i < pattern.size(); ++i) pattern[i] = HttpReply::StreamedByte(i);
        auto more = [socket, sent, total, pattern] {
          // The buffer is refilled until four chunks (256 KiB) wait, plain or encrypted; each
          // encryptedBytesWritten calls more again as they drain.
          while (socket->bytesToWrite() + socket->encryptedBytesToWrite() < 4 * kChunk) {
            if (total >= 0 && *sent >= total) {
              socket->disconnectFromHost();
              return;
            }
            // For a total of 100000: 65536 bytes, then 34464, then the loop sees the total reached
            // and disconnects.
            qint64 n = total >= 0 ? std::min<int64_t>(kChunk, total - *sent) : kChunk;
            socket->write(pattern.constData() + *sent % 26, n);
            *sent += n;
          }
        };
        QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
        more();
        return;
      }
    }
  }

  QSslCertificate mCertificate;
  QSslKey mKey;
};

}  // namespace

struct LocalHttpsServer::Worker : QThread {
  Worker(LocalHttpsServer& owner, const TestCertificate& certificate) : owner(owner), certificate(certificate) {}
  void run() override {
    Server server(certificate);
    // This lambda runs on the server thread; ReplyFor takes the owner's mutex.
    server.replyFor = [this](const std::string& path) { return owner.ReplyFor(path); };
    server.openConnections = &owner.mOpenConnections;
    bool listening = server.listen(QHostAddress::LocalHost, 0);
    // A port of 0 reports failure to listen, which the constructor turns into an exception.
    port.set_value(listening ? int(server.serverPort()) : 0);
    // The event loop runs only when listening; otherwise the thread ends here.
    if (listening) exec();
  }
  LocalHttpsServer& owner;
  TestCertificate certificate;
  std::promise<int> port;
};

HttpReply HttpReply::Body(std::string body, int status) {
  HttpReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

HttpReply HttpReply::Streamed(int64_t bytes) {
  HttpReply r;
  r.delivery = Delivery::Stream;
  r.streamBytes = bytes;
  return r;
}

HttpReply HttpReply::Redirect(const std::string& location, int status) {
  HttpReply r;
  r.status = status;
  r.headers.emplace_back("Location", location);
  return r;
}

LocalHttpsServer::LocalHttpsServer(const TestCertificate& certificate)
    : mWorker(std::make_unique<Worker>(*this, certificate)) {
  // Qt picks its TLS backend on first use; done from the server thread it warns at exit.
  QSslSocket::supportsSsl();
  std::future<int> port = mWorker->port.get_future();
  mWorker->start();
  // Blocks until run has either listened or failed.
  mPort = port.get();
  if (mPort == 0) throw std::runtime_error("the local HTTPS server could not listen on 127.0.0.1");
}

LocalHttpsServer::~LocalHttpsServer() {
  // quit ends the event loop, and wait joins the thread before mWorker is destroyed.
  mWorker->quit();
  mWorker->wait();
}

void LocalHttpsServer::Serve(const std::string& path, HttpReply reply) {
  std::lock_guard lock(mMutex);
  // Replaces any earlier reply for the path; later requests get the new one.
  mReplies[path] = std::move(reply);
}

std::string LocalHttpsServer::Origin() const { return "https://127.0.0.1:" + std::to_string(mPort); }

int LocalHttpsServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(mMutex);
  auto it = mCounts.find(path);
  return it == mCounts.end() ? 0 : it->second;
}

std::vector<std::string> LocalHttpsServer::RequestedPaths() const {
  std::lock_guard lock(mMutex);
  std::vector<std::string> paths;
  // std::map iterates in key order, so the paths come sorted, each once.
  for (const auto& [path, count] : mCounts) paths.push_back(path);
  return paths;
}

HttpReply LocalHttpsServer::ReplyFor(const std::string& path) {
  std::lock_guard lock(mMutex);
  // The count goes up before the lookup, so unknown paths are counted too.
  ++mCounts[path];
  auto it = mReplies.find(path);
  // A copy is returned, so the server uses it after the lock is released.
  return it != mReplies.end() ? it->second : HttpReply::Body("Not Found", 404);
}
