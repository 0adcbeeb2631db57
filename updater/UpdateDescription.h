// The update description "Rollwise.xml" as the update check reads it: the entries for one program,
// each with its version numbers, installer address and checksum, and release notes; and the checks
// that make the description safe to act on (its signature by the release key, and an installer
// address on the update server itself). Used by VersionChecker only. Nothing here touches the
// network or shows anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one entry for the program offers. Values an entry lacks are carried over from the earlier
// entries for the same program.
struct UpdateOffer {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t bug = 0;
  int32_t build = 0;
  // The installer: the "LinuxDownload" element when the entry has one, else "OSXDownload"; its
  // SHA-256 from that element's "SHA256" attribute, and its length in bytes from its "Length"
  // attribute (0 when it states none).
  std::string downloadURL;
  std::string downloadSHA256;
  int64_t downloadLength = 0;
  bool linuxDownload = false;
  std::string changes;

  // The four numbers joined by ".", as "2.1.0.58".
  std::string VersionText() const;
};

// One offer per child of the root whose "AppName" attribute is appName, in document order.
// Raises XmlException when the text is not well-formed XML.
std::vector<UpdateOffer> ReadUpdateDescription(const std::string& text, const std::string& appName);

// A whole number as the description writes it: optional blanks, an optional sign, decimal digits,
// optional blanks. Anything else, and a number outside 32 bits, reads as 0.
int32_t ReadWholeNumber(const std::string& text);
// A length in bytes: decimal digits only, at most 18 of them; anything else reads as 0.
int64_t ReadLength(const std::string& text);

// "" when signatureText (the Base64 of a 64-byte Ed25519 signature, blanks and line ends allowed)
// is the release key's signature of description; otherwise the reason, in words for the user.
std::string VerifyUpdateDescription(const std::string& description, const std::string& signatureText);

// The release key's 32 bytes, read from "UpdateSigningKey.pub" (Base64) in the bundle's Resources on
// every call; "" when it is missing or not a key.
std::string UpdateSigningKey();

// "" when the offer's installer may be fetched: an https address on the same host and port as
// serverAddress, with a SHA-256 of 64 hex digits; otherwise the reason, in words for the user.
std::string CheckInstaller(const UpdateOffer& offer, const std::string& serverAddress);
