// Race server launch, quick simulation and race end over a fake race-server factory.
#include "app/game_dadider_race.h"
#include "manager/manager_test_support.h"
#include "stage/ctstagedata.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using namespace twkmanager;
using twktest::SignalAnswer;

std::vector<std::string>* g_poEvents = nullptr;

void Event(const std::string& _sEvent)
{
    if (g_poEvents)
        g_poEvents->push_back(_sEvent);
}

class FakeServer final : public Game_IRaceServer
{
public:
    FakeServer(Game_ERaceServerClass c, const Game_SRaceServerArgs& a) : m_eClass(c), m_oArgs(a)
    {
        if (a.m_iSimulate)
            m_iMode = GAME_RACE_SERVER_STOPPED; // the whole stage is simulated in construction
    }
    ~FakeServer() override { Event("server deleted"); }
    int32_t GetRunningMode() const override { return m_iMode; }
    void SetRunningMode(int32_t mode) override { m_iMode = m_bStuck ? m_iMode : mode; }
    Game_ERaceServerClass m_eClass;
    Game_SRaceServerArgs m_oArgs;
    int32_t m_iMode = 0;
    bool m_bStuck = false;
};

class FakeFactory final : public Game_IInRaceServerFactory
{
public:
    std::unique_ptr<Game_IRaceServer> Create(Game_ERaceServerClass c, const Game_SRaceServerArgs& a) override
    {
        Event("create " + std::to_string(c));
        auto server = std::make_unique<FakeServer>(c, a);
        last = server.get();
        lastArgs = a;
        return server;
    }
    void InitTournament(Game_IRaceServer& server) override
    {
        EXPECT_EQ(last, &server);
        Event("init tournament");
    }
    FakeServer* last = nullptr;
    Game_SRaceServerArgs lastArgs;
};

class FakeHost final : public Game_IRaceHost
{
public:
    Game_IRaceServer* GetRaceServer() const override { return server.get(); }
    void SetRaceServer(std::unique_ptr<Game_IRaceServer> s) override { server = std::move(s); }
    void DeleteRaceServer() override { server.reset(); }
    int32_t GetTrackMode() const override { return trackMode; }
    void* GetOpenedSpline() const override { return spline; }
    void* GetBonusSprints() const override { return bonus; }
    void RecordLaunchTime() override { Event("launch time"); }
    void ResetPhotoCounter() override { Event("photos reset"); }
    void InitWorld() override { Event("init world"); }
    const CTStageData* GetStageData(int32_t id) override
    {
        const auto it = stages.find(id);
        return it == stages.end() ? nullptr : it->second.Get();
    }
    int32_t GetIntOption(int32_t id) override { return options[id]; }
    float GetFloatOption(int32_t id) override { return static_cast<float>(options[id]) / 10.0f; }
    void SendStat(const std::string& text) override { stats.push_back(text); }
    void SendGraphicsOptionStats() override { Event("graphics stats"); }
    bool HasOnlineGame() override { return online; }
    bool IsLadderGame() override { return ladder; }
    bool SaveReplayDatabase() override
    {
        Event("replay saved");
        return true;
    }
    void SaveServerDatabase(const std::string& path) override { Event("save " + path); }
    void CallScript(const char* name) override { Event(std::string("script ") + name); }
    bool HasGameManager() override { return manager; }
    void PreStage() override { Event("pre-stage"); }
    void FireStageEndRace(int32_t stage, Game_IRaceServer* s) override
    {
        EXPECT_EQ(server.get(), s);
        Event("stage end race " + std::to_string(stage));
    }
    void FireStageEnd(int32_t stage) override { Event("stage end " + std::to_string(stage)); }
    void EndStage() override { Event("end stage"); }
    bool IsStageDateReached() override { return --daysToStage <= 0; }
    void DayTurn() override { Event("day turn"); }

