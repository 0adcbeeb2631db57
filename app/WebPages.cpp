/*
 * Reads the help window's SQLite site from the preferences, falling back to SQLiteSite.
 */
#include "app/WebPages.h"

#include "prefs/Preferences.h"

namespace WebPages {

std::string SQLiteSiteAddress() { return PreferencesModule::TextOr(SQLiteSiteKey, SQLiteSite); }

}  // namespace WebPages
