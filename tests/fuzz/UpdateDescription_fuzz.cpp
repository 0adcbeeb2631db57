// The update description and its signature as they come from the update server: the reader and
// the installer check take any text; a signature is accepted only for the exact bytes it signs,
// with blanks and line ends anywhere in its Base64, and never once a bit of it or of the text changes.
#include "FuzzCheck.h"

#include "framework/Application.h"
#include "framework/Base64.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "updater/UpdateDescription.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

unsigned char gPublicKey[crypto_sign_PUBLICKEYBYTES];
unsigned char gSecretKey[crypto_sign_SECRETKEYBYTES];
std::filesystem::path gBundle;

std::string SignatureOf(const std::string& text) {
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       gSecretKey);
  return std::string(reinterpret_cast<char*>(signature), sizeof signature);
}

bool Accepted(const std::string& text, const std::string& signatureText) {
  return VerifyUpdateDescription(text, signatureText).empty();
}

}  // namespace

// A key pair of the run, its public half in a bundle of its own, as the tests do.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (sodium_init() < 0) std::abort();
  crypto_sign_keypair(gPublicKey, gSecretKey);
  char folder[] = "/tmp/orvane-fuzz-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  gBundle = folder;
  std::atexit([] { std::filesystem::remove_all(gBundle); });
  const std::filesystem::path& bundle = gBundle;
  std::filesystem::create_directories(bundle / "bin");
  std::filesystem::create_directories(bundle / "Resources");
  std::ofstream(bundle / "Resources/UpdateSigningKey.pub")
      << EncodeBase64(std::string(reinterpret_cast<char*>(gPublicKey), sizeof gPublicKey), 0) << "\n";
  SetExecutableFileForTesting(FolderItem::Create((bundle / "bin/orvane").string()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const size_t flipAt = in.ConsumeIntegral<uint16_t>();
  const uint8_t flipBit = uint8_t(1u << in.ConsumeIntegralInRange(0, 7));
  const std::string blanks = in.ConsumeRandomLengthString(8);
  const std::string text = in.ConsumeRemainingBytesAsString();

  try {
    for (const UpdateOffer& offer : ReadUpdateDescription(text, "Orvane")) {
      offer.VersionText();
      CheckInstaller(offer, "https://orvane.org/Download");
    }
  } catch (const XmlException&) {
  }

  const std::string signature = SignatureOf(text);
  Require(Accepted(text, EncodeBase64(signature)), "the maker's signature is accepted");
  // Blanks and line ends may stand anywhere in the Base64.
  std::string spaced = EncodeBase64(signature, 0);
  std::string filler;
  for (char c : blanks) filler += " \t\r\n"[static_cast<unsigned char>(c) % 4];
  spaced.insert(flipAt % (spaced.size() + 1), filler);
  Require(Accepted(text, spaced), "blanks in the signature's Base64 are skipped");

  std::string badSignature = signature;
  badSignature[flipAt % badSignature.size()] = char(badSignature[flipAt % badSignature.size()] ^ flipBit);
  Require(!Accepted(text, EncodeBase64(badSignature)), "a signature with one bit changed is refused");
  if (!text.empty()) {
    std::string badText = text;
    badText[flipAt % badText.size()] = char(badText[flipAt % badText.size()] ^ flipBit);
    Require(!Accepted(badText, EncodeBase64(signature)), "a description with one bit changed is refused");
  }
  // The text as its own signature: only ever accepted when it is the maker's signature itself.
  if (Accepted(text, text)) Require(DecodeBase64(text) == signature, "no signature is made up from the text");
  return 0;
}
