// ProcessLocks: the locks this process holds on a file, as the system lists them for the process's
// own descriptors (/proc/self/fdinfo): record locks of the process and locks of its open file
// descriptions alike, each once. Tests only.
#pragma once

#include <string>
#include <vector>

namespace ProcessLocks {

// The locks held on the file at the path ("WRITE 124 124", "READ 128 128", ...), in the order listed;
// empty when there are none, or no file is there.
std::vector<std::string> On(const std::string& path);

}  // namespace ProcessLocks
