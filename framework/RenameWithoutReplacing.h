// RenameWithoutReplacing: gives a file a new name in the same file system without ever taking the
// place of a file already at that name, where a plain rename would replace it unseen.
#pragma once

#include <string>

// Moves the file at `from` to the name `to`; false, with errno (EEXIST where `to` is taken), and the
// file where it was, when it cannot. A file system that cannot rename without replacing gets a
// second name, then loses the first.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);
