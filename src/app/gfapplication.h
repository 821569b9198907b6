#pragma once
// The game framework's application base and its frame driver.
//
// Each time the main loop finds no message waiting it fires RegSignal_Idle, and the frame driver
// (GFApplication::RunFrame) measures the time since the previous frame, smooths it (factor
// 0.0625), turns the elapsed time into whole fixed steps of g_fFixedStep seconds and fires, per
// step, FixedTickPre, FixedTick, FixedTickPost, the next element of the 8-phase and of the
// 32-phase arrays; then, once per frame and under the frame lock, FrameUpdate, FrameRender and
// FramePost with the smoothed frame time and FrameEnd. Every 10th step the statistics come first:
// FrameStats, SetDebugText(1, "mSPF:%.0f Max:%.0f Min:%.0f") and SetDebugText(0, status text).
//
// A long frame counts as one step (a 3 s pause runs one step, never a burst of 30), the first
// frame counts as exactly one step. With a fixed step of 0 or less (before the game object sets
// it, or set so by a listener) no fixed step runs, rather than looping for ever; the frame
// signals still fire. RunFrame may be re-entered from one of its own listeners (a script pumping
// frames): the frame lock is re-entrant.
//
// The clock is a monotonic seconds counter that tests replace (GFApplication_SetClock).
#include "foundation/regsignal.h"

#include <cstdint>
#include <string>

// The fixed step in seconds: 0 until the game object sets it (0.1); read afresh at each use.
extern float g_fFixedStep;
// 1 while the per-frame signals run.
extern int32_t g_bInFrame;

// The frame driver's clock: seconds since its first reading (0 then).
using GFApplication_Clock = double (*)();
// Installs a clock; nullptr restores the monotonic one. Returns the previous one.
GFApplication_Clock GFApplication_SetClock(GFApplication_Clock _pfnClock);
double GFApplication_ElapsedSeconds();

class GFApplication
{
public:
    static constexpr float SMOOTHING_FACTOR = 0.0625f;
    static constexpr int32_t STATISTICS_PERIOD = 10;

    // Links the frame driver to RegSignal_Idle and the quit request to RegSignal_EndGame.
    GFApplication();
    virtual ~GFApplication();
    GFApplication(const GFApplication&) = delete;
    GFApplication& operator=(const GFApplication&) = delete;

    // One frame; returns the quit flag.
    int32_t RunFrame();
    // The answer to RegSignal_EndGame: sets the quit flag.
    void OnEndGame() { m_iQuit = 1; }
    // Posts the status text (the time scale when it is not 1) as debug text line 0.
    void UpdateStatusText();

    // The frame lock, for code that must not interleave with a frame's signals.
    static void LockFrame();
    static void UnlockFrame();

    int32_t GetQuit() const { return m_iQuit; }
    float GetMinFrameTime() const { return m_fMinFrameTime; }
    float GetMaxFrameTime() const { return m_fMaxFrameTime; }
    float GetAccumulator() const { return m_fAccumulator; }
    float GetFrameTime() const { return m_fFrameTime; }
    float GetSmoothedFrameTime() const { return m_fSmoothedFrameTime; }
    float GetTimeScale() const { return m_fTimeScale; }

protected:
    // For the game object (this base offers no setter of its own to the outside).
    void SetTimeScale(float _fTimeScale) { m_fTimeScale = _fTimeScale; }

private:
    RegSignal_Idle::Connection m_oIdleConnection;
    RegSignal_EndGame::Connection m_oEndGameConnection;
    int32_t m_iQuit = 0;
    float m_fMinFrameTime = 3.4028235e38f;
    float m_fMaxFrameTime = 0.0f;
    float m_fAccumulator = 0.0f;
    float m_fFrameTime = 0.0f;
    float m_fLastClock = 0.0f;
    float m_fSmoothedFrameTime = 0.0f;
    float m_fSmoothing = SMOOTHING_FACTOR;
    float m_fTimeScale = 1.0f;
    int32_t m_iStatsPeriod = STATISTICS_PERIOD;
    int32_t m_iStepCounter = 0;
};
