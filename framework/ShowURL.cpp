/*
 * Parses the address in strict mode and hands it to the desktop only when it is valid and its
 * scheme is http or https.
 */
#include "framework/ShowURL.h"

#include <QDesktopServices>
#include <QUrl>

bool ShowURL(const std::string& url) {
  QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  if (!address.isValid() || (address.scheme() != "https" && address.scheme() != "http")) return false;
  return QDesktopServices::openUrl(address);
}
