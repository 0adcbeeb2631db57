/*
 * Makes the test certificates on first use by running the openssl command in a temporary folder: a
 * self-signed authority, a server key whose request the authority signs, and a separate
 * self-signed certificate. The PEM texts are read into one static Made, and the folder goes away
 * when the lambda returns, so only those copies remain. Every accessor returns a reference into
 * that one object.
 */
#include "support/TestCertificates.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/TempFolder.h"

namespace {

struct Made {
  std::string authority;
  TestCertificate trusted;
  TestCertificate untrusted;
};

void Run(const std::string& command) {
  // Output is discarded and any nonzero exit throws; a throw escapes the static initializer, so
  // the next call tries again.
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("could not make test certificates: " + command);
}

const Made& Certificates() {
  static const Made made = [] {
    TempFolder dir;
    const std::string d = dir.Path();
    // P-256 keys, unencrypted (-nodes), so a server can load them without a passphrase.
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string names = " -addext subjectAltName=IP:127.0.0.1,DNS:localhost";
    Run("openssl req -x509" + ec + " -days 2 -subj '/CN=Orvane Test Authority' -keyout " + d + "/ca.key -out " + d +
        "/ca.pem -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
    Run("openssl req" + ec + " -subj /CN=127.0.0.1" + names + " -keyout " + d + "/server.key -out " + d + "/server.csr");
    // copy_extensions carries the request's subjectAltName into the signed certificate;
    // CAcreateserial makes the serial file signing needs.
    Run("openssl x509 -req -days 2 -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d + "/ca.key -CAcreateserial" +
        " -copy_extensions copy -out " + d + "/server.pem");
    Run("openssl req -x509" + ec + " -days 2 -subj /CN=127.0.0.1" + names + " -keyout " + d + "/self.key -out " + d +
        "/self.pem");
    Made m;
    // Read before the folder is removed at the end of the lambda.
    m.authority = TempFolder::Read(dir / "ca.pem");
    m.trusted = {TempFolder::Read(dir / "server.pem"), TempFolder::Read(dir / "server.key")};
    m.untrusted = {TempFolder::Read(dir / "self.pem"), TempFolder::Read(dir / "self.key")};
    return m;
  }();
  return made;
}

}  // namespace

namespace TestCertificates {

const std::string& AuthorityPem() { return Certificates().authority; }
const TestCertificate& Trusted() { return Certificates().trusted; }
const TestCertificate& Untrusted() { return Certificates().untrusted; }

}  // namespace TestCertificates
