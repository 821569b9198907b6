#include "app/game_framelimiter.h"

#include "platform/clock.h"

Game_CFrameLimiter::Game_CFrameLimiter(FnClockMs _pfnClock, FnSleepMs _pfnSleep)
    : m_pfnClock(_pfnClock ? _pfnClock : &Platform_TickMs), m_pfnSleep(_pfnSleep ? _pfnSleep : &Platform_SleepMs)
{
}

uint32_t Game_CFrameLimiter::Wait(int32_t _iTargetFrameRate)
{
    if (!m_bStarted)
    {
        m_uiLastFrame = m_pfnClock();
        m_bStarted = true;
    }
    uint32_t slept = 0;
    uint32_t now = m_pfnClock();
    // A target of 0 or below would divide by zero: no limit then.
    if (_iTargetFrameRate > 0)
    {
        const uint32_t interval = static_cast<uint32_t>(1000 / _iTargetFrameRate);
        while (now >= m_uiLastFrame && now - m_uiLastFrame < interval)
        {
            m_pfnSleep(1);
            ++slept;
            now = m_pfnClock();
        }
    }
    m_uiLastFrame = now;
    return slept;
}

void Game_CFrameLimiter::UpdateStatistics(Game_SFrameTiming& _oTiming)
{
    const uint64_t ms = m_pfnClock();
    const uint32_t now = static_cast<uint32_t>(static_cast<uint64_t>(_oTiming.m_iTimeUnit) * ms / 1000u);
    const uint32_t elapsed = now - _oTiming.m_uiLastStamp;
    _oTiming.m_fSmoothedDuration = static_cast<float>(elapsed) * 0.100000024f + _oTiming.m_fSmoothedDuration * 0.9f;
    _oTiming.m_uiLastStamp = now;
}
