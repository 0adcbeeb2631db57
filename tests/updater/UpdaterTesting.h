// The update tests' world: an application object with version 2.1.0.57, a signing key pair made
// for the test with its public key in a test bundle's Resources, and a local HTTPS server whose
// certificate the test trusts. Publish puts a signed update description on the server.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/Application.h"
#include "framework/Base64.h"
#include "framework/Crypto.h"
#include "framework/FolderItem.h"
#include "framework/HTTPSocket.h"
#include "support/LocalHttpsServer.h"
#include "support/TempFolder.h"

class UpdaterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    app = std::make_unique<Application>();
    App().MajorVersion = 2;
    App().MinorVersion = 1;
    App().BugVersion = 0;
    App().NonReleaseVersion = 57;
    crypto_sign_keypair(publicKey, secretKey);
    std::filesystem::create_directories(bundle / "bin");
    std::filesystem::create_directories(bundle / "Resources");
    TempFolder::Write(bundle / "Resources/UpdateSigningKey.pub",
                      EncodeBase64(std::string(reinterpret_cast<char*>(publicKey), sizeof publicKey), 0) + "\n");
    SetExecutableFileForTesting(FolderItem::Create(bundle / "bin/orvane"));
    HTTPSocket::TrustCertificateForTesting(TestCertificates::AuthorityPem());
  }
  void TearDown() override {
    HTTPSocket::ForgetTrustedCertificatesForTesting();
    SetExecutableFileForTesting(nullptr);
    app.reset();
  }

  // The Base64 of the detached signature of text by the test's key.
  std::string Sign(const std::string& text) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                         secretKey);
    return EncodeBase64(std::string(reinterpret_cast<char*>(signature), sizeof signature));
  }
  void Publish(const std::string& xml) {
    server.Serve("/Download/Rollwise.xml", HttpReply::Body(xml));
    server.Serve("/Download/Rollwise.xml.sig", HttpReply::Body(Sign(xml)));
  }
  std::string ServerAddress() const { return server.Url("/Download"); }

  // One entry of an update description.
  static std::string Entry(const std::string& app, int major, int build, const std::string& url,
                           const std::string& sha256, const std::string& changes = "Faster.") {
    return "<Program AppName=\"" + app + "\"><CurrentMajorVersion>" + std::to_string(major) +
           "</CurrentMajorVersion><CurrentMinorVersion>1</CurrentMinorVersion><CurrentBugVersion>0</CurrentBugVersion>"
           "<CurrentBuildVersion>" + std::to_string(build) + "</CurrentBuildVersion><OSXDownload SHA256=\"" + sha256 +
           "\">" + url + "</OSXDownload><WinDownload>x</WinDownload><Changes>" + changes + "</Changes></Program>";
  }
  static std::string Description(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Updates>" + entries + "</Updates>\n";
  }

  std::unique_ptr<Application> app;
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  TempFolder bundle;
  LocalHttpsServer server;
};
