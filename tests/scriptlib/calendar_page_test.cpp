// A compiled script program (assembled at build time) that uses the timer and pattern functions,
// loaded from its file and run by the interpreter.
#include "scriptlib/regex_library.h"
#include "scriptlib/timer_clibrary.h"

#include "foundation/timer_clock.h"
#include "foundation/timer_ctime.h"
#include "platform/clock.h"
#include "script/vm_cmemory.h"
#include "script_test_machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using twktest::IntArg;
using twktest::ObjectArg;
using twktest::StrArg;

namespace
{
uint32_t g_uiTick = 0;
uint32_t FakeTick()
{
    return g_uiTick;
}

class CalendarPageScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        log.emplace();
        Timer_ResetClockForTests();
        g_uiTick = 7000;
        m_pfnPrevious = Platform_SetTickSource(&FakeTick);
        ASSERT_EQ(0, memory.m_fn_iLoadProgram(TWK_SCRIPT_FIXTURE_DIR "/calendar_page.wxe"));
        // The program declares 8 of the 21 timer functions: the others are reported and skipped.
        EXPECT_EQ(8, Timer_CLibrary::RegisterScriptFunctions(memory, &library));
        EXPECT_TRUE(log->Contains("function GetSystemTime not found"));
        EXPECT_EQ(1, Regex_RegisterScriptFunctions(patterns, memory));
    }
    void TearDown() override
    {
        Platform_SetTickSource(m_pfnPrevious);
        Timer_ResetClockForTests();
    }

    Net_CArgument Run(const char* function, Net_CArgument param)
    {
        Net_CArgument result;
        memory.m_fn_iCallFunction(function, 1, &param, &result);
        EXPECT_FALSE(memory.m_fn_bIsAborting()) << function;
        return result;
    }

    std::optional<twktest::CapturedLog> log;
    VM_CMemory memory{nullptr, VM_STACK_SIZE_RELEASE, false};
    Timer_CLibrary library{&memory};
    RegexTable patterns;
    twktest::RecordingComponent clockFace;

private:
    Platform_TickSource m_pfnPrevious = nullptr;
};

TEST_F(CalendarPageScript, ClockTicksOnItsComponentUntilStopped)
{
    const int32_t index = Run("StartClock", ObjectArg(&clockFace)).Get_i32Value();
    ASSERT_EQ(1, index);
    for (int poll = 0; poll < 190; ++poll) // about 3 s at 16 ms
    {
        g_uiTick += 16;
        library.Update();
    }
    ASSERT_EQ(3u, clockFace.messages.size());
    EXPECT_EQ("Timer", clockFace.messages[0].name);
    EXPECT_EQ(index, clockFace.messages[2].index);

    EXPECT_EQ(0, Run("StopClock", IntArg(index)).Get_i32Value());
    g_uiTick += 5000;
    library.Update();
    EXPECT_EQ(3u, clockFace.messages.size());
    EXPECT_EQ(0, library.GetNumRunningTimers());
}

TEST_F(CalendarPageScript, DateHelpers)
{
    const struct
    {
        const char* function;
        int64_t time;
        int32_t expected;
    } cases[] = {
        {"DaysLeftInMonth", Timer_CTime::MakeDate(2016, 2, 10), 19},
        {"DaysLeftInMonth", Timer_CTime::MakeDate(2015, 2, 28), 0},
        {"DaysLeftInMonth", Timer_CTime::MakeDate(2040, 12, 1), 30},
        {"NextMonday", Timer_CTime::MakeDate(2012, 1, 1), Timer_CTime::ToCell(Timer_CTime::MakeDate(2012, 1, 2))},
        {"NextMonday", Timer_CTime::MakeDate(2016, 1, 4), Timer_CTime::ToCell(Timer_CTime::MakeDate(2016, 1, 11))},
        {"NextMonday", Timer_CTime::MakeDate(2015, 12, 31), Timer_CTime::ToCell(Timer_CTime::MakeDate(2016, 1, 4))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Run(c.function, IntArg(Timer_CTime::ToCell(c.time))).Get_i32Value())
            << c.function << " " << c.time;
}

TEST_F(CalendarPageScript, NameCheck)
{
    EXPECT_EQ(1, Run("IsValidName", StrArg("Rider7")).Get_i32Value());
    EXPECT_EQ(0, Run("IsValidName", StrArg("7Rider")).Get_i32Value());
    EXPECT_EQ(-3, Run("IsValidName", StrArg("Ab")).Get_i32Value());
}
}
