// The "AutoCommit" preference as the actions that change the user's file read it: commit after a
// change that succeeded only while it is on. On (its default) when no preferences exist yet or the
// key is missing. Reads only; never changes the preference.
#pragma once

bool AutoCommitPreference();
