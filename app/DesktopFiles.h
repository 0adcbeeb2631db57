// The files that introduce the program to a Linux desktop, made from the declared document types:
// a desktop entry (launcher, the types it opens) and a shared-MIME-info package declaring one MIME
// type per document type. Used by the build's bundle generator and its tests; writes no file.
#pragma once

#include <string>

class FileType;

namespace DesktopFiles {
// "application/x-orvane-" + the type's name ("text/x-orvane-sql" for SQL scripts).
std::string MimeTypeFor(const FileType& type);
// The text of "orvane.desktop".
std::string DesktopEntry();
// The text of the MIME package "orvane.xml".
std::string MimePackage();
}  // namespace DesktopFiles
