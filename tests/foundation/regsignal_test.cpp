#include "foundation/regsignal.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The game date as the date query answers it.
RegSignalDate MakeDate(int32_t year, int32_t month, int32_t day)
{
    return RegSignalDate(year, CMonth(month), day);
}

class RegSignalTest : public ::testing::Test
{
protected:
    void SetUp() override { RegSignal_ResetAll(); }
    void TearDown() override { RegSignal_ResetAll(); }
};

// A component answering queries the way game components do: connections as fields, bound
// and connected in its constructor.
struct GameManagerStub
{
    explicit GameManagerStub(int32_t mode, RegSignalDate today = MakeDate(2040, 2, 3)) : m_iMode(mode), m_oToday(today)
    {
        RegSignal_GetGameMode::Connect(m_oGameModeSlot, this, &GameManagerStub::GetGameMode);
        RegSignal_GetCurrentDateYMD::Connect(m_oDateSlot, this, &GameManagerStub::GetDate);
    }
    int32_t GetGameMode()
    {
        ++m_iCalls;
        return m_iMode;
    }
    RegSignalDate GetDate() { return m_oToday; }

    int32_t m_iMode;
    RegSignalDate m_oToday;
    int32_t m_iCalls = 0;
    RegSignal_GetGameMode::Connection m_oGameModeSlot;
    RegSignal_GetCurrentDateYMD::Connection m_oDateSlot;
};

// Checks that a registered signal nobody listens to answers the default of its result type.
template <typename Decl>
void ExpectDefaultAnswer(const char* name)
{
    SCOPED_TRACE(name);
    using Result = typename Decl::Result;
    EXPECT_STREQ(name, Decl::Get().GetName());
    EXPECT_EQ(0u, Decl::Get().GetConnectionCount());
    if constexpr (std::is_void_v<Result>)
        std::apply([](auto... a) { Decl::Fire(a...); }, typename Decl::Arguments{});
    else
    {
        const Result answer = std::apply([](auto... a) { return Decl::Fire(a...); }, typename Decl::Arguments{});
        EXPECT_EQ(Signal_DefaultResult<Result>(), answer);
    }
}

struct Recorder
{
    std::vector<std::string>* m_pvJournal;
    std::string m_sName;
    void OnFloat(float value) { m_pvJournal->push_back(m_sName + "(" + std::to_string(int(value * 1000.0f + 0.5f)) + ")"); }
    void OnNone() { m_pvJournal->push_back(m_sName); }
};
}

TEST_F(RegSignalTest, EveryNamedSignalAnswersItsDefaultWithNoListener)
{
#undef TWK_REGSIGNAL
#define TWK_REGSIGNAL(Name, ...) ExpectDefaultAnswer<RegSignal_##Name>(#Name);
#include "foundation/regsignal_list.h"
#undef TWK_REGSIGNAL

    EXPECT_EQ(MakeDate(0, 1, 1), RegSignal_GetCurrentDateYMD::Fire());
    EXPECT_EQ(0, RegSignal_GetGameMode::Fire());
    EXPECT_EQ(nullptr, RegSignal_GetLocalDatabase::Fire());
    EXPECT_EQ(0.0f, RegSignal_GetCyclistRythm::Fire(12));
}

TEST_F(RegSignalTest, TheLastConnectedListenerAnswersAndAllRun)
{
    GameManagerStub first(1);
    GameManagerStub second(6, MakeDate(2039, 12, 28));
    EXPECT_EQ(6, RegSignal_GetGameMode::Fire());
    EXPECT_EQ(1, first.m_iCalls);
    EXPECT_EQ(1, second.m_iCalls);
    EXPECT_EQ(MakeDate(2039, 12, 28), RegSignal_GetCurrentDateYMD::Fire());
    EXPECT_EQ(6, RegFire0(GetGameMode));
}

TEST_F(RegSignalTest, IdleEndsTheLoopWhenTheLastListenerAnswersNonZero)
{
    struct IdleListener
    {
        int32_t m_iAnswer;
        int32_t OnIdle() { return m_iAnswer; }
        RegSignal_Idle::Connection m_oSlot{};
    };
    const struct
    {
        int32_t first, last, expected;
    } cases[] = {{0, 1, 1}, {1, 0, 0}, {0, 0, 0}};
    for (const auto& test : cases)
    {
        IdleListener first{test.first}, last{test.last};
        RegSignal_Idle::Connect(first.m_oSlot, &first, &IdleListener::OnIdle);
        RegSignal_Idle::Connect(last.m_oSlot, &last, &IdleListener::OnIdle);
        EXPECT_EQ(test.expected, RegSignal_Idle::Fire());
    }
}

