#pragma once
// The game's millisecond clock, read from the system counter (Platform_TickMs).
#include <cstdint>

// Milliseconds since the first call (32-bit wrap-around). The start value is taken exactly once,
// also when the first calls come from several threads at once.
int32_t Timer_GetTimeMs();
// The system counter in seconds.
float Timer_GetTimeSeconds();
double Timer_GetTimeSecondsDouble();

// Forgets the start value, so the next Timer_GetTimeMs call starts from 0 again (tests).
void Timer_ResetClockForTests();
