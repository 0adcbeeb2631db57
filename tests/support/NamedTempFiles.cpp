/*
 * Sets AtomicWrite's NoUnnamedFiles hook flag for the object's lifetime and clears it in the
 * destructor. Without ORVANE_TEST_HOOKS the object does nothing and Hooked answers false.
 */
#include "support/NamedTempFiles.h"

#include "framework/AtomicWriteHook.h"

#ifdef ORVANE_TEST_HOOKS
NamedTempFiles::NamedTempFiles() { AtomicWriteHook::NoUnnamedFiles = true; }
NamedTempFiles::~NamedTempFiles() { AtomicWriteHook::NoUnnamedFiles = false; }
bool NamedTempFiles::Hooked() { return true; }
#else
NamedTempFiles::NamedTempFiles() = default;
NamedTempFiles::~NamedTempFiles() = default;
bool NamedTempFiles::Hooked() { return false; }
#endif
