#include "foundation/timer_clock.h"
#include "foundation/timer_ctimer.h"

#include "platform/clock.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::atomic<uint32_t> g_uiFakeTick{0};

uint32_t FakeTick()
{
    return g_uiFakeTick.load();
}

class FakeClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Timer_ResetClockForTests();
        m_pfnPrevious = Platform_SetTickSource(&FakeTick);
    }
    void TearDown() override
    {
        Platform_SetTickSource(m_pfnPrevious);
        Timer_ResetClockForTests();
    }
    static void SetTick(uint32_t ms) { g_uiFakeTick = ms; }

private:
    Platform_TickSource m_pfnPrevious = nullptr;
};

using TimerCTimerTest = FakeClock;
using TimerClockTest = FakeClock;

TEST_F(TimerCTimerTest, AccumulatesAcrossStartsAndStops)
{
    Timer_CTimer timer;
    EXPECT_FLOAT_EQ(0.0f, timer.GetTotalMs());
    SetTick(10000);
    EXPECT_DOUBLE_EQ(10.0, timer.Start());
    EXPECT_TRUE(timer.IsRunning());
    SetTick(11500);
    EXPECT_NEAR(1.5, timer.Stop(), 1e-9);
    SetTick(20000);
    timer.Start();
    SetTick(20500);
    EXPECT_NEAR(2.0, timer.Stop(), 1e-9);
    EXPECT_NEAR(2000.0f, timer.GetTotalMs(), 0.01f);
    timer.Reset();
    EXPECT_FLOAT_EQ(0.0f, timer.GetTotalMs());
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimerCTimerTest, SpanAcrossTheCounterWrapIsTheTimeThatPassed)
{
    Timer_CTimer timer;
    SetTick(0xFFFFFF00u);
    timer.Start();
    SetTick(0x100u);
    timer.Stop();
    EXPECT_NEAR(512.0f, timer.GetTotalMs(), 0.01f);
}

TEST_F(TimerCTimerTest, MisuseIsReportedAndCarriedOut)
{
    twktest::CapturedLog log;
    Timer_CTimer timer;
    SetTick(1000);
    timer.Stop(); // stopped: reported, then stopped all the same (span 1000 - 0)
    EXPECT_TRUE(log.Contains("ASSERT ! A timer must be started before being stopped. (m_i32IsRunning!=0)"));
    EXPECT_NEAR(1000.0f, timer.GetTotalMs(), 0.01f);
    timer.Reset();
    timer.Start();
    EXPECT_FALSE(log.Contains("before being started"));
    SetTick(1200);
    EXPECT_DOUBLE_EQ(1.2, timer.Start()); // running: reported, restarted
    EXPECT_TRUE(log.Contains("ASSERT ! A timer must be stopped before being started. (m_i32IsRunning==0)"));
    EXPECT_FLOAT_EQ(0.0f, timer.GetTotalMs());
    EXPECT_TRUE(log.Contains("ASSERT ! A timer must be stopped before being read. (m_i32IsRunning==0)"));
}

TEST_F(TimerClockTest, MillisecondsCountFromTheFirstCall)
{
    const struct
    {
        uint32_t tick;
        int32_t expected;
    } steps[] = {{5000, 0}, {5100, 100}, {5100, 100}, {70000, 65000}};
    for (const auto& s : steps)
    {
        SetTick(s.tick);
        EXPECT_EQ(s.expected, Timer_GetTimeMs()) << s.tick;
    }
    SetTick(1500);
    EXPECT_FLOAT_EQ(1.5f, Timer_GetTimeSeconds());
    EXPECT_DOUBLE_EQ(1.5, Timer_GetTimeSecondsDouble());
}

TEST_F(TimerClockTest, MillisecondsWrapWithTheCounter)
{
    SetTick(0xFFFFFFF0u);
    EXPECT_EQ(0, Timer_GetTimeMs());
    SetTick(0x10u);
    EXPECT_EQ(32, Timer_GetTimeMs());
}

TEST_F(TimerClockTest, FirstCallsFromThreadsShareOneStart)
{
    SetTick(777);
    std::vector<std::thread> threads;
    std::atomic<int> nonZero{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (Timer_GetTimeMs() != 0)
                ++nonZero;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, nonZero.load());
    SetTick(1777);
    EXPECT_EQ(1000, Timer_GetTimeMs()); // the start is the first tick, not a later call's
}
}
