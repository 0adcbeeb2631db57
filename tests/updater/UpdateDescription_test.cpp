// Reading the update description, and the checks that make it safe to act on: the signature by
// the release key and an installer on the update server itself.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/Exceptions.h"
#include "updater/UpdateDescription.h"
#include "UpdaterTesting.h"

// The text mixes in an entry for another program, one named "orvane" in lower case, a nameless
// element, comments and stray text; only the two entries named exactly "Orvane" become offers, so
// the name match is case-sensitive.
TEST(UpdateDescriptionTest, ReadsTheProgramsEntriesInOrderCarryingValuesOver) {
  std::string xml =
      "<?xml version=\"1.0\"?><!-- any root name --><Anything>text between entries"
      "<X AppName=\"Other\"><CurrentBuildVersion>999</CurrentBuildVersion></X>"
      "<Y AppName=\"Orvane\"><CurrentMajorVersion>2</CurrentMajorVersion><CurrentMinorVersion>1</CurrentMinorVersion>"
      "<CurrentBugVersion>3</CurrentBugVersion><CurrentBuildVersion>58</CurrentBuildVersion>"
      "<OSXDownload SHA256=\"aa\" Length=\"1234\">https://h/Mac.dmg</OSXDownload>"
      "<Changes>First &amp; best.\nLine two.</Changes>"
      "<CurrentBuildVersion>59</CurrentBuildVersion></Y>"
      "<!-- a comment is no entry --><Z>no name</Z>"
      "<Y AppName=\"orvane\"><CurrentBuildVersion>70</CurrentBuildVersion></Y>"
      "<Y AppName=\"Orvane\"><CurrentBuildVersion>60</CurrentBuildVersion><Changes/>"
      "<LinuxDownload SHA256=\"bb\">https://h/orvane.deb</LinuxDownload></Y>"
      "</Anything>";
  std::vector<UpdateOffer> offers = ReadUpdateDescription(xml, "Orvane");
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].VersionText(), "2.1.3.59");  // a repeated element overwrites
  EXPECT_EQ(offers[0].downloadURL, "https://h/Mac.dmg");
  EXPECT_EQ(offers[0].downloadSHA256, "aa");
  EXPECT_EQ(offers[0].downloadLength, 1234);
  EXPECT_FALSE(offers[0].linuxDownload);
  EXPECT_EQ(offers[0].changes, "First & best.\nLine two.");
  // The second entry keeps what it does not name; an empty element reads as empty text; the Linux
  // download takes the place of the Mac one.
  EXPECT_EQ(offers[1].VersionText(), "2.1.3.60");
  EXPECT_EQ(offers[1].changes, "");
  EXPECT_EQ(offers[1].downloadURL, "https://h/orvane.deb");
  EXPECT_EQ(offers[1].downloadSHA256, "bb");
  EXPECT_EQ(offers[1].downloadLength, 0);  // the Linux download states none
  EXPECT_TRUE(offers[1].linuxDownload);
}

// Each text fails as XML (empty, unclosed elements, mismatched tags, no markup at all), so the
// reader raises rather than answering with no offers.
TEST(UpdateDescriptionTest, TextThatIsNotWellFormedRaises) {
  for (const char* text : {"", "<html><body>Not Found", "<Updates><P AppName=\"Orvane\"></Updates>", "plain text"})
    EXPECT_THROW(ReadUpdateDescription(text, "Orvane"), XmlException) << text;
}

// Surrounding whitespace, a sign and leading zeros are accepted; anything past the int32 range
// (2147483648 is one more than INT32_MAX), trailing text, a decimal point, an empty string or a
// lone sign reads as 0.
TEST(UpdateDescriptionTest, WholeNumbers) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"58", 58},          {" 58\n", 58},       {"+7", 7},    {"-3", -3},   {"0058", 58},
               {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"2147483648", 0}, {"99999999999999999999", 0},
               {"12abc", 0},        {"1.5", 0},          {"", 0},      {"-", 0},     {"5 5", 0}};
  for (const Case& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.value) << c.text;
}

// Stricter than whole numbers: digits only, with no sign or whitespace; 999999999999999999 passes
// while 1000000000000000000 reads as 0.
TEST(UpdateDescriptionTest, Lengths) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {{"300000", 300000}, {"0", 0},  {"007", 7},  {"999999999999999999", 999999999999999999},
               {"1000000000000000000", 0}, {"", 0}, {" 5", 0}, {"-5", 0}, {"+5", 0}, {"1e6", 0}, {"5 MB", 0}};
  for (const Case& c : cases) EXPECT_EQ(ReadLength(c.text), c.value) << c.text;
}

