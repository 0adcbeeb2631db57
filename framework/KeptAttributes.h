// What a file carries besides its bytes, given to the file that is to take its place: the owner,
// the group, the mode and every extended attribute (the user's, the access control list, security
// labels) the saving user can see. Used by AtomicWrite before it renames its temporary file over the
// old one.
#pragma once

#include <string>
#include <sys/stat.h>

// Gives the file open as `to` everything the file at `from` (whose stat is fromStat) carries, and
// takes from it an access list `from` lacks (one inherited from the folder). Answers false when one
// of them cannot be given (the user may not give a file away, or the file system refuses an
// attribute): the replacement would then lose it. Attributes named in `except` are not copied.
bool KeepAttributes(const std::string& from, const struct stat& fromStat, int to, const std::string& except);
