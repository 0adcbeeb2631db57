/*
 * Builds the text of the desktop entry and of the shared-MIME-info package from
 * FileType::DeclaredTypes. Both go through MimeTypeFor, so the entry's MimeType list names exactly
 * the types the package declares. A type whose extensions include sql becomes a text/ type under
 * text/x-sql, and every other type becomes an application/ type under application/vnd.sqlite3.
 * Extensions splits a type's semicolon-separated list and drops leading dots; its result feeds
 * both the script test and the glob patterns.
 */
#include "app/DesktopFiles.h"

#include "framework/FileType.h"

#include <cctype>
#include <vector>

namespace DesktopFiles {

namespace {

// A MIME subtype keeps letters, digits, "+", "-" and "."; anything else in a type's name goes.
std::string SubtypeName(const std::string& name) {
  std::string out;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    // Kept characters are lowercased, so "SQLite DB" becomes "sqlitedb"; a name with none of them
    // yields an empty subtype.
    if (std::isalnum(u) || c == '+' || c == '-' || c == '.') out += char(std::tolower(u));
  }
  return out;
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> Extensions(const FileType& type) {
  std::vector<std::string> out;
  const std::string& all = type.Extensions();
  size_t start = 0;
  // The <= lets an empty list pass once: its empty piece is dropped and the npos break ends the
  // loop. ".db;.sqlite;" gives db and sqlite.
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    std::string one = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!one.empty() && one.front() == '.') one.erase(one.begin());
    if (!one.empty()) out.push_back(one);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// The match is case-sensitive, so an extension SQL does not count.
bool IsSqlScript(const FileType& type) {
  for (const auto& extension : Extensions(type))
    if (extension == "sql") return true;
  return false;
}

}  // namespace

std::string MimeTypeFor(const FileType& type) {
  return std::string(IsSqlScript(type) ? "text" : "application") + "/x-orvane-" + SubtypeName(type.Name());
}

std::string DesktopEntry() {
  std::string types;
  for (const FileType* type : FileType::DeclaredTypes()) types += MimeTypeFor(*type) + ";";
  // The generic SQLite type ends the list, so plain database files are offered too.
  types += "application/vnd.sqlite3;";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Orvane\n"
         "GenericName=SQLite Database Tool\n"
         "Comment=Browse, query and edit SQLite database files\n"
         "Exec=orvane %F\n"
         "TryExec=orvane\n"
         "Icon=orvane\n"
         "Terminal=false\n"
         "Categories=Development;Database;\n"
         "MimeType=" + types + "\n";
}

std::string MimePackage() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const FileType* type : FileType::DeclaredTypes()) {
    bool script = IsSqlScript(*type);
    xml += "  <mime-type type=\"" + XmlEscaped(MimeTypeFor(*type)) + "\">\n";
    xml += "    <comment>" + XmlEscaped(script ? "SQL script" : "SQLite database (" + type->Name() + ")") +
           "</comment>\n";
    xml += std::string("    <sub-class-of type=\"") + (script ? "text/x-sql" : "application/vnd.sqlite3") + "\"/>\n";
    for (const auto& extension : Extensions(*type)) xml += "    <glob pattern=\"*." + XmlEscaped(extension) + "\"/>\n";
    xml += "  </mime-type>\n";
  }
  xml += "</mime-info>\n";
  return xml;
}

}  // namespace DesktopFiles