    std::unique_ptr<Game_IRaceServer> server;
    int32_t trackMode = 0;
    void* spline = reinterpret_cast<void*>(0x1234);
    void* bonus = reinterpret_cast<void*>(0x5678);
    std::map<int32_t, CTSmartPointer<CTStageData>> stages;
    std::map<int32_t, int32_t> options;
    std::vector<std::string> stats;
    bool online = false, ladder = false, manager = true;
    int32_t daysToStage = 0;
};

CTSmartPointer<CTStageData> Stage(int32_t finishCategory)
{
    CTSmartPointer<CTStageData> data(new CTStageData());
    data->vSprints = {{0, 1, 0, "start"}, {100, 3, finishCategory, "finish"}};
    return data;
}

class RaceLaunchTest : public ManagerTest
{
protected:
    RaceLaunchTest()
    {
        g_poEvents = &m_asEvents;
        m_oHost.stages[1000] = Stage(9);  // road race
        m_oHost.stages[1001] = Stage(16); // individual time trial
        m_oHost.stages[1002] = Stage(12); // team time trial
    }
    ~RaceLaunchTest() override { g_poEvents = nullptr; }
    FakeServer* Server() { return static_cast<FakeServer*>(m_oHost.server.get()); }

    std::vector<std::string> m_asEvents;
    std::unique_ptr<DBS_CDatabaseData> m_poLocal = MakeEmptyWorld();
    SignalAnswer<RegSignal_GetLocalDatabase> m_oLocal{[this] { return static_cast<DBS_CDatabase*>(m_poLocal.get()); }};
    int32_t m_iClientStage = 1000, m_iServerStage = 1000;
    SignalAnswer<RegSignal_GetCurrentStageIDOnClient> m_oClientStage{[this] { return m_iClientStage; }};
    SignalAnswer<RegSignal_GetCurrentStageID> m_oServerStage{[this] { return m_iServerStage; }};
    FakeHost m_oHost;
    FakeFactory m_oFactory;
    Game_CRaceLaunch m_oLaunch{m_oHost, m_oFactory};
};

TEST_F(RaceLaunchTest, DifficultyColumns)
{
    const struct
    {
        int32_t kind, mode, launch, simulate;
    } cases[] = {
        {1, 0, 0x7B01, 0x7B01}, {2, 3, 0x7B01, 0x7B01}, {3, 0, 0x7B01, 0x7B01},
        {4, 1, 0x7B06, 0x7B03}, {4, 2, 0x7B05, 0x7B04}, {4, 3, 0x7B02, 0x7B02},
        {4, 4, 0x7B03, 0x7B03}, {4, 5, 0x7B02, 0x7B02}, {4, 6, 0x7B04, 0x7B04},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.launch, Game_GetDifficultyColumn(c.kind, c.mode, GAME_RACE_LAUNCH)) << c.kind << "/" << c.mode;
        EXPECT_EQ(c.simulate, Game_GetDifficultyColumn(c.kind, c.mode, GAME_RACE_SIMULATE)) << c.kind << "/" << c.mode;
    }
    EXPECT_FALSE(m_oLog.Contains("TrackMode"));
    EXPECT_EQ(0x7B04, Game_GetDifficultyColumn(4, 10, GAME_RACE_LAUNCH));
    EXPECT_TRUE(m_oLog.Contains("Omnium mode ok, but which event ?"));
    EXPECT_EQ(0x7B04, Game_GetDifficultyColumn(4, 7, GAME_RACE_LAUNCH));
    EXPECT_TRUE(m_oLog.Contains("Unkown TrackMode"));
    EXPECT_EQ(0, Game_GetDifficultyColumn(4, 10, GAME_RACE_SIMULATE));
    EXPECT_FLOAT_EQ(1.0f, Game_GetDifficultyValue(0, 2));
}

TEST_F(RaceLaunchTest, DifficultyValues)
{
    EXPECT_FLOAT_EQ(1.0f, Game_GetDifficultyValue(0x7B01, 2)); // no row keyed 2
    SetFloat(*m_poLocal, STA_difficulty_value_f_road, 2, 0.8f);
    SetFloat(*m_poLocal, STA_difficulty_value_f_track_points, 2, 0.6f);
    EXPECT_FLOAT_EQ(0.8f, Game_GetDifficultyValue(0x7B01, 2));
    EXPECT_FLOAT_EQ(0.6f, Game_GetDifficultyValue(0x7B06, 2));
    EXPECT_FLOAT_EQ(1.0f, Game_GetDifficultyValue(0x7B01, 3));
}

