#include "app/game_dadider.h"
#include "app/game_statetable.h"
#include "app/ccommandline.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "game_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{
using namespace gametest;

// The transitions of the game, written out independently of the table under test: "state:
// action>next ...". Every state 1..111 also has action 2>12 and 7>15 unless listed.
const char* const kTransitions[] = {
    "1: 18>1 33>1 40>101 41>101 54>7",
    "2: 18>1 26>5 29>2 30>3 32>10 33>1 54>7",
    "3: 31>2 54>7",
    "5: 17>9 18>1 29>2 30>3 33>1 45>100 54>7",
    "7: 11>22 26>5 29>2 30>3 33>1 34>100",
    "8: 27>2",
    "9: 26>5 27>2 32>10 33>1",
    "10: 17>9 26>5 32>10 33>1 44>50",
    "11: 28>2",
    "15: 3>17 6>21 8>40 37>21 49>19 55>21 57>18",
    "17: 10>15 20>21 21>21 22>21 24>21 25>21 40>101 42>21",
    "18: 11>22 47>22",
    "19: 5>31 6>31 20>30 21>30 24>30 42>30",
    "21: 10>15 14>25 15>9 16>8 28>2 32>10 35>10 38>1 43>27 56>5",
    "22: 10>18 18>1 33>1",
    "25: 5>26 10>15 12>9 32>10",
    "26: 5>10",
    "27: 5>102 10>15 12>103",
    "28: 12>29",
    "29: 26>100",
    "30: 14>31 43>31",
    "31: 7>19 26>4 33>1 49>19",
    "40: 12>15",
    "50: 32>10",
    "100: 18>1 33>1",
    "101: 10>17 39>21",
    "102: 5>10",
    "103: 5>102 12>28",
};

std::map<std::pair<int, int>, int> Expected(bool noLogo)
{
    std::map<std::pair<int, int>, int> next;
    for (int state = 1; state < 112; ++state)
    {
        next[{state, 2}] = 12;
        next[{state, 7}] = 15;
    }
    for (const char* line : kTransitions)
    {
        std::istringstream in(line);
        int state = 0;
        char colon = 0;
        in >> state >> colon;
        std::string cell;
        while (in >> cell)
            next[{state, std::stoi(cell)}] = std::stoi(cell.substr(cell.find('>') + 1));
    }
    if (noLogo)
        next[{11, 1}] = 15;
    else
    {
        next[{11, 1}] = 14;
        next[{14, 12}] = 15;
    }
    return next;
}

TEST(GameStateTable, EveryCellWithAndWithoutTheLogo)
{
    for (bool noLogo : {false, true})
    {
        SCOPED_TRACE(noLogo ? "-nologo" : "with logo");
        const Game_CStateTable table(noLogo);
        const auto expected = Expected(noLogo);
        for (int state = -1; state <= 112; ++state)
            for (int action = -1; action <= 58; ++action)
            {
                const auto it = expected.find({state, action});
                ASSERT_EQ(it == expected.end() ? 13 : it->second, table.Next(state, action))
                    << "state " << state << " action " << action;
            }
    }
}

