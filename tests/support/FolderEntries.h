// FolderEntries: what a folder holds, every entry with its bytes, to compare a folder before and
// after a write byte for byte; and entries made to look hours old. Tests only.
#pragma once

#include <map>
#include <string>

namespace FolderEntries {

// Every entry of the folder with its bytes ("->" and the link's target for a symbolic link, "/"
// for a folder).
std::map<std::string, std::string> Of(const std::string& folder);
// Sets every entry's modification time two hours back, older than any write still running.
void Age(const std::string& folder);

}  // namespace FolderEntries
