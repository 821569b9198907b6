#include "foundation/timer_clock.h"

#include "platform/clock.h"

#include <atomic>

namespace
{
// Bit 32 set: the start value (low 32 bits) has been taken.
constexpr uint64_t START_TAKEN = uint64_t{1} << 32;
std::atomic<uint64_t> g_u64Start{0};
}

int32_t Timer_GetTimeMs()
{
    const uint32_t now = Platform_TickMs();
    uint64_t start = g_u64Start.load(std::memory_order_acquire);
    if ((start & START_TAKEN) == 0)
    {
        const uint64_t mine = START_TAKEN | now;
        // The first thread to store its value wins; the others read it back.
        start = g_u64Start.compare_exchange_strong(start, mine, std::memory_order_acq_rel) ? mine : start;
    }
    return static_cast<int32_t>(now - static_cast<uint32_t>(start));
}

float Timer_GetTimeSeconds()
{
    return static_cast<float>(Timer_GetTimeSecondsDouble());
}

double Timer_GetTimeSecondsDouble()
{
    return static_cast<double>(Platform_TickMs()) * 0.001;
}

void Timer_ResetClockForTests()
{
    g_u64Start.store(0, std::memory_order_release);
}
