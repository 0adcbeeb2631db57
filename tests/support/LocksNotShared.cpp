/*
 * Sets AtomicWrite's LocksNotShared hook flag for the object's lifetime and clears it in the
 * destructor. Without ORVANE_TEST_HOOKS the object does nothing and Hooked answers false.
 */
#include "support/LocksNotShared.h"

#include "framework/AtomicWriteHook.h"

#ifdef ORVANE_TEST_HOOKS
LocksNotShared::LocksNotShared() { AtomicWriteHook::LocksNotShared = true; }
LocksNotShared::~LocksNotShared() { AtomicWriteHook::LocksNotShared = false; }
bool LocksNotShared::Hooked() { return true; }
#else
LocksNotShared::LocksNotShared() = default;
LocksNotShared::~LocksNotShared() = default;
bool LocksNotShared::Hooked() { return false; }
#endif
