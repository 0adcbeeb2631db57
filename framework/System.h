// System: the framework's questions to the operating system. Gestalt("sysv") answers as a
// Mac OS X system would (10.9), so canvases draw unbuffered; tests may set other answers, or a
// failing query, to reach the other paths. Also the double-click interval. Never answers
// anything it was not asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace System {

// True with the selector's value in result; false (result unchanged) for an unknown selector.
bool Gestalt(const std::string& selector, int32_t& result);

// The double-click interval in ticks (1/60 s), read from the platform on every call.
int32_t DoubleClickTicks();

// Tests: answer this selector with value, or fail it with nullopt; ClearGestaltForTests forgets
// every such answer.
void SetGestaltForTests(const std::string& selector, std::optional<int32_t> value);
void ClearGestaltForTests();

}  // namespace System
