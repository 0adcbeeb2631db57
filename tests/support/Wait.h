// Runs the event loop until a condition holds, for tests of asynchronous work (network transfers,
// queued events). The limit only keeps a broken test from hanging; it is no assertion on speed.
#pragma once

#include <functional>

// True once condition() holds; false when limitSeconds passed first.
bool WaitUntil(const std::function<bool()>& condition, int limitSeconds = 60);