TEST_F(RaceLaunchTest, LaunchChoosesTheServerByStage)
{
    SetFloat(*m_poLocal, STA_difficulty_value_f_track_points, 2, 0.6f);
    SetFloat(*m_poLocal, STA_difficulty_value_f_road, 2, 0.8f);
    m_oHost.options = {{57, 2}, {58, 1}, {59, 5}, {60, 6}, {68, 15}};
    // Stage 999 is a track event: the points race of track mode 1, its tournament prepared.
    m_oHost.trackMode = 1;
    m_iClientStage = 999;
    m_oLaunch.LaunchingRace();
    ASSERT_NE(nullptr, Server());
    EXPECT_EQ(IRS3_CTrackCoursePointsRace_Class, Server()->m_eClass);
    EXPECT_FLOAT_EQ(0.6f, Server()->m_oArgs.m_fDifficulty);
    EXPECT_EQ(0, Server()->m_oArgs.m_iSimulate);
    EXPECT_EQ(m_oHost.spline, Server()->m_oArgs.m_poSpline);
    EXPECT_EQ(m_oHost.bonus, Server()->m_oArgs.m_poBonusSprints);
    EXPECT_EQ((std::vector<std::string>{"launch time", "pre-stage", "init world", "graphics stats", "create 3",
                                        "init tournament"}),
              m_asEvents);
    EXPECT_TRUE(m_oLog.Contains("SYS_game_action_LaunchingRace [Track] iTrackMode=1"));
    EXPECT_EQ((std::vector<std::string>{"OPTIONS_RACE DIFFICULTY 2 FALL_FREQ 1.500000 SPEED1BACK 1"}), m_oHost.stats);
    m_oLaunch.StopRaceServer();

    // Stage 1000 uses its stage data's kind: a road race with the lobby values of a non-ladder game.
    m_asEvents.clear();
    m_oHost.online = true;
    m_iClientStage = 1000;
    m_oLaunch.LaunchingRace();
    ASSERT_NE(nullptr, Server());
    EXPECT_EQ(IRS2_CNormalRace_Class, Server()->m_eClass);
    EXPECT_FLOAT_EQ(0.8f, Server()->m_oArgs.m_fDifficulty);
    EXPECT_EQ(5, Server()->m_oArgs.m_iLobbyA);
    EXPECT_EQ(6, Server()->m_oArgs.m_iLobbyB);
    EXPECT_EQ(1, Server()->m_oArgs.m_iAutoPause);
    EXPECT_TRUE(m_oLog.Contains("SYS_game_action_LaunchingRace [Road] iStageType=1"));
    EXPECT_EQ(m_asEvents.end(), std::find(m_asEvents.begin(), m_asEvents.end(), "init tournament"));
    m_oLaunch.StopRaceServer();

    // A ladder game gives no lobby values; option 64 saves the replay database.
    m_oHost.ladder = true;
    m_oHost.options[64] = 1;
    m_iClientStage = 1001;
    m_asEvents.clear();
    m_oLaunch.LaunchingRace();
    EXPECT_EQ(IRS2_CTimeTrialRace_Class, Server()->m_eClass);
    EXPECT_EQ(0, Server()->m_oArgs.m_iLobbyA);
    EXPECT_EQ(0, Server()->m_oArgs.m_iLobbyB);
    EXPECT_NE(m_asEvents.end(), std::find(m_asEvents.begin(), m_asEvents.end(), "replay saved"));
}

