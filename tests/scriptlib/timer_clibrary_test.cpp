#include "scriptlib/timer_clibrary.h"

#include "script_test_machine.h"
#include "foundation/timer_clock.h"
#include "foundation/timer_ctime.h"
#include "platform/clock.h"
#include "script/vm_handleregistry.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using twktest::FloatArg;
using twktest::IntArg;
using twktest::ObjectArg;
using twktest::StrArg;

namespace
{
const std::vector<std::string> kTimerFunctions = {
    "CreateTimer2",     "DestroyTimer",    "GetPerformanceTimer",     "TimeGetTimeInMs",
    "TimeGetTimeInS",   "GetSystemTime",   "GetYearFromTime",         "GetMonthFromTime",
    "GetWeekFromTime",  "GetYDayReajusteFromTime", "GetYDayFromTime", "GetMDayFromTime",
    "GetWDayReajusteFromTime", "GetHourFromTime", "GetMinFromTime",   "GetSecFromTime",
    "MakeTime",         "AddTime",         "GetDiffDays",             "GetMonthNumDays",
    "GetMondayOffset"};

std::atomic<uint32_t> g_uiTick{0};
uint32_t FakeTick()
{
    return g_uiTick.load();
}

class TimerLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        log.emplace();
        Timer_ResetClockForTests();
        g_uiTick = 50000;
        m_pfnPrevious = Platform_SetTickSource(&FakeTick);
        ASSERT_EQ(21, Timer_CLibrary::RegisterScriptFunctions(vm.memory, &library));
    }
    void TearDown() override
    {
        Platform_SetTickSource(m_pfnPrevious);
        Timer_ResetClockForTests();
    }

    void Advance(uint32_t ms) { g_uiTick += ms; }
    int32_t Create(float durationMs, Gui_ComponentHandle component, int32_t repeat)
    {
        return vm.Call("CreateTimer2", {FloatArg(durationMs), ObjectArg(component), IntArg(repeat)}).Get_i32Value();
    }
    int32_t Destroy(int32_t index) { return vm.Call("DestroyTimer", {IntArg(index)}).Get_i32Value(); }

    std::optional<twktest::CapturedLog> log;
    twktest::RecordingComponent component;
    Gui_ComponentHandle handle = Gui_GetComponentHandle(&component);
    Timer_CLibrary library{nullptr};
    twktest::TestScriptMachine vm{kTimerFunctions};

private:
    Platform_TickSource m_pfnPrevious = nullptr;
};

TEST(TimerLibraryBinding, BindsTheFunctionsTheProgramDeclares)
{
    Timer_CLibrary library(nullptr);
    twktest::TestScriptMachine all(kTimerFunctions);
    EXPECT_EQ(21, Timer_CLibrary::RegisterScriptFunctions(all.memory, &library));
    for (const std::string& name : kTimerFunctions)
        EXPECT_TRUE(all.IsBound(name)) << name;

    twktest::TestScriptMachine some({"MakeTime", "SomethingElse"});
    EXPECT_EQ(1, Timer_CLibrary::RegisterScriptFunctions(some.memory, &library));
    EXPECT_TRUE(some.IsBound("MakeTime"));
    EXPECT_FALSE(some.IsBound("SomethingElse"));
}

TEST_F(TimerLibraryTest, EightSlotsThenMinusOne)
{
    for (int32_t i = 1; i <= 8; ++i)
        EXPECT_EQ(i, Create(100.0f, handle, 0));
    EXPECT_EQ(8, library.GetNumRunningTimers());
    EXPECT_EQ(-1, Create(100.0f, handle, 0));
    EXPECT_TRUE(log->Contains("no more timer left"));
    EXPECT_EQ(8, library.GetNumRunningTimers());
}

TEST_F(TimerLibraryTest, DestroyedSlotIsFreeOnlyAfterTheNextPoll)
{
    for (int32_t i = 1; i <= 8; ++i)
        ASSERT_EQ(i, Create(1000.0f, handle, 1));
    EXPECT_EQ(0, Destroy(3));
    EXPECT_EQ(-1, Create(1000.0f, handle, 1));
    Advance(16);
    library.Update();
    EXPECT_EQ(7, library.GetNumRunningTimers());
    EXPECT_EQ(nullptr, library.GetTimer(2));
    EXPECT_EQ(3, Create(1000.0f, handle, 1));

    // The destroyed timer never fires; the others do.
    ASSERT_EQ(0, Destroy(5));
    Advance(2000);
    library.Update();
    std::vector<int32_t> fired;
    for (const auto& m : component.messages)
        fired.push_back(m.index);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 6, 7, 8}), fired);
}

