// The web addresses the Help menu opens and the SQLite site the help window reads. Held in one
// place so the menu captions and the handlers agree.
#pragma once

#include <string>

namespace WebPages {
inline constexpr const char* MakerHomePage = "https://www.marrowfen.com/";
inline constexpr const char* SQLiteSite = "https://www.sqlite.org";
inline constexpr const char* SQLiteDomainName = "sqlite.org";
inline constexpr const char* ChinookDatabasePage = "https://github.com/lerocha/chinook-database";

// Pages of the SQLite site, as paths the help window takes from SQLiteSiteAddress().
inline constexpr const char* SQLiteHomePage = "/";
inline constexpr const char* SQLiteLanguageReference = "/lang.html";
inline constexpr const char* SQLitePragmaReference = "/pragma.html";

// The preference that names the SQLite site the help window reads (no "/" at the end).
inline constexpr const char* SQLiteSiteKey = "SQLiteSite";
// That preference, or SQLiteSite when it is not set.
std::string SQLiteSiteAddress();
}  // namespace WebPages