TEST_F(RegSignalTest, DestroyingTheOnlyListenerBringsBackTheDefault)
{
    {
        GameManagerStub manager(2);
        EXPECT_EQ(2, RegSignal_GetGameMode::Fire());
        EXPECT_EQ(1u, RegSignal_GetGameMode::Get().GetConnectionCount());
    }
    EXPECT_EQ(0u, RegSignal_GetGameMode::Get().GetConnectionCount());
    EXPECT_EQ(0, RegSignal_GetGameMode::Fire());

    GameManagerStub manager(3);
    RegSignal_GetGameMode::Disconnect(manager.m_oGameModeSlot);
    EXPECT_EQ(0, RegSignal_GetGameMode::Fire());
    EXPECT_EQ(0, manager.m_iCalls);
}

TEST_F(RegSignalTest, AHandlerMayConnectDisconnectAndFireOnTheFiringThread)
{
    struct Reentrant
    {
        std::vector<std::string>& m_rvJournal;
        std::string m_sName;
        std::function<void()> m_fnAction{};
        RegSignal_GetReferenceTeamId::Connection m_oSlot{};
        int32_t Answer(int32_t team)
        {
            m_rvJournal.push_back(m_sName);
            if (m_fnAction)
            {
                auto action = std::move(m_fnAction);
                m_fnAction = nullptr;
                action();
            }
            return team + 1;
        }
    };
    std::vector<std::string> journal;
    Reentrant a{journal, "A"}, b{journal, "B"}, late{journal, "L"};
    RegSignal_GetReferenceTeamId::Connect(a.m_oSlot, &a, &Reentrant::Answer);
    RegSignal_GetReferenceTeamId::Connect(b.m_oSlot, &b, &Reentrant::Answer);

    // Connected by the first of two handlers: called in the same fire.
    a.m_fnAction = [&] { RegSignal_GetReferenceTeamId::Connect(late.m_oSlot, &late, &Reentrant::Answer); };
    EXPECT_EQ(8, RegSignal_GetReferenceTeamId::Fire(7));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "L"}), journal);

    // Disconnected and connected again by the last handler: not called in this fire.
    journal.clear();
    late.m_fnAction = [&] {
        RegSignal_GetReferenceTeamId::Disconnect(late.m_oSlot);
        RegSignal_GetReferenceTeamId::Connect(late.m_oSlot);
    };
    RegSignal_GetReferenceTeamId::Fire(1);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "L"}), journal);

    // Firing the same signal and another registered signal from a handler.
    journal.clear();
    int32_t inner = 0;
    b.m_fnAction = [&] {
        inner = RegSignal_GetReferenceTeamId::Fire(40);
        RegSignal_GetGameMode::Fire();
    };
    RegSignal_GetReferenceTeamId::Fire(1);
    EXPECT_EQ(41, inner);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A", "B", "L"}), journal);
}

TEST_F(RegSignalTest, TheSignalLockIsHeldForTheWholeFire)
{
    struct Probe
    {
        CriticalSectionLock* m_poLock;
        bool m_bOtherThreadGotIt = true;
        void OnKey(int32_t)
        {
            std::thread([this] {
                m_bOtherThreadGotIt = m_poLock->TryLock();
                if (m_bOtherThreadGotIt)
                    m_poLock->Unlock();
            }).join();
        }
        RegSignal_KeyUp::Connection m_oSlot{};
    };
    Probe probe{&RegSignal_KeyUp::GetLock()};
    RegSignal_KeyUp::Connect(probe.m_oSlot, &probe, &Probe::OnKey);
    RegSignal_KeyUp::Fire(0x1B);
    EXPECT_FALSE(probe.m_bOtherThreadGotIt);
}

