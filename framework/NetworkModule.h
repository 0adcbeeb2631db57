// NetworkModule: the boundary between the program and its network module (liborvane_network.so,
// built from framework/network/), the one library that holds Qt Network, TLS and libsodium. The
// program links none of them: Load maps the module on the first request or signature check, so
// nothing of the network is loaded before the first window. Framework only: HTTPSocket and Crypto
// call it, the module implements it; both sides must be built from this same header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QByteArray;
class QUrl;

namespace NetworkModule {

constexpr int kInterfaceVersion = 1;

// How a transfer ended.
struct Outcome {
  int error = 0;  // an HTTPSocket::ErrorCode; 0 when an answer came
  std::string errorMessage;
  int status = 0;
  std::string url;  // where the answer came from, after redirects
  std::vector<std::pair<std::string, std::string>> headers;
};

// What a transfer tells its owner, always from the event loop. A call may end or destroy the
// transfer; the module touches nothing of it afterwards.
class Listener {
public:
  // The connection opened, the TLS handshake ended, or data moved.
  virtual void Activity() = 0;
  // The server redirects to target (an absolute address). True follows it; false leaves the
  // transfer to the owner, which has ended it.
  virtual bool Redirected(const QUrl& target) = 0;
  // The answer's headers are in; the announced body length, or -1.
  virtual void HeadersArrived(int64_t contentLength) = 0;
  virtual void DataArrived(const QByteArray& data) = 0;
  // The last call: every byte of the body has come through DataArrived before it.
  virtual void Finished(const Outcome& outcome) = 0;

protected:
  ~Listener() = default;
};

class Transfer {
public:
  // Ends the transfer if it runs; no call reaches the listener afterwards.
  virtual ~Transfer() = default;
  // Ends the transfer early; Finished follows, possibly before Abort returns.
  virtual void Abort() = 0;
};

class Module {
public:
  // A GET of url, an https address, with redirects left to the listener.
  virtual std::unique_ptr<Transfer> Get(const QUrl& url, Listener& listener) = 0;
  virtual void TrustCertificateForTesting(const std::string& pem) = 0;
  virtual void ForgetTrustedCertificatesForTesting() = 0;
  // An Ed25519 detached signature (64 bytes) by publicKey (32 bytes); false for other sizes.
  virtual bool VerifySignature(std::string_view message, std::string_view signature, std::string_view publicKey) = 0;

protected:
  ~Module() = default;
};

// The module, loaded on the first call and kept for the rest of the run; nullptr when it cannot be
// loaded, and LoadError says why.
Module* Load();
const std::string& LoadError();

}  // namespace NetworkModule

// The module's one exported function: its Module when it was built from the same interface.
extern "C" NetworkModule::Module* orvane_network_module(int interfaceVersion);
