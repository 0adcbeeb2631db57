/*
 * Reads the update description and judges whether its offers may be acted on.
 * ReadUpdateDescription walks the root's children and turns each entry for one program into an
 * UpdateOffer, with ReadWholeNumber and ReadLength parsing the numbers. VerifyUpdateDescription
 * checks the text's signature against the key that UpdateSigningKey loads from the bundle.
 * CheckInstaller then compares an offer's installer address with the server's address, using
 * SplitAddress.
 */
#include "updater/UpdateDescription.h"

#include <cctype>
#include <cstdlib>

#include "framework/Base64.h"
#include "framework/Crypto.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/TextInputStream.h"
#include "framework/XmlDocument.h"
#include "prefs/BundleResources.h"

namespace {

// The text an element holds: its first child's (of text split into several nodes only the first).
std::string ValueOf(const XmlNode& element) {
  // An empty element has no first child, so it reads as "".
  XmlNode first = element.FirstChild();
  return first ? first.Value() : "";
}

// Only space, tab, CR and LF count as blank.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The scheme and the host with its port, in lower case; false for a text that is no such address.
bool SplitAddress(const std::string& url, std::string& scheme, std::string& authority) {
  // The address must have a "://" with a non-empty scheme before it.
  size_t colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  size_t end = url.find_first_of("/?#", colon + 3);
  scheme = url.substr(0, colon);
  authority = url.substr(colon + 3, end == std::string::npos ? std::string::npos : end - colon - 3);
  for (std::string* part : {&scheme, &authority})
    for (char& c : *part) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (authority.empty()) return false;
  for (char c : authority)
    if (IsBlank(c) || c == '@' || c == '\\') return false;  // no user part, nothing that parses two ways
  return true;
}

}  // namespace

std::string UpdateOffer::VersionText() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(bug) + "." + std::to_string(build);
}

// " -2147483648 " reads as -2147483648, but "2147483648" reads as 0.
int32_t ReadWholeNumber(const std::string& text) {
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t digits = i;
  int64_t value = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i++] - '0');
    // Stopping just past 2^31 keeps a long run of digits from overflowing int64.
    if (value > int64_t(INT32_MAX) + 1) return 0;
  }
  // No digits, as in "" or "+", reads as 0.
  if (i == digits) return 0;
  while (i < n && IsBlank(text[i])) ++i;
  // Anything left after the trailing blanks, as in "12a", reads as 0.
  if (i != n) return 0;
  if (negative) value = -value;
  return value < INT32_MIN || value > INT32_MAX ? 0 : int32_t(value);
}

int64_t ReadLength(const std::string& text) {
  // Eighteen digits at most stay below the int64 limit, so the loop cannot overflow; signs and
  // blanks read as 0.
  if (text.empty() || text.size() > 18) return 0;
  int64_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::vector<UpdateOffer> ReadUpdateDescription(const std::string& text, const std::string& appName) {
  XmlDocument doc(text);
  XmlNode root = doc.DocumentElement();
  if (!root) throw XmlException("The update description has no root element.");
  std::vector<UpdateOffer> offers;
  // The values run on from one entry to the next, as an entry may leave some out.
  UpdateOffer current;
  std::string macURL, macSHA, macLength, linuxURL, linuxSHA, linuxLength;
  for (XmlNode entry = root.FirstChild(); entry; entry = entry.NextSibling()) {
    // A skipped node leaves the carried-over values as they were.
    if (entry.Type() != XmlNodeType::Element || entry.GetAttribute("AppName") != appName) continue;
    for (XmlNode item = entry.FirstChild(); item; item = item.NextSibling()) {
      if (item.Type() != XmlNodeType::Element) continue;
      std::string name = item.Name();
      if (name == "CurrentMajorVersion") current.major = ReadWholeNumber(ValueOf(item));
      else if (name == "CurrentMinorVersion") current.minor = ReadWholeNumber(ValueOf(item));
      else if (name == "CurrentBugVersion") current.bug = ReadWholeNumber(ValueOf(item));
      else if (name == "CurrentBuildVersion") current.build = ReadWholeNumber(ValueOf(item));
      else if (name == "Changes") current.changes = ValueOf(item);
      else if (name == "OSXDownload")
        macURL = ValueOf(item), macSHA = item.GetAttribute("SHA256"), macLength = item.GetAttribute("Length");
      else if (name == "LinuxDownload")
        linuxURL = ValueOf(item), linuxSHA = item.GetAttribute("SHA256"), linuxLength = item.GetAttribute("Length");
    }
    // Once any entry has named a LinuxDownload, linuxURL stays set, so that entry and every later
    // one offers the Linux installer.
    current.linuxDownload = !linuxURL.empty();
    current.downloadURL = current.linuxDownload ? linuxURL : macURL;
    current.downloadSHA256 = current.linuxDownload ? linuxSHA : macSHA;
    // The length comes from the same platform's Length attribute as the address.
    current.downloadLength = ReadLength(current.linuxDownload ? linuxLength : macLength);
    offers.push_back(current);
  }
  return offers;
}

std::string UpdateSigningKey() {
  // A failure while reading the key file gives "", the same as a missing key.
  try {
    std::shared_ptr<FolderItem> resources = BundleResources::GetApplicationBundleResources();
    std::shared_ptr<FolderItem> file = resources ? resources->Child("UpdateSigningKey.pub") : nullptr;
    if (!file || !file->Exists()) return "";
    std::string key = DecodeBase64(TextInputStream::Open(*file)->ReadAll());
    // A decoded text of the wrong size is not taken as a key.
    return key.size() == Crypto::kPublicKeyBytes ? key : "";
  } catch (const RuntimeException&) {
    return "";
  }
}

std::string VerifyUpdateDescription(const std::string& description, const std::string& signatureText) {
  std::string key = UpdateSigningKey();
  // A missing key is reported before the signature is decoded, with its own message.
  if (key.empty()) return "The program's key for checking updates is missing.";
  std::string signature = DecodeBase64(signatureText);
  if (!Crypto::VerifySignature(description, signature, key))
    return "The update description is not signed by the program's maker.";
  return "";
}

std::string CheckInstaller(const UpdateOffer& offer, const std::string& serverAddress) {
  std::string scheme, authority, serverScheme, serverAuthority;
  // Both addresses must split, and the installer must be https. The authorities compare host and
  // port as written, so "host" and "host:443" differ.
  if (!SplitAddress(offer.downloadURL, scheme, authority) || scheme != "https" ||
      !SplitAddress(serverAddress, serverScheme, serverAuthority) || authority != serverAuthority)
    return "The update description names an installer that is not on the update server: \"" + offer.downloadURL +
           "\".";
  // The checksum must have exactly 64 characters, every one of them a hex digit in either case.
  bool hex = offer.downloadSHA256.size() == 64;
  for (char c : offer.downloadSHA256) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
  if (!hex) return "The update description names no checksum for the installer.";
  return "";
}