TEST_F(RaceLaunchTest, TrackClassesByMode)
{
    const struct
    {
        int32_t mode;
        Game_ERaceServerClass serverClass;
        int32_t variant;
    } cases[] = {{1, IRS3_CTrackCoursePointsRace_Class, 0}, {2, IRS3_CTrackKeirinRace_Class, 2},
                 {3, IRS3_CTrack200mRace_Class, 0},       {4, IRS3_CTrackEliminationRace_Class, 0},
                 {5, IRS3_CTrackSprintRace_Class, 0},     {6, IRS3_CTrackKeirinRace_Class, 6}};
    m_iClientStage = 5;
    for (const auto& c : cases)
    {
        m_oHost.trackMode = c.mode;
        m_oLaunch.LaunchingRace();
        ASSERT_NE(nullptr, Server()) << c.mode;
        EXPECT_EQ(c.serverClass, Server()->m_eClass) << c.mode;
        EXPECT_EQ(c.variant, Server()->m_oArgs.m_iKeirinVariant) << c.mode;
        m_oLaunch.StopRaceServer();
    }
    // Another track mode creates no server and prepares no tournament.
    m_asEvents.clear();
    m_oHost.trackMode = 10;
    m_oLaunch.LaunchingRace();
    EXPECT_EQ(nullptr, Server());
    EXPECT_EQ(m_asEvents.end(), std::find(m_asEvents.begin(), m_asEvents.end(), "init tournament"));
}

TEST_F(RaceLaunchTest, QuickSimulationEndsTheRaceInsideTheAction)
{
    m_iServerStage = 1002;
    m_oHost.options = {{57, 2}, {58, 1}, {59, 5}, {60, 6}};
    m_oHost.online = true;
    m_oLaunch.SimulatingRace();
    // Everything of the race end has run before the action returns (and so before the state's
    // enter hook): the manager's signals, the end of stage, the deletion and "NotifyRaceStop".
    EXPECT_EQ((std::vector<std::string>{"photos reset", "pre-stage", "create 2", "stage end race 1002",
                                        "stage end 1002", "end stage", "server deleted", "script NotifyRaceStop"}),
              m_asEvents);
    EXPECT_EQ(nullptr, Server());
    EXPECT_EQ(nullptr, m_oFactory.lastArgs.m_poSpline);
    EXPECT_EQ(1, m_oFactory.lastArgs.m_iSimulate);
    EXPECT_TRUE(m_oLog.Contains("case SYS_game_action_SimulatingRace InRaceServerEnded"));
    EXPECT_TRUE(m_oLog.Contains("start end stage 1002..."));
    EXPECT_TRUE(m_oLog.Contains("m_fn_vInRaceServerEnded"));
    EXPECT_FALSE(m_oLog.Contains("bloody hell"));
}

TEST_F(RaceLaunchTest, QuickSimulationArguments)
{
    struct Keep final : Game_IInRaceServerFactory
    {
        std::unique_ptr<Game_IRaceServer> Create(Game_ERaceServerClass c, const Game_SRaceServerArgs& a) override
        {
            serverClass = c;
            args = a;
            return std::make_unique<FakeServer>(c, a);
        }
        void InitTournament(Game_IRaceServer&) override { ++tournaments; }
        Game_ERaceServerClass serverClass{};
        Game_SRaceServerArgs args;
        int32_t tournaments = 0;
    } factory;
    Game_CRaceLaunch launch(m_oHost, factory);
    SetFloat(*m_poLocal, STA_difficulty_value_f_track_elimination, 2, 0.3f);
    m_oHost.options = {{57, 2}, {58, 1}, {59, 5}, {60, 6}};
    m_oHost.online = true;
    m_oHost.trackMode = 1;
    m_iServerStage = 12;
    launch.SimulatingRace();
    EXPECT_EQ(IRS3_CTrackCoursePointsRace_Class, factory.serverClass);
    EXPECT_EQ(nullptr, factory.args.m_poSpline);
    EXPECT_EQ(1, factory.args.m_iSimulate);
    EXPECT_FLOAT_EQ(0.3f, factory.args.m_fDifficulty); // points race simulated: 0x7B03
    EXPECT_EQ(0, factory.args.m_iLobbyA);
    EXPECT_EQ(6, factory.args.m_iLobbyB);
    EXPECT_EQ(0, factory.tournaments);
}

