#pragma once
// The frame limiter of the game object's frame update: holds the frame rate at or below the
// stage application's target by sleeping the main thread in 1 ms steps, and keeps the smoothed
// frame duration (90 % of the previous value per frame). The clock and the sleep are injectable,
// so tests never sleep.
#include "app/game_interfaces.h"

#include <cstdint>

class Game_CFrameLimiter
{
public:
    using FnClockMs = uint32_t (*)();
    using FnSleepMs = void (*)(uint32_t);

    // Null members take the platform's millisecond clock and sleep.
    explicit Game_CFrameLimiter(FnClockMs _pfnClock = nullptr, FnSleepMs _pfnSleep = nullptr);

    // Waits until 1000 / target whole milliseconds have passed since the last accepted frame; a
    // clock that went back (wrapped) ends the wait at once. A target of 0 or below sets no limit.
    // The first call starts from the current time. Returns the milliseconds slept.
    uint32_t Wait(int32_t _iTargetFrameRate);

    // The frame-time statistics step: smoothed = (now - stamp) x 0.1 + smoothed x 0.9, both in the
    // time unit, and the stamp becomes now.
    void UpdateStatistics(Game_SFrameTiming& _oTiming);

    uint32_t GetLastFrameTime() const { return m_uiLastFrame; }

private:
    FnClockMs m_pfnClock;
    FnSleepMs m_pfnSleep;
    uint32_t m_uiLastFrame = 0;
    bool m_bStarted = false;
};
