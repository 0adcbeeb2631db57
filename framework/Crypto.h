// Crypto: the checks the update checker makes on what it downloads: Ed25519 detached signatures
// (libsodium, in the network module) and SHA-256. Verification only: the program never holds a
// private key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class FolderItem;

namespace Crypto {

constexpr size_t kPublicKeyBytes = 32;
constexpr size_t kSignatureBytes = 64;

// True when signature (64 bytes) is publicKey's (32 bytes) Ed25519 signature of message; false
// for any other size.
bool VerifySignature(std::string_view message, std::string_view signature, std::string_view publicKey);

// The SHA-256 of the bytes, or of the file's contents, as 64 lower-case hex digits; "" when the
// file cannot be read.
std::string SHA256Hex(std::string_view bytes);
std::string SHA256HexOfFile(const FolderItem& file);

}  // namespace Crypto
