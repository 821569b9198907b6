#include "app/gfapplication.h"

#include "foundation/strings.h"
#include "platform/clock.h"

#include <atomic>

float g_fFixedStep = 0.0f;
int32_t g_bInFrame = 0;

namespace
{
double MonotonicSeconds()
{
    static const uint64_t s_uStart = Platform_MonotonicMicroseconds();
    return static_cast<double>(Platform_MonotonicMicroseconds() - s_uStart) * 1e-6;
}

std::atomic<GFApplication_Clock> s_pfnClock{nullptr};
}  // namespace

GFApplication_Clock GFApplication_SetClock(GFApplication_Clock _pfnClock)
{
    return s_pfnClock.exchange(_pfnClock);
}

double GFApplication_ElapsedSeconds()
{
    const GFApplication_Clock clock = s_pfnClock.load();
    return clock ? clock() : MonotonicSeconds();
}

GFApplication::GFApplication()
{
    RegSignal_Idle::Connect(m_oIdleConnection, this, &GFApplication::RunFrame);
    RegSignal_EndGame::Connect(m_oEndGameConnection, this, &GFApplication::OnEndGame);
}

GFApplication::~GFApplication()
{
    RegSignal_EndGame::Disconnect(m_oEndGameConnection);
    RegSignal_Idle::Disconnect(m_oIdleConnection);
}

int32_t GFApplication::RunFrame()
{
    const float now = static_cast<float>(GFApplication_ElapsedSeconds());
    float step = g_fFixedStep;

    if (m_fLastClock == 0.0f)
    {
        m_fFrameTime = step;
        m_fSmoothedFrameTime = step;
    }
    else
    {
        m_fFrameTime = (now - m_fLastClock) * m_fTimeScale;
        m_fSmoothedFrameTime = m_fSmoothedFrameTime + (m_fFrameTime - m_fSmoothedFrameTime) * m_fSmoothing;
    }
    if (m_fFrameTime > step)
    {
        // A long frame counts as one step, and the smoothing starts again from the step.
        m_fFrameTime = step;
        m_fSmoothedFrameTime = step;
    }
    float accumulator = m_fFrameTime + m_fAccumulator;
    m_fLastClock = now;

    // A step of 0 or less would never consume the accumulator: no fixed step runs then.
    while (step > 0.0f && accumulator >= step)
    {
        if (++m_iStepCounter == m_iStatsPeriod)
        {
            RegSignal_FrameStats::Fire();
            const float mspf = 1.0f / (m_fTimeScale / m_fSmoothedFrameTime) * 1000.0f;
            if (m_fMinFrameTime > mspf)
                m_fMinFrameTime = mspf;
            if (mspf > m_fMaxFrameTime)
                m_fMaxFrameTime = mspf;
            const std::string text = String_Printf("mSPF:%.0f Max:%.0f Min:%.0f", static_cast<double>(mspf),
                                                   static_cast<double>(m_fMaxFrameTime), static_cast<double>(m_fMinFrameTime));
            RegSignal_SetDebugText::Fire(1, text.c_str());
            UpdateStatusText();
            step = g_fFixedStep;
            m_iStepCounter = 0;
        }
        RegSignal_FixedTickPre::Fire(g_fFixedStep);
        RegSignal_FixedTick::Fire(g_fFixedStep);
        RegSignal_FixedTickPost::Fire(g_fFixedStep);
        RegSignal_TickPhase8::Get().FireNextPhase(g_fFixedStep);
        RegSignal_TickPhase32::Get().FireNextPhase(g_fFixedStep);
        step = g_fFixedStep;
        if (step <= 0.0f)
            break; // a listener set a step that could never be consumed
        accumulator -= step;
    }
    m_fAccumulator = accumulator;

    g_bInFrame = 1;
    {
        CriticalSectionGuard guard(FrameLock::Get());
        RegSignal_FrameUpdate::Fire(m_fSmoothedFrameTime);
        RegSignal_FrameRender::Fire(m_fSmoothedFrameTime);
        RegSignal_FramePost::Fire(m_fSmoothedFrameTime);
        RegSignal_FrameEnd::Fire();
    }
    g_bInFrame = 0;
    return m_iQuit;
}

void GFApplication::UpdateStatusText()
{
    std::string text;
    if (m_fTimeScale != 1.0f)
        text += String_Printf("- T x %f:", static_cast<double>(m_fTimeScale));
    RegSignal_SetDebugText::Fire(0, text.c_str());
}

void GFApplication::LockFrame()
{
    FrameLock::Get().Lock();
}

void GFApplication::UnlockFrame()
{
    FrameLock::Get().Unlock();
}
