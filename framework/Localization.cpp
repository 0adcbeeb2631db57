/*
 * Returns the installed translation of a key for the current language, or the English text
 * otherwise.
 */
#include "framework/Localization.h"

#include <QCoreApplication>
#include <QLocale>

std::string LocalizedString(const std::string& key, const std::string& english, const std::string& language) {
  // Installed translators serve the current language only.
  if (!language.empty() && QString::fromStdString(language) != QLocale().name().section('_', 0, 0)) return english;
  QString text = QCoreApplication::translate("Orvane", key.c_str());
  // An untranslated key comes back unchanged from translate, so that result selects the English
  // text.
  return text.toStdString() == key ? english : text.toStdString();
}
