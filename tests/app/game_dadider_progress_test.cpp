// Load progress and script event forwarding.
#include "app/game_dadider_progress.h"
#include "net/net_cmessage.h"
#include "manager/manager_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Recorder
{
    std::vector<Net_CMessage> messages;
    int32_t pumps = 0;
    std::vector<std::pair<std::string, std::vector<int32_t>>> calls;
    int32_t type = 1;
    Game_SProgressHooks Hooks()
    {
        return {[this] { return type; }, [this](const Net_CMessage& m) { messages.push_back(m); }, [this] { ++pumps; },
                [this](const char* name, const std::vector<int32_t>& args) { calls.emplace_back(name, args); }};
    }
};

class ProgressTest : public twkmanager::ManagerTest
{
protected:
    ProgressTest() { Game_ResetLoadProgressForTests(); }
    ~ProgressTest() override { Game_ResetLoadProgressForTests(); }
    Recorder m_oRecorder;
};

TEST_F(ProgressTest, Values)
{
    const struct
    {
        int32_t i, n;
        float from, to;
        int32_t v;
    } cases[] = {
        {5, 11, 0, 1, 64},  {0, 11, 0, 1, 0},      {10, 11, 0, 1, 128}, {12, 11, 0, 1, 128}, {-3, 11, 0.5f, 1, 64},
        {0, 1, 0, 1, 0},    {1, 1, 0, 1, 128},     {7, 1, 0, 1, 128},   {5, 11, 0.2f, 0.4f, 38},
        {5, 11, 0, 2, 128}, {5, 11, -1, 0, 128},   // beyond the ends, compared unsigned
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.v, Game_GetLoadProgressValue(c.i, c.n, c.from, c.to)) << c.i << "/" << c.n;
    EXPECT_FALSE(m_oLog.Contains("Bad parameters."));
    EXPECT_EQ(128, Game_GetLoadProgressValue(3, 0, 0, 1)); // a count below 1 is reported
    EXPECT_TRUE(m_oLog.Contains("Bad parameters."));
}

TEST_F(ProgressTest, MessagesOnlyOnChangeAndAPumpPerReport)
{
    const Game_SProgressHooks hooks = m_oRecorder.Hooks();
    EXPECT_EQ(-1, Game_GetLastLoadProgressValue());
    Game_Dadider_OnLoadProgress(hooks, 5, 11, 0, 1, "Loading");
    Game_Dadider_OnLoadProgress(hooks, 5, 11, 0, 1, "Loading");
    ASSERT_EQ(1u, m_oRecorder.messages.size());
    EXPECT_EQ(2, m_oRecorder.pumps);
    const Net_CMessage& m = m_oRecorder.messages[0];
    ASSERT_EQ(5, m.GetArgCount());
    EXPECT_STREQ("LoadProgress", m.GetArg(0).GetString());
    EXPECT_STREQ("Loading", m.GetArg(1).GetString());
    EXPECT_FLOAT_EQ(0.5f, m.GetArg(2).GetFloat());
    EXPECT_EQ(-1, m.GetArg(3).Get_i32Value());
    EXPECT_EQ(-1, m.GetArg(4).Get_i32Value());
    EXPECT_EQ(64, Game_GetLastLoadProgressValue());

    m_oRecorder.type = 2;
    Game_Dadider_OnLoadProgress(hooks, 10, 11, 0, 1, "Stage");
    ASSERT_EQ(2u, m_oRecorder.messages.size());
    EXPECT_STREQ("LoadStageProgress", m_oRecorder.messages[1].GetArg(0).GetString());

    // Type 0: the value moves on, no message, still a pump.
    m_oRecorder.type = 0;
    Game_Dadider_OnLoadProgress(hooks, 0, 11, 0, 1, "");
    EXPECT_EQ(2u, m_oRecorder.messages.size());
    EXPECT_EQ(0, Game_GetLastLoadProgressValue());
    EXPECT_EQ(4, m_oRecorder.pumps);
}

TEST_F(ProgressTest, ThousandsOfReportsSendAtMost129Messages)
{
    const Game_SProgressHooks hooks = m_oRecorder.Hooks();
    for (int32_t i = 0; i < 5000; ++i)
        Game_Dadider_OnLoadProgress(hooks, i, 5000, 0, 1, "x");
    EXPECT_EQ(129u, m_oRecorder.messages.size());
    EXPECT_EQ(5000, m_oRecorder.pumps);
}

TEST_F(ProgressTest, EndProgressAndAMissingReceiver)
{
    Game_SProgressHooks hooks = m_oRecorder.Hooks();
    Game_Dadider_OnEndProgress(hooks);
    ASSERT_EQ(1u, m_oRecorder.messages.size());
    EXPECT_EQ(1, m_oRecorder.messages[0].GetArgCount());
    EXPECT_STREQ("EndProgress", m_oRecorder.messages[0].GetArg(0).GetString());
    m_oRecorder.type = 0;
    Game_Dadider_OnEndProgress(hooks);
    EXPECT_EQ(1u, m_oRecorder.messages.size());
    m_oRecorder.type = 1;
    hooks.m_fnSendExternMessage = nullptr;
    Game_Dadider_OnEndProgress(hooks);
    EXPECT_TRUE(m_oLog.Contains("Gui : Can't send extern message !"));
}

TEST_F(ProgressTest, ScriptForwarders)
{
    const Game_SProgressHooks hooks = m_oRecorder.Hooks();
    const int32_t record[] = {7, 8, 9};
    Game_Dadider_SendInRaceEvent(hooks, record, 3, false);
    const int32_t full[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Game_Dadider_SendInRaceEvent(hooks, full, 12, true);
    {
        Game_CProgressForwarder forwarder(hooks);
        RegSignal_SendSoundEvent::Fire(3, 4);
        RegSignal_SendSprintEvent::Fire(1, 2, 3, 4);
        RegSignal_SendLandmarkEvent::Fire(5, 6, 7, 8);
        RegSignal_NotifyRaceWaitingToStop::Fire(9);
        RegSignal_LoadProgress::Fire(5, 11, 0.0f, 1.0f, "signal");
        RegSignal_EndProgress::Fire();
    }
    RegSignal_SendSoundEvent::Fire(5, 5); // disconnected
    using Call = std::pair<std::string, std::vector<int32_t>>;
    const std::vector<Call> expected = {
        {"SendInRaceEvent", {7, 8, 9, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"SendInRaceEventClientOnly", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"SendSoundEvent", {3, 4}},
        {"SendSprintEvent", {1, 2, 3, 4}},
        {"SendLandmarkEvent", {5, 6, 7, 8}},
        {"NotifyRaceWaitingToStop", {9}},
    };
    EXPECT_EQ(expected, m_oRecorder.calls);
    EXPECT_EQ(2u, m_oRecorder.messages.size());
}
}