TEST_F(TimerLibraryTest, WrongDestroyIndicesChangeNothing)
{
    ASSERT_EQ(1, Create(1000.0f, handle, 0));
    ASSERT_EQ(2, Create(1000.0f, handle, 0));
    ASSERT_EQ(0, Destroy(2));
    const struct
    {
        int32_t index;
        const char* expression;
    } cases[] = {
        {0, "iTimerIndex > 0"},
        {-1, "iTimerIndex > 0"},
        {INT_MIN, "iTimerIndex > 0"},
        {9, "iTimerIndex - 1 < m_iNumTimers"},
        {INT_MAX, "iTimerIndex - 1 < m_iNumTimers"},
        {5, "m_dpoTimers[iTimerIndex - 1] != NULL"},
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog caseLog;
        EXPECT_EQ(0, Destroy(c.index)) << c.index;
        EXPECT_TRUE(caseLog.Contains(c.expression)) << c.index;
        EXPECT_TRUE(caseLog.Contains("wrong timer index")) << c.index;
    }
    // Timer 1 still runs, timer 2 is still only marked.
    EXPECT_FALSE(library.GetTimer(0)->IsFinished());
    EXPECT_TRUE(library.GetTimer(1)->IsFinished());
    EXPECT_EQ(2, library.GetNumRunningTimers());
}

TEST_F(TimerLibraryTest, RepeatingTimerPolledEvery16MsFiresEvery1008Ms)
{
    // Also across the wrap of the 32-bit millisecond counter.
    for (const uint32_t startTick : {50000u, 0xFFFFFA00u})
    {
        component.messages.clear();
        g_uiTick = startTick;
        ASSERT_EQ(1, Create(1000.0f, handle, 1));
        std::vector<uint32_t> firedAt;
        for (int poll = 0; poll < 200; ++poll)
        {
            Advance(16);
            const size_t before = component.messages.size();
            library.Update();
            if (component.messages.size() != before)
                firedAt.push_back(g_uiTick - startTick);
        }
        EXPECT_EQ((std::vector<uint32_t>{1008, 2016, 3024}), firedAt) << startTick;
        for (const auto& m : component.messages)
        {
            EXPECT_EQ(2, m.numArgs);
            EXPECT_EQ("Timer", m.name);
            EXPECT_EQ(1, m.index);
        }
        EXPECT_EQ(1, library.GetNumRunningTimers());
        ASSERT_EQ(0, Destroy(1));
        library.Update();
        ASSERT_EQ(0, library.GetNumRunningTimers());
    }
}

TEST_F(TimerLibraryTest, OneShotFiresOnceAfterItsDurationStrictlyThenFreesItsSlot)
{
    const struct
    {
        float duration;
        uint32_t silentAfter; // elapsed at a poll that must not fire
        uint32_t firesAfter;  // elapsed at the poll that fires
    } cases[] = {{0.0f, 0, 1}, {100.0f, 100, 101}, {2.5f, 2, 3}};
    for (const auto& c : cases)
    {
        component.messages.clear();
        const uint32_t start = g_uiTick;
        const int32_t index = Create(c.duration, handle, 0);
        ASSERT_EQ(1, index);
        g_uiTick = start + c.silentAfter;
        library.Update();
        EXPECT_TRUE(component.messages.empty()) << c.duration;
        g_uiTick = start + c.firesAfter;
        library.Update();
        ASSERT_EQ(1u, component.messages.size()) << c.duration;
        EXPECT_EQ(1, component.messages[0].index);
        EXPECT_EQ(1, library.GetNumRunningTimers()); // fired, freed by the next poll
        Advance(5000);
        library.Update();
        EXPECT_EQ(1u, component.messages.size());
        EXPECT_EQ(0, library.GetNumRunningTimers());
    }
}

TEST_F(TimerLibraryTest, MessageArgumentsAreRebuiltForEachSending)
{
    // A component that scribbles over the arguments it receives does not change the next message.
    component.onMessage = [](Net_CArgument* args) {
        args[0].Clear();
        args[0].SetInt(77);
        args[1].Clear();
        args[1].SetString("junk");
    };
    ASSERT_EQ(1, Create(10.0f, handle, 1));
    for (int i = 0; i < 3; ++i)
    {
        Advance(11);
        library.Update();
    }
    ASSERT_EQ(3u, component.messages.size());
    EXPECT_EQ("Timer", component.messages[2].name);
    EXPECT_EQ(1, component.messages[2].index);
}