TEST(GameStateTable, NamedCases)
{
    struct Case
    {
        int state, action;
        bool noLogo;
        int next;
    };
    const Case cases[] = {
        {11, 1, false, 14}, {11, 1, true, 15}, {14, 12, false, 15}, {14, 12, true, 13}, {26, 5, false, 10},
        {11, 5, false, 13}, {31, 7, false, 19}, {4, 7, false, 15},  {111, 2, true, 12}, {4, 2, false, 12},
        // Row 0 and column 0 are never filled: refused.
        {0, 2, false, 13},  {0, 7, false, 13},  {15, 0, false, 13}, {11, 58, false, 13}, {112, 2, false, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.next, Game_CStateTable(c.noLogo).Next(c.state, c.action)) << c.state << "/" << c.action;
}

class GameStateMachine : public GameTest
{
protected:
    void Start(bool noLogo)
    {
        if (noLogo)
            commandLine.ParseArgument("-nologo");
        Game_Dadider::s_poServerDB = server.get();
        Game_Dadider::GetLayers().m_fnBuildGameManager = RecordingFactory();
        Game_Dadider::GetLayers().m_oServices.m_fnClearRaceStrategy = [] { Calls().push_back("clearStrategy"); };
        game = Game_Dadider::s_fn_poGetGame();
        ASSERT_NE(nullptr, game);
        Calls().clear();
    }
    int32_t StoredState() { return DBS_CAccessor(server.get(), GAM_config_fkIDgame_state).iGet(EROW_Index, 0); }
    void Walk(std::initializer_list<uint32_t> actions)
    {
        for (uint32_t action : actions)
            game->SFLB12_Game_Dadider_DoAction(action);
        Calls().clear();
    }

    twktest::CapturedLog log;
    ScriptHost host;
    CCommandLine commandLine;
    std::unique_ptr<DBS_CDatabaseData> server = MakeDatabase("database 59\n" + ConfigTable(1, 0, 0, 2031, 0));
    Game_Dadider* game = nullptr;
};

TEST_F(GameStateMachine, FirstActionRunsTheHooksInOrderAndStoresTheState)
{
    Start(true);
    EXPECT_EQ(11, game->GetCurrentState());
    game->SFLB12_Game_Dadider_DoAction(1);
    EXPECT_EQ(15, game->GetCurrentState());
    EXPECT_EQ((std::vector<std::string>{"GameManager_FireStateLeave 11", "GameManager_FireStateEnter 15 11",
                                        "GameManager_FireDoAction 1"}),
              Calls());
    EXPECT_EQ(15, StoredState());
    EXPECT_TRUE(log.Contains("[game] switching from state 11 to state 15 with action 1"));
    EXPECT_TRUE(log.Contains("[game] state transition ok"));
}

TEST_F(GameStateMachine, LogoThenAction12ReachesTheMenu)
{
    Start(false);
    game->SFLB12_Game_Dadider_DoAction(1);
    EXPECT_EQ(14, game->GetCurrentState());
    game->SFLB12_Game_Dadider_DoAction(12);
    EXPECT_EQ(15, game->GetCurrentState());
    EXPECT_EQ(15, StoredState());
}

TEST_F(GameStateMachine, RefusedActionsChangeNothing)
{
    Start(true);
    for (uint32_t action : {5u, 0u, 58u, 1000u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(action);
        game->SFLB12_Game_Dadider_DoAction(action);
        EXPECT_EQ(11, game->GetCurrentState());
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(0, StoredState());
    }
    EXPECT_TRUE(log.Contains("Try to switch from state 11 to state 13 with action 5"));
    EXPECT_TRUE(log.Contains("Try to switch from state 11 to state 13 with action 58"));
}

TEST_F(GameStateMachine, SameStateRunsOnlyTheActionHookAndRewritesTheState)
{
    Start(true);
    Walk({28}); // 11 -> 2
    DBS_CAccessor(server.get(), GAM_config_fkIDgame_state).iSet(EROW_Index, 0, 99);
    game->SFLB12_Game_Dadider_DoAction(29);
    EXPECT_EQ(2, game->GetCurrentState());
    EXPECT_EQ(std::vector<std::string>{"GameManager_FireDoAction 29"}, Calls());
    EXPECT_EQ(2, StoredState());
}

TEST_F(GameStateMachine, QuitClosesTheFrameOrRequestsTheEnd)
{
    Start(true);
    Walk({1});
    game->SFLB12_Game_Dadider_DoAction(2);
    EXPECT_EQ(12, game->GetCurrentState());
    EXPECT_TRUE(game->IsQuitRequested());
    EXPECT_EQ((std::vector<std::string>{"GameManager_FireStateLeave 15", "clearStrategy",
                                        "GameManager_FireStateEnter 12 15", "GameManager_FireDoAction 2"}),
              Calls());

    Game_Dadider::ResetForTests();
    auto* frame = new RecordingFrame();
    Game_Dadider::GetLayers().m_fnGameFrame = [frame] { return std::unique_ptr<Game_IGameFrame>(frame); };
    Start(true);
    Walk({1});
    game->SFLB12_Game_Dadider_DoAction(2);
    EXPECT_EQ(1, frame->destroys);
    EXPECT_FALSE(game->IsQuitRequested());
}

TEST_F(GameStateMachine, StopRaceDeletesTheServerAndLeadsTo15Or19)
{
    Start(true);
    int32_t deleted = 0;
    Walk({1, 3}); // 15 -> 17
    game->SetInRaceServer(std::make_unique<RecordingServer>(&deleted));
    game->SFLB12_Game_Dadider_DoAction(7);
    EXPECT_EQ(15, game->GetCurrentState());
    EXPECT_EQ(1, deleted);
    EXPECT_EQ(nullptr, game->GetInRaceServer());

    Walk({49, 5}); // 15 -> 19 -> 31
    ASSERT_EQ(31, game->GetCurrentState());
    auto server = std::make_unique<RecordingServer>(&deleted);
    server->m_bStuck = true;
    game->SetInRaceServer(std::move(server));
    game->SFLB12_Game_Dadider_DoAction(7);
    EXPECT_EQ(19, game->GetCurrentState());
    EXPECT_EQ(2, deleted);
    EXPECT_TRUE(log.Contains("bloody hell! invalid mode after simulation!"));
}

TEST_F(GameStateMachine, ChoosingAModeRebuildsTheManagerBeforeTheStateChanges)
{
    Start(true);
    Walk({1, 6}); // 15 -> 21
    game->SFLB12_Game_Dadider_DoAction(15);
    EXPECT_EQ(9, game->GetCurrentState());
    EXPECT_EQ((std::vector<std::string>{"build GM2_CGameManager_Career 1", "initBeforeTeamSelected GM2_CGameManager_Career",
                                        "GameManager_FireStateLeave 21", "GameManager_FireStateEnter 9 21",
                                        "GameManager_FireDoAction 15"}),
              Calls());
}

TEST_F(GameStateMachine, CareerStartUsesTheStoredYear)
{
    Start(true);
    Walk({1, 6, 16}); // 21 -> 8 with the pro-cyclist manager
    game->SFLB12_Game_Dadider_DoAction(27);
    EXPECT_EQ(2, game->GetCurrentState());
    EXPECT_EQ((std::vector<std::string>{"GameManager_FireStateLeave 8", "startDate 1 1 2031",
                                        "init GM2_CGameManager_ProCyclist", "GameManager_FireStateEnter 2 8",
                                        "GameManager_FireDoAction 27"}),
              Calls());
}

TEST_F(GameStateMachine, EnteringState31InitialisesRaceManagers)
{
    Start(true);
    Walk({1, 6, 14, 32, 7, 49}); // 21 -> 25 with the race manager, then 10, 15, 19
    game->SFLB12_Game_Dadider_DoAction(5);
    ASSERT_EQ(31, game->GetCurrentState());
    EXPECT_EQ((std::vector<std::string>{"GameManager_FireStateLeave 19", "GameManager_FireStateEnter 31 19",
                                        "initBeforeTeamSelected GM2_CGameManager_Race", "GameManager_FireDoAction 5"}),
              Calls());
}

TEST_F(GameStateMachine, WithoutAProgramEachHookIsReportedAndTheMachineGoesOn)
{
    Start(true);
    VM_CParser empty; // the newest host has no program
    game->SFLB12_Game_Dadider_DoAction(1);
    EXPECT_EQ(15, game->GetCurrentState());
    EXPECT_EQ(3u, twktest::CountOf(log.Text(), "no program compiled for function"));
}
}  // namespace

namespace
{
// Records the race servers it is asked for; each is created already stopped (a simulation).
struct RecordingServers final : Game_IInRaceServerFactory
{
    std::unique_ptr<Game_IRaceServer> Create(Game_ERaceServerClass serverClass, const Game_SRaceServerArgs& args) override
    {
        Calls().push_back("create class " + std::to_string(serverClass) + " stage " + std::to_string(args.m_iStageId) +
                          " simulate " + std::to_string(args.m_iSimulate));
        return std::make_unique<RecordingServer>(&deleted, InRaceServer_C_eRunningMode_Stopped);
    }
    void InitTournament(Game_IRaceServer&) override { Calls().push_back("init tournament"); }
    int32_t deleted = 0;
};

struct CurrentStage
{
    explicit CurrentStage(int32_t id) : stage(id) { RegSignal_GetCurrentStageID::Connect(slot, this, &CurrentStage::Get); }
    int32_t Get() { return stage; }
    int32_t stage;
    RegSignal_GetCurrentStageID::Connection slot;
};

TEST_F(GameStateMachine, QuickSimulationEndsTheRaceInsideTheAction)
{
    RecordingServers servers;
    Game_Dadider::GetLayers().m_poRaceServerFactory = &servers;
    CurrentStage stage(5); // a track event
    Start(true);
    game->SetTrackMode(1);
    Walk({28}); // 11 -> 2
    game->SFLB12_Game_Dadider_DoAction(30);
    EXPECT_EQ(3, game->GetCurrentState());
    EXPECT_EQ((std::vector<std::string>{"GameManager_FireStateLeave 2", "create class 3 stage 5 simulate 1",
                                        "GameManager_FireStateEnter 3 2", "GameManager_FireDoAction 30"}),
              Calls());
    EXPECT_EQ(1, servers.deleted);
    EXPECT_EQ(nullptr, game->GetInRaceServer());
    EXPECT_TRUE(log.Contains("case SYS_game_action_SimulatingRace InRaceServerEnded"));
}

TEST_F(GameStateMachine, WithoutTheRaceCoreNoServerIsCreated)
{
    CurrentStage stage(5);
    Start(true);
    game->SetTrackMode(1);
    Walk({28});
    game->SFLB12_Game_Dadider_DoAction(30);
    EXPECT_EQ(3, game->GetCurrentState());
    EXPECT_EQ(nullptr, game->GetInRaceServer());
    EXPECT_TRUE(log.Contains("the race core is not built"));
}
}  // namespace
