#include "foundation/timer_ctimer.h"

#include "foundation/cassert.h"
#include "foundation/timer_clock.h"

namespace
{
constexpr double COUNTER_PERIOD_SECONDS = 4294967296.0 * 0.001; // one wrap of the 32-bit counter
}

double Timer_CTimer::Start()
{
    TWK_CHECK(m_i32IsRunning==0, "A timer must be stopped before being started.");
    m_i32IsRunning = 1;
    m_dStart = Timer_GetTimeSecondsDouble();
    return m_dStart;
}

double Timer_CTimer::Stop()
{
    TWK_CHECK(m_i32IsRunning!=0, "A timer must be started before being stopped.");
    m_i32IsRunning = 0;
    m_dStop = Timer_GetTimeSecondsDouble();
    double span = m_dStop - m_dStart;
    if (span < 0.0)
        span += COUNTER_PERIOD_SECONDS;
    m_dTotal += span;
    return m_dTotal;
}

float Timer_CTimer::GetTotalMs() const
{
    TWK_CHECK(m_i32IsRunning==0, "A timer must be stopped before being read.");
    return static_cast<float>(m_dTotal * 1000.0);
}

void Timer_CTimer::Reset()
{
    m_dTotal = 0.0;
    m_i32IsRunning = 0;
}
