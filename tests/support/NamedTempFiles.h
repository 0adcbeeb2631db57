// NamedTempFiles: while an object exists, the program's file replacements (AtomicWrite) make their
// temporary files by name from the start, as on a file system without unnamed files; processes
// forked meanwhile do the same. Needs AtomicWrite's test hook (ORVANE_TEST_HOOKS). Tests only.
#pragma once

class NamedTempFiles {
public:
  NamedTempFiles();
  ~NamedTempFiles();
  NamedTempFiles(const NamedTempFiles&) = delete;
  NamedTempFiles& operator=(const NamedTempFiles&) = delete;

  // Whether this build can take that way at all.
  static bool Hooked();
};
