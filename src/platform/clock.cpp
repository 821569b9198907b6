#include "platform/clock.h"

#include <atomic>
#include <ctime>
#include <sched.h>

namespace
{
std::atomic<Platform_TickSource> g_pfnTickSource{nullptr};

uint32_t MonotonicTickMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}
}

uint32_t Platform_TickMs()
{
    const Platform_TickSource source = g_pfnTickSource.load(std::memory_order_acquire);
    return source ? source() : MonotonicTickMs();
}

Platform_TickSource Platform_SetTickSource(Platform_TickSource source)
{
    return g_pfnTickSource.exchange(source, std::memory_order_acq_rel);
}

uint64_t Platform_MonotonicMicroseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

void Platform_SleepMs(uint32_t ms)
{
    if (ms == 0)
    {
        sched_yield();
        return;
    }
    timespec ts{static_cast<time_t>(ms / 1000u), static_cast<long>((ms % 1000u) * 1000000u)};
    while (nanosleep(&ts, &ts) != 0)
    {
    }
}
