// Beep: the system alert sound, for refused edits and out-of-range commands. Counts its calls so
// tests can see that a beep happened.
#pragma once

#include <cstdint>

void Beep();
int64_t BeepCount();
