// LocksNotShared: while an object exists, the program's file replacements (AtomicWrite) take every
// file system as one whose locks may not reach the other computers that write there, as a network
// file system's may not; processes forked meanwhile do the same. Needs AtomicWrite's test hook
// (ORVANE_TEST_HOOKS). Tests only.
#pragma once

class LocksNotShared {
public:
  LocksNotShared();
  ~LocksNotShared();
  LocksNotShared(const LocksNotShared&) = delete;
  LocksNotShared& operator=(const LocksNotShared&) = delete;

  // Whether this build can take that view at all.
  static bool Hooked();
};