TEST_F(RaceLaunchTest, AServerLeftAllocatedIsReleasedFirst)
{
    m_oLaunch.LaunchingRace();
    FakeServer* first = Server();
    ASSERT_NE(nullptr, first);
    m_asEvents.clear();
    m_oLaunch.RaceWithDefaultSettings();
    EXPECT_TRUE(m_oLog.Contains("inrace server already allocated"));
    // The old server was stopped and deleted before the new one was created.
    EXPECT_EQ((std::vector<std::string>{"init world", "server deleted", "create 0"}), m_asEvents);
    EXPECT_FLOAT_EQ(1.0f, Server()->m_oArgs.m_fDifficulty);
    EXPECT_EQ(0, Server()->m_oArgs.m_iAutoPause);
    EXPECT_EQ(0, Server()->m_oArgs.m_iSimulate);
}

TEST_F(RaceLaunchTest, StopAndEndReports)
{
    m_oLaunch.InRaceServerEnded(true, true);
    EXPECT_TRUE(m_oLog.Contains("inrace server not allocated"));
    EXPECT_TRUE(m_asEvents.empty());

    m_oLaunch.LaunchingRace();
    Server()->m_bStuck = true;
    m_oLaunch.StopRaceServer();
    EXPECT_TRUE(m_oLog.Contains("bloody hell! invalid mode after simulation!"));
    EXPECT_EQ(nullptr, Server());

    // A race that ends while still running reports, then ends the stage anyway.
    m_oLaunch.LaunchingRace();
    m_asEvents.clear();
    RegSignal_InRaceServerEnded::Fire();
    EXPECT_EQ((std::vector<std::string>{"stage end race 1000", "stage end 1000", "end stage", "server deleted",
                                        "script NotifyRaceStop"}),
              m_asEvents);
    // Without end of stage and notification only the deletion runs.
    m_oLaunch.LaunchingRace();
    Server()->SetRunningMode(GAME_RACE_SERVER_STOPPED);
    m_asEvents.clear();
    m_oLaunch.InRaceServerEnded(false, false);
    EXPECT_EQ((std::vector<std::string>{"server deleted"}), m_asEvents);
}

TEST_F(RaceLaunchTest, DebugCareerRunsDaysAndSimulatesStagesUntilCtrlZ)
{
    int32_t checks = 0;
    SignalAnswer<RegSignal_IsKeyDown> keys([&](int32_t key) {
        if (key == 90)
            ++checks;
        return checks > 4 ? 1 : 0;
    });
    m_oHost.daysToStage = 3; // two day turns, then stage days
    m_iServerStage = 1001;
    m_oLaunch.DebugCareer(1, 1, 2027);
    const std::vector<std::string> expected = {
        "photos reset", "save database/solo/debug/debug_career.wdb", "day turn", "save database/solo/debug/debug_career.wdb",
        "day turn", "save database/solo/debug/debug_career.wdb", "pre-stage", "create 1", "stage end race 1001",
        "stage end 1001", "end stage", "server deleted", "save database/solo/debug/debug_career.wdb", "pre-stage",
        "create 1", "stage end race 1001", "stage end 1001", "end stage", "server deleted"};
    EXPECT_EQ(expected, m_asEvents);
    EXPECT_FALSE(m_oLog.Contains("NotifyRaceStop"));

    m_asEvents.clear();
    m_oHost.manager = false;
    m_oLaunch.DebugCareer(1, 1, 2027);
    EXPECT_EQ((std::vector<std::string>{"photos reset"}), m_asEvents);
}

TEST(RaceLaunchKinds, DebugKindFromTheFinish)
{
    EXPECT_EQ(2, Game_GetDebugStageKind(Stage(16).Get()));
    EXPECT_EQ(2, Game_GetDebugStageKind(Stage(13).Get()));
    EXPECT_EQ(3, Game_GetDebugStageKind(Stage(12).Get()));
    EXPECT_EQ(1, Game_GetDebugStageKind(Stage(9).Get()));
    EXPECT_EQ(1, Game_GetDebugStageKind(nullptr));
}
}