// A timer never follows its component's address on trust: a component destroyed while its
// timer runs is not called, and the timer is freed.
TEST_F(TimerLibraryTest, DestroyedComponentFreesItsTimerWithoutACall)
{
    auto doomed = std::make_unique<twktest::RecordingComponent>();
    ASSERT_EQ(1, Create(100.0f, Gui_GetComponentHandle(doomed.get()), 1));
    ASSERT_EQ(2, Create(100.0f, handle, 1));

    doomed.reset();
    Advance(200);
    library.Update();
    EXPECT_TRUE(log->Contains("INVALID COMPONENT ?"));
    EXPECT_EQ(nullptr, library.GetTimer(0));
    EXPECT_EQ(1, library.GetNumRunningTimers());
    ASSERT_EQ(1u, component.messages.size());
    EXPECT_EQ(2, component.messages[0].index);
    // The freed slot is taken again at once.
    EXPECT_EQ(1, Create(100.0f, handle, 0));
}

TEST_F(TimerLibraryTest, UnknownOrEmptyComponent)
{
    // An empty component: reported, created all the same, freed at the next poll without firing.
    EXPECT_EQ(1, Create(0.0f, GUI_COMPONENT_NONE, 1));
    EXPECT_TRUE(log->Contains("Timer: bad component parameters"));
    // An object that is no GUI component.
    int notAComponent = 0;
    EXPECT_EQ(2, Create(0.0f, &notAComponent, 1));
    Advance(10);
    library.Update();
    EXPECT_EQ(0, library.GetNumRunningTimers());
    EXPECT_TRUE(component.messages.empty());
    EXPECT_TRUE(log->Contains("INVALID COMPONENT ?"));
    // A non-object argument is reported and read as no component.
    EXPECT_EQ(1, vm.Call("CreateTimer2", {FloatArg(5.0f), IntArg(1234), IntArg(0)}).Get_i32Value());
    EXPECT_TRUE(log->Contains("not a c Pointer value"));
    EXPECT_TRUE(library.GetTimer(0)->IsFinished());
}

TEST_F(TimerLibraryTest, HandlerMayDestroyAndCreateTimersWhileBeingPolled)
{
    component.onMessage = [this](Net_CArgument* args) {
        const int32_t index = args[1].Get_i32Value();
        Destroy(index);
        Create(50.0f, handle, 0);
    };
    ASSERT_EQ(1, Create(10.0f, handle, 1));
    Advance(11);
    library.Update();
    ASSERT_EQ(1u, component.messages.size());
    EXPECT_EQ(2, library.GetNumRunningTimers()); // the destroyed one waits for the next poll
    component.onMessage = nullptr;
    Advance(100);
    library.Update();
    ASSERT_EQ(2u, component.messages.size());
    EXPECT_EQ(2, component.messages[1].index);
    EXPECT_EQ(1, library.GetNumRunningTimers());
}

TEST_F(TimerLibraryTest, HandlerMayPollAgain)
{
    // A component whose handler runs the loop again: each timer fires once for its due time.
    int depth = 0;
    component.onMessage = [&](Net_CArgument*) {
        ++depth;
        if (depth < 10)
            library.Update();
        --depth;
    };
    ASSERT_EQ(1, Create(10.0f, handle, 0));
    ASSERT_EQ(2, Create(10.0f, handle, 1));
    Advance(11);
    library.Update();
    ASSERT_EQ(2u, component.messages.size());
    EXPECT_EQ(1, component.messages[0].index);
    EXPECT_EQ(2, component.messages[1].index);
    EXPECT_EQ(1, library.GetNumRunningTimers()); // the one-shot was freed by the inner poll
}

TEST_F(TimerLibraryTest, InnerPollLeavesTheOuterMessageArgumentsAlone)
{
    // The handler of timer 1 polls again, which fires timer 2: the arguments timer 1's handler
    // holds still name timer 1 when the inner sending is over, its text still readable.
    std::vector<std::pair<std::string, int32_t>> seenAfterInnerPoll;
    bool inner = false;
    component.onMessage = [&](Net_CArgument* args) {
        if (inner)
            return;
        const char* szName = args[0].GetString();
        inner = true;
        library.Update();
        inner = false;
        seenAfterInnerPoll.emplace_back(szName, args[1].Get_i32Value());
    };
    ASSERT_EQ(1, Create(10.0f, handle, 0));
    ASSERT_EQ(2, Create(10.0f, handle, 0));
    Advance(11);
    library.Update();
    ASSERT_EQ(2u, component.messages.size());
    EXPECT_EQ(1, component.messages[0].index);
    EXPECT_EQ(2, component.messages[1].index);
    ASSERT_EQ(1u, seenAfterInnerPoll.size());
    EXPECT_EQ("Timer", seenAfterInnerPoll[0].first);
    EXPECT_EQ(1, seenAfterInnerPoll[0].second);
}

