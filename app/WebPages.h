// The web addresses the Help menu opens and the SQLite reference page. Held in one place so the
// menu captions and the handlers agree.
#pragma once

namespace WebPages {
inline constexpr const char* MakerHomePage = "https://www.marrowfen.com/";
inline constexpr const char* SQLiteSite = "https://www.sqlite.org";
inline constexpr const char* SQLiteDomainName = "sqlite.org";
inline constexpr const char* SQLiteLanguageReference = "https://www.sqlite.org/lang.html";
inline constexpr const char* ChinookDatabasePage = "https://github.com/lerocha/chinook-database";
}  // namespace WebPages