TEST_F(RegSignalTest, FrameAndFixedStepSignalsFireInOrder)
{
    std::vector<std::string> journal;
    Recorder update{&journal, "update"}, render{&journal, "render"}, post{&journal, "post"}, end{&journal, "end"};
    RegSignal_FrameUpdate::Connection c1;
    RegSignal_FrameRender::Connection c2;
    RegSignal_FramePost::Connection c3;
    RegSignal_FrameEnd::Connection c4;
    RegSignal_FrameEnd::Connect(c4, &end, &Recorder::OnNone);
    RegSignal_FramePost::Connect(c3, &post, &Recorder::OnFloat);
    RegSignal_FrameRender::Connect(c2, &render, &Recorder::OnFloat);
    RegSignal_FrameUpdate::Connect(c1, &update, &Recorder::OnFloat);

    bool frameLockFree = true;
    struct FrameLockProbe
    {
        bool* m_pbFree;
        void OnEnd()
        {
            std::thread([this] {
                *m_pbFree = FrameLock::Get().TryLock();
                if (*m_pbFree)
                    FrameLock::Get().Unlock();
            }).join();
        }
    } lockProbe{&frameLockFree};
    RegSignal_FrameEnd::Connection c5(&lockProbe, &FrameLockProbe::OnEnd);
    RegSignal_FrameEnd::Connect(c5);

    RegSignal_FireFrame(0.016f);
    EXPECT_EQ((std::vector<std::string>{"update(16)", "render(16)", "post(16)", "end"}), journal);
    EXPECT_FALSE(frameLockFree);

    journal.clear();
    Recorder pre{&journal, "pre"}, tick{&journal, "tick"}, tickPost{&journal, "tickpost"}, p8{&journal, "phase8"},
        p32{&journal, "phase32"};
    RegSignal_FixedTickPre::Connection t1(&pre, &Recorder::OnFloat);
    RegSignal_FixedTick::Connection t2(&tick, &Recorder::OnFloat);
    RegSignal_FixedTickPost::Connection t3(&tickPost, &Recorder::OnFloat);
    SignalConnection<void, float> t4(&p8, &Recorder::OnFloat), t5(&p32, &Recorder::OnFloat);
    RegSignal_TickPhase32::Get().Connect(1, t5);
    RegSignal_TickPhase8::Get().Connect(1, t4);
    RegSignal_FixedTickPost::Connect(t3);
    RegSignal_FixedTick::Connect(t2);
    RegSignal_FixedTickPre::Connect(t1);
    RegSignal_FireFixedStep(0.01f);
    EXPECT_EQ((std::vector<std::string>{"pre(10)", "tick(10)", "tickpost(10)", "phase8(80)", "phase32(320)"}),
              journal);
}

TEST_F(RegSignalTest, TickPhase8FiresEachElementTwiceIn16Steps)
{
    struct PhaseListener
    {
        std::vector<uint32_t>* m_pvOrder;
        uint32_t m_uPhase = 0;
        std::vector<float> m_vSteps;
        void OnTick(float step)
        {
            m_vSteps.push_back(step);
            m_pvOrder->push_back(m_uPhase);
        }
        SignalConnection<void, float> m_oSlot;
    };
    std::vector<uint32_t> order;
    std::vector<PhaseListener> listeners(8);
    RegisteredPhaseArray<8>& array = RegSignal_TickPhase8::Get();
    for (uint32_t phase = 0; phase < 8; ++phase)
    {
        listeners[phase].m_pvOrder = &order;
        listeners[phase].m_uPhase = phase;
        array.Connect(phase, listeners[phase].m_oSlot, &listeners[phase], &PhaseListener::OnTick);
    }
    for (int step = 0; step < 16; ++step)
        RegSignal_FireFixedStep(0.02f);

    ASSERT_EQ(16u, order.size());
    EXPECT_EQ(1u, order.front());
    EXPECT_EQ(0u, array.GetIndex());
    for (const PhaseListener& listener : listeners)
    {
        ASSERT_EQ(2u, listener.m_vSteps.size()) << "element " << listener.m_uPhase;
        for (float value : listener.m_vSteps)
            EXPECT_FLOAT_EQ(0.16f, value);
    }
    const std::vector<uint32_t> expected = {1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0};
    EXPECT_EQ(expected, order);

    // Reset puts the index back and unlinks every element.
    RegSignal_ResetAll();
    EXPECT_EQ(0u, array.GetIndex());
    EXPECT_EQ(0u, array.GetConnectionCount());
    EXPECT_EQ(0u, listeners[3].m_oSlot.GetLinkCount());
}

