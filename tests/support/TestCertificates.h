// Certificates made at test time for the local HTTPS server (tests/support/LocalHttpsServer.h): a
// test authority, a server certificate it signed for 127.0.0.1 and localhost, and a self-signed
// one that nobody trusts. Made once per test process with the openssl command; no key is ever
// kept in the repository. Tests only.
#pragma once

#include <string>

struct TestCertificate {
  std::string certificatePem;
  std::string keyPem;
};

namespace TestCertificates {

// The authority's certificate: what a test hands to HTTPSocket::TrustCertificateForTesting.
const std::string& AuthorityPem();
// Signed by the authority, for 127.0.0.1 and localhost.
const TestCertificate& Trusted();
// Self-signed, for 127.0.0.1 and localhost, signed by no authority a test trusts.
const TestCertificate& Untrusted();

}  // namespace TestCertificates
