/*
 * Finds the locks this process holds on one file by matching the file's device and inode against
 * the lock lines of each entry in /proc/self/fdinfo, one entry per open descriptor. Each lock is
 * reduced to its type and byte range, and a lock seen through several descriptors is kept once.
 */
#include "support/ProcessLocks.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ProcessLocks {

std::vector<std::string> On(const std::string& path) {
  std::vector<std::string> held;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return held;
  char file[64];
  // Builds the same major:minor:inode form the lock lines carry (hex device numbers, decimal
  // inode), so a plain string comparison picks this file's locks out.
  std::snprintf(file, sizeof file, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev), (unsigned long)st.st_ino);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fdinfo", error)) {
    std::ifstream info(entry.path());
    for (std::string line; std::getline(info, line);) {
      // "lock:	1: OFDLCK ADVISORY  READ -1 fe:00:10952817 100 100"
      if (line.rfind("lock:", 0) != 0) continue;
      std::istringstream fields(line.substr(5));
      std::string number, kind, advisory, type, pid, where, start, end;
      // A line with fewer than eight fields is skipped rather than misread.
      if (!(fields >> number >> kind >> advisory >> type >> pid >> where >> start >> end) || where != file) continue;
      const std::string lock = type + " " + start + " " + end;
      if (std::find(held.begin(), held.end(), lock) == held.end()) held.push_back(lock);
    }
  }
  return held;
}

}  // namespace ProcessLocks
