/*
 * Checks sizes before loading the network module, so wrong-length inputs are rejected without it;
 * answers false when the module cannot be loaded. Hashes bytes or a file with Qt's SHA-256 as
 * lower-case hex.
 */
#include "framework/Crypto.h"

#include <QCryptographicHash>
#include <QFile>

#include "framework/FolderItem.h"
#include "framework/NetworkModule.h"

namespace Crypto {

bool VerifySignature(std::string_view message, std::string_view signature, std::string_view publicKey) {
  if (signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes) return false;
  NetworkModule::Module* module = NetworkModule::Load();
  return module && module->VerifySignature(message, signature, publicKey);
}

std::string SHA256Hex(std::string_view bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

std::string SHA256HexOfFile(const FolderItem& file) {
  QFile in(QString::fromStdString(file.NativePath()));
  if (!in.open(QIODevice::ReadOnly)) return "";
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // A failed hash read and a device error both give ""; a readable empty file still gives the hash
  // of no bytes.
  if (!hash.addData(&in) || in.error() != QFileDevice::NoError) return "";
  return hash.result().toHex().toStdString();
}

}  // namespace Crypto
