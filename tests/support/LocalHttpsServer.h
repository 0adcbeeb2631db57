// A real HTTPS server on 127.0.0.1 for tests, on its own thread, with a certificate made at test
// time (TestCertificates). Each path is served as the test set it up: whole, without a length,
// cut off midway, held open after a part, trickled a byte at a time, streamed without end or at
// a length no test would hold in memory, never answered, or as a redirect; unknown paths answer
// 404. Every answer closes its connection. Tests only.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "support/TestCertificates.h"

struct HttpReply {
  enum class Delivery {
    Whole,        // headers and body at once
    NeverAnswer,  // the request is read and nothing is ever sent
    Trickle,      // headers at once, then one byte of the body every trickleMilliseconds
    CutOff,       // the full length announced, partBytes of the body sent, then the connection closed
    Hold,         // the full length announced, partBytes of the body sent, then nothing more
    Stream,       // streamBytes of StreamedByte, made as the connection takes them; the body is unused
  };
  static constexpr int64_t kEndless = -1;
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool announceLength = true;  // false: no Content-Length, the body ends when the connection closes
  Delivery delivery = Delivery::Whole;
  int trickleMilliseconds = 1000;
  size_t partBytes = 0;
  int64_t streamBytes = kEndless;

  // The byte a streamed body has at offset i.
  static char StreamedByte(int64_t i) { return char('a' + i % 26); }
  static HttpReply Streamed(int64_t bytes);

  static HttpReply Body(std::string body, int status = 200);
  static HttpReply Redirect(const std::string& location, int status = 302);
};

class LocalHttpsServer {
public:
  explicit LocalHttpsServer(const TestCertificate& certificate = TestCertificates::Trusted());
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  // Serves path (as requested, query included) with reply from now on.
  void Serve(const std::string& path, HttpReply reply);
  // "https://127.0.0.1:<port>" and that followed by path.
  std::string Origin() const;
  std::string Url(const std::string& path) const { return Origin() + path; }
  int Port() const { return mPort; }
  // How often path was requested so far, and every path requested so far, each once, sorted.
  int RequestCount(const std::string& path) const;
  std::vector<std::string> RequestedPaths() const;
  // The connections the server holds open now.
  int OpenConnections() const { return mOpenConnections; }

  struct Worker;  // the server thread's side

private:
  friend struct Worker;
  HttpReply ReplyFor(const std::string& path);

  mutable std::mutex mMutex;
  std::map<std::string, HttpReply> mReplies;
  std::map<std::string, int> mCounts;
  std::unique_ptr<Worker> mWorker;
  int mPort = 0;
  std::atomic<int> mOpenConnections = 0;
};