TEST_F(TimerLibraryTest, NoPollWithoutRunningTimersAndNothingBetweenPolls)
{
    library.Update(); // nothing to do
    ASSERT_EQ(1, Create(10.0f, handle, 1));
    Advance(500);
    EXPECT_TRUE(component.messages.empty());
    library.Update();
    EXPECT_EQ(1u, component.messages.size()); // at most once per poll, however late
}

TEST_F(TimerLibraryTest, ClockFunctions)
{
    g_uiTick = 123456;
    EXPECT_FLOAT_EQ(123.456f, vm.Call("GetPerformanceTimer").GetFloat());
    EXPECT_FLOAT_EQ(123.456f, vm.Call("TimeGetTimeInS").GetFloat());
    EXPECT_EQ(0, vm.Call("TimeGetTimeInMs").Get_i32Value());
    Advance(250);
    EXPECT_EQ(250, vm.Call("TimeGetTimeInMs").Get_i32Value());
    EXPECT_EQ(250, Timer_GetTimeMs()); // one start value shared with the rest of the program

    const int64_t before = std::time(nullptr);
    const int64_t now = Timer_CTime::FromCell(vm.Call("GetSystemTime").Get_i32Value());
    const int64_t after = std::time(nullptr);
    EXPECT_LE(before, now);
    EXPECT_GE(after, now);
}

// Time values as scripts see them: 32-bit cells.
int32_t Cell(int32_t y, int32_t mo, int32_t d, int32_t h = 12, int32_t mi = 0, int32_t s = 0)
{
    return Timer_CTime::ToCell(Timer_CTime::MakeDateTime(y, mo, d, h, mi, s));
}

struct CalendarCase
{
    const char* function;
    std::vector<int32_t> args;
    int32_t expected;
};

class TimerCalendarTest : public TimerLibraryTest
{
protected:
    void Check(const std::vector<CalendarCase>& cases)
    {
        for (const CalendarCase& c : cases)
        {
            std::vector<Net_CArgument> args;
            for (int32_t a : c.args)
                args.push_back(IntArg(a));
            const Net_CArgument result = vm.Call(c.function, args);
            EXPECT_EQ(i32t, result.GetType()) << c.function;
            EXPECT_EQ(c.expected, result.Get_i32Value()) << c.function << " " << ::testing::PrintToString(c.args);
        }
        EXPECT_FALSE(log->Contains("ASSERT"));
    }
};

TEST_F(TimerCalendarTest, Fields)
{
    const int32_t t = Cell(2014, 7, 5, 12, 34, 56); // a Saturday
    Check({
        {"MakeTime", {2014, 7, 5}, 1404561600},
        {"MakeTime", {2014, 2, 29}, 1393675200}, // 1 March
        {"GetYearFromTime", {t}, 2014},
        {"GetMonthFromTime", {t}, 7},
        {"GetMDayFromTime", {t}, 5},
        {"GetHourFromTime", {t}, 12},
        {"GetMinFromTime", {t}, 34},
        {"GetSecFromTime", {t}, 56},
        {"GetYDayReajusteFromTime", {t}, 186},
        {"GetYDayFromTime", {t}, 185},
        {"GetYDayReajusteFromTime", {Cell(2016, 12, 31)}, 366},
        {"GetYDayFromTime", {Cell(2016, 12, 31)}, 365},
        {"GetWDayReajusteFromTime", {t}, 6},
        {"GetWDayReajusteFromTime", {Cell(2012, 1, 1)}, 7}, // Sunday
        {"GetWDayReajusteFromTime", {Cell(2016, 1, 4)}, 1}, // Monday
        {"GetMondayOffset", {Cell(2012, 1, 1)}, 6},
        {"GetMondayOffset", {Cell(2016, 1, 4)}, 0},
        {"GetMondayOffset", {t}, 5},
        {"GetWeekFromTime", {Cell(2014, 12, 29)}, 1},
        {"GetWeekFromTime", {Cell(2015, 12, 31)}, 53},
        {"GetWeekFromTime", {Cell(2016, 1, 1)}, 53},
        {"GetWeekFromTime", {Cell(2016, 1, 4)}, 1},
        {"GetWeekFromTime", {Cell(2012, 1, 1)}, 52},
        // Past 19 January 2038 the cell reads as unsigned.
        {"GetYearFromTime", {Cell(2040, 3, 1)}, 2040},
        {"GetMonthFromTime", {Cell(2040, 3, 1)}, 3},
        {"MakeTime", {2040, 3, 1}, Cell(2040, 3, 1)},
    });
}