TEST_F(RegSignalTest, APhaseOutsideTheArrayIsReportedAndIgnored)
{
    twktest::ResetFoundationState();
    twktest::CapturedLog log;
    Recorder recorder{nullptr, "x"};
    SignalConnection<void, float> slot(&recorder, &Recorder::OnFloat);
    RegSignal_TickPhase8::Get().Connect(8, slot);
    RegSignal_TickPhase32::Get().Disconnect(32, slot);
    EXPECT_EQ(0u, slot.GetLinkCount());
    EXPECT_TRUE(log.Contains("ASSERT ! Registered phase array: element 8 outside 0..7 ("));
    EXPECT_TRUE(log.Contains("ASSERT ! Registered phase array: element 32 outside 0..31 ("));
    twktest::ResetFoundationState();
}

TEST_F(RegSignalTest, ResetAllUnlinksEveryConnectionAndLeavesThemUsable)
{
    GameManagerStub manager(5);
    EXPECT_EQ(5, RegSignal_GetGameMode::Fire());
    RegSignal_ResetAll();
    EXPECT_EQ(0u, manager.m_oGameModeSlot.GetLinkCount());
    EXPECT_EQ(0, RegSignal_GetGameMode::Fire());
    RegSignal_GetGameMode::Connect(manager.m_oGameModeSlot);
    EXPECT_EQ(5, RegSignal_GetGameMode::Fire());
}

TEST_F(RegSignalTest, StringArgumentAndLongTimeValues)
{
    struct World
    {
        std::string m_sFile;
        void* m_pView = nullptr;
        int32_t Capture(void* view, std::string file)
        {
            m_pView = view;
            m_sFile = file;
            return 1;
        }
        RegSignalTime m_lNow = 2240611200; // 2041-01-01, past the 32-bit signed limit
        RegSignalTime Now() { return m_lNow; }
    } world;
    RegSignal_TakeScreenshot::Connection shot(&world, &World::Capture);
    RegSignal_TakeScreenshot::Connect(shot);
    RegSignal_GetCurrentDate::Connection now(&world, &World::Now);
    RegSignal_GetCurrentDate::Connect(now);

    const std::string file = "podium.tga";
    EXPECT_EQ(1, RegFire2(TakeScreenshot, &world, file));
    EXPECT_EQ("podium.tga", world.m_sFile);
    EXPECT_EQ(&world, world.m_pView);
    EXPECT_EQ(2240611200, RegSignal_GetCurrentDate::Fire());
}

TEST_F(RegSignalTest, EndGameDescriptor)
{
    RegSignalDescriptor* descriptor = RegSignalDescriptor_Find("EndGame");
    ASSERT_NE(nullptr, descriptor);
    EXPECT_EQ(descriptor, RegSignalDescriptor_Find("EndGame"));
    EXPECT_EQ(nullptr, RegSignalDescriptor_Find("endgame"));
    EXPECT_EQ("EndGame", descriptor->GetName());
    EXPECT_EQ("void", descriptor->GetResultType());
    for (int i = 0; i < RegSignalDescriptor::ARGUMENT_COUNT; ++i)
        EXPECT_EQ("UNUSABLE", descriptor->GetArgumentType(i));
    EXPECT_EQ("", descriptor->GetArgumentType(5));

    descriptor->SetArgument(0, 0x1122334455667788ull);
    descriptor->SetArgument(4, 9);
    EXPECT_EQ(0x1122334455667788ull, descriptor->GetArgument(0));
    EXPECT_EQ(9u, descriptor->GetArgument(4));
    {
        twktest::ResetFoundationState();
        twktest::CapturedLog log;
        descriptor->SetArgument(5, 1);
        EXPECT_EQ(0u, descriptor->GetArgument(5));
        EXPECT_TRUE(log.Contains("argument 5 outside 0..4"));
        twktest::ResetFoundationState();
    }

    struct Application
    {
        bool m_bEndGame = false;
        void OnEndGame() { m_bEndGame = true; }
    } application;
    RegSignal_EndGame::Connection slot(&application, &Application::OnEndGame);
    RegSignal_EndGame::Connect(slot);
    EXPECT_EQ("", descriptor->Fire());
    EXPECT_TRUE(application.m_bEndGame);

    EXPECT_EQ(&RegSignal_EndGame::Get().GetSignal(), RegSignal_LookupByName("EndGame"));
    EXPECT_EQ(nullptr, RegSignal_LookupByName("Idle"));
    // The lookup survives the test reset.
    RegSignal_ResetAll();
    EXPECT_EQ(&RegSignal_EndGame::Get().GetSignal(), RegSignal_LookupByName("EndGame"));
}
