#pragma once
// Millisecond clock of the system: a 32-bit count that wraps after about 49.7 days, as the
// multimedia timer the game was designed around. Every timed component reads it through
// Platform_TickMs, so tests install a fake source and never sleep.
#include <cstdint>

using Platform_TickSource = uint32_t (*)();

// Current tick count in milliseconds (CLOCK_MONOTONIC unless a source is installed).
uint32_t Platform_TickMs();

// Replaces the tick source; nullptr restores the monotonic clock. Returns the previous one.
Platform_TickSource Platform_SetTickSource(Platform_TickSource source);

// Monotonic clock in microseconds, for performance measurement (not injectable).
uint64_t Platform_MonotonicMicroseconds();

// Sleeps for the given number of milliseconds (0 yields the processor).
void Platform_SleepMs(uint32_t ms);