TEST_F(TimerCalendarTest, Arithmetic)
{
    const int32_t jan31 = Cell(2015, 1, 31);
    Check({
        {"AddTime", {jan31, 2, 1}, Cell(2015, 3, 3)},
        {"AddTime", {Cell(2016, 1, 31), 2, 1}, Cell(2016, 3, 2)},
        {"AddTime", {jan31, 0, 1}, Cell(2015, 2, 1)},
        {"AddTime", {jan31, 0, -31}, Cell(2014, 12, 31)},
        {"AddTime", {jan31, 1, 2}, Cell(2017, 1, 31)},
        {"AddTime", {jan31, 3, 13}, Cell(2015, 2, 1, 1)},
        {"AddTime", {jan31, 7, 5}, jan31},
        {"AddTime", {jan31, -1, 5}, jan31},
        {"GetDiffDays", {Cell(2015, 3, 1, 10), Cell(2015, 3, 2, 9, 59)}, 0},
        {"GetDiffDays", {Cell(2015, 3, 2, 9, 59), Cell(2015, 3, 1, 10)}, 0},
        {"GetDiffDays", {Cell(2015, 3, 1, 10), Cell(2015, 3, 4, 10)}, 3},
        {"GetDiffDays", {Cell(2037, 12, 1), Cell(2039, 12, 1)}, 730},
        {"GetMonthNumDays", {2016, 2}, 29},
        {"GetMonthNumDays", {2015, 2}, 28},
        {"GetMonthNumDays", {2000, 2}, 29},
        {"GetMonthNumDays", {1900, 2}, 28},
        {"GetMonthNumDays", {2015, 4}, 30},
        {"GetMonthNumDays", {2015, 12}, 31},
        {"GetMonthNumDays", {2015, 13}, 0},
        {"GetMonthNumDays", {2015, 0}, 0},
    });
}

TEST_F(TimerCalendarTest, DatesDoNotDependOnTheTimeZone)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    for (const char* zone : {"America/Los_Angeles", "Pacific/Kiritimati"})
    {
        setenv("TZ", zone, 1);
        tzset();
        Check({
            {"MakeTime", {2014, 7, 5}, 1404561600},
            {"GetMDayFromTime", {Cell(2014, 7, 5, 23, 30)}, 5},
            {"GetHourFromTime", {Cell(2014, 7, 5, 23, 30)}, 23},
            {"AddTime", {Cell(2015, 3, 28, 1, 30), 3, 24}, Cell(2015, 3, 29, 1, 30)},
        });
    }
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(TimerLibraryTest, ArgumentsOfOtherTypesAndMissingArguments)
{
    // Integers given as floats are truncated and as texts read as decimal numbers (reported).
    EXPECT_EQ(1404561600, vm.Call("MakeTime", {FloatArg(2014.9f), StrArg("7"), IntArg(5)}).Get_i32Value());
    EXPECT_TRUE(log->Contains("wrong type ?"));
    // A short call reads no further than what was passed.
    EXPECT_EQ(0, vm.Call("GetMonthNumDays", {IntArg(2015)}).Get_i32Value());
    EXPECT_TRUE(log->Contains("missing script parameter 1 (1 given)"));
    EXPECT_EQ(1, vm.Call("CreateTimer2").Get_i32Value());
    EXPECT_TRUE(log->Contains("Timer: bad component parameters"));
    // Hostile values give some value and a report, never a crash.
    vm.Call("MakeTime", {IntArg(INT_MAX), IntArg(INT_MAX), IntArg(INT_MAX)});
    vm.Call("AddTime", {IntArg(-1), IntArg(1), IntArg(INT_MAX)});
    vm.Call("GetMonthNumDays", {IntArg(INT_MIN), IntArg(2)});
}
}