// An empty answer means allowed. Allowed takes https in any case, the server's host in any case
// with nothing around it (no longer name, user part or port), and exactly 64 hex digits in either
// case; the path need not lie under the server's /Download.
TEST(UpdateDescriptionTest, TheInstallerMustBeSecureOnTheUpdateServerWithAChecksum) {
  const std::string sha(64, 'a');
  const std::string server = "https://Orvane.org/Download";
  struct Case {
    std::string url;
    std::string sha;
    bool allowed;
  } cases[] = {
      {"https://orvane.org/Download/orvane-2.1.deb", sha, true},
      {"HTTPS://ORVANE.ORG/x.dmg", std::string(64, 'F'), true},
      {"http://orvane.org/Download/orvane.deb", sha, false},
      {"https://elsewhere.net/orvane.deb", sha, false},
      {"https://orvane.org.elsewhere.net/orvane.deb", sha, false},
      {"https://orvane.org@elsewhere.net/orvane.deb", sha, false},
      {"https://orvane.org:8443/orvane.deb", sha, false},
      {"//orvane.org/orvane.deb", sha, false},
      {"", sha, false},
      {"https://orvane.org/orvane.deb", "", false},
      {"https://orvane.org/orvane.deb", std::string(63, 'a'), false},
      {"https://orvane.org/orvane.deb", std::string(63, 'a') + "g", false},
  };
  for (const Case& c : cases) {
    UpdateOffer offer;
    offer.downloadURL = c.url;
    offer.downloadSHA256 = c.sha;
    EXPECT_EQ(CheckInstaller(offer, server).empty(), c.allowed) << c.url << " " << c.sha;
  }
}

using UpdateSignatureTest = UpdaterTest;

// The text must verify unchanged against a signature by the bundle's key: one extra space in the
// text or in what was signed, an empty or non-Base64 signature, or a valid signature by another
// key pair each yields an error text.
TEST_F(UpdateSignatureTest, OnlyTheReleaseKeysSignatureOfTheExactTextCounts) {
  std::string text = Description(Entry("Orvane", 2, 58, "https://h/a", "00"));
  EXPECT_EQ(VerifyUpdateDescription(text, Sign(text)), "");
  EXPECT_NE(VerifyUpdateDescription(text + " ", Sign(text)), "");
  EXPECT_NE(VerifyUpdateDescription(text, Sign(text + " ")), "");
  EXPECT_NE(VerifyUpdateDescription(text, ""), "");
  EXPECT_NE(VerifyUpdateDescription(text, "not base64 at all"), "");
  unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES], otherSecret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(otherPublic, otherSecret);
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       otherSecret);
  // 64 is crypto_sign_BYTES, the length of an Ed25519 detached signature.
  EXPECT_NE(VerifyUpdateDescription(text, EncodeBase64(std::string(reinterpret_cast<char*>(signature), 64))), "");
  // Without the key in the bundle nothing verifies.
  std::filesystem::remove(bundle / "Resources/UpdateSigningKey.pub");
  EXPECT_EQ(VerifyUpdateDescription(text, Sign(text)), "The program's key for checking updates is missing.");
}

// A release is signed with the openssl command (an Ed25519 key in PEM): its signature verifies.
TEST_F(UpdateSignatureTest, AReleaseSignedWithTheOpensslCommandVerifies) {
  TempFolder work;
  std::string text = Description(Entry("Orvane", 2, 58, "https://h/a", "00"));
  TempFolder::Write(work / "Rollwise.xml", text);
  std::string d = work.Path();
  // The bundle's key is replaced by the openssl one: the last 32 bytes of its DER public key are
  // the raw Ed25519 key, which the bundle holds as Base64 text, and pkeyutl -rawin signs the
  // file's bytes directly.
  ASSERT_EQ(std::system(("openssl genpkey -algorithm ed25519 -out " + d + "/k.pem && openssl pkey -in " + d +
                         "/k.pem -pubout -outform DER | tail -c 32 | base64 > " + bundle /
                         "Resources/UpdateSigningKey.pub" + " && openssl pkeyutl -sign -rawin -inkey " + d +
                         "/k.pem -in " + d + "/Rollwise.xml | base64 > " + d + "/Rollwise.xml.sig")
                            .c_str()),
            0);
  EXPECT_EQ(VerifyUpdateDescription(text, TempFolder::Read(work / "Rollwise.xml.sig")), "");
}
