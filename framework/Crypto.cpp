#include "framework/Crypto.h"

#include <sodium.h>

#include <cstdio>
#include <memory>

#include "framework/FolderItem.h"

namespace Crypto {

namespace {

bool Ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string Hex(const unsigned char (&digest)[crypto_hash_sha256_BYTES]) {
  char text[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(text, sizeof text, digest, sizeof digest);
  return text;
}

}  // namespace

bool VerifySignature(std::string_view message, std::string_view signature, std::string_view publicKey) {
  static_assert(kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES && kSignatureBytes == crypto_sign_BYTES);
  if (!Ready() || signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
}

std::string SHA256Hex(std::string_view bytes) {
  if (!Ready()) return "";
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return Hex(digest);
}

std::string SHA256HexOfFile(const FolderItem& file) {
  if (!Ready()) return "";
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.NativePath().c_str(), "rb"), std::fclose);
  if (!in) return "";
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  unsigned char buffer[64 * 1024];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) crypto_hash_sha256_update(&state, buffer, n);
  if (std::ferror(in.get())) return "";
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  return Hex(digest);
}

}  // namespace Crypto
