// Simulation slots: which sides get slots in each mode, a race prepared twice, refilling after an
// abandon, marking on the last stage only, and the day-turn cleanup of marked rows only.
#include "race_fixture.h"

namespace
{
using namespace racetest;

class SimulatorEngineTest : public RaceDayTest
{
protected:
    void Register(int32_t _iRace, const std::vector<int32_t>& _aiTeams)
    {
        for (int32_t team : _aiTeams)
            Enter(_iRace, team);
        m_poUpdate->m_fn_vRegisterRaceCyclists(_iRace);
    }
    std::map<int32_t, int32_t> SlotsPerTeam(int32_t _iRace)
    {
        std::map<int32_t, int32_t> count;
        for (const auto& slot : Slots())
            if (slot[0] == _iRace)
                ++count[slot[1]];
        return count;
    }
};

struct SSidesCase
{
    int32_t iMode;
    bool bHuman;
    std::map<int32_t, int32_t> oSlots;
};
const SSidesCase s_aSidesCases[] = {
    {GM2_CAbstractGameManager::GAMEMODE_CAREER, true, {{2, 8}}},
    {GM2_CAbstractGameManager::GAMEMODE_CAREER, false, {}},
    {GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST, true, {{2, 8}}},
    {GM2_CAbstractGameManager::GAMEMODE_RACE, false, {{1, 8}, {2, 8}, {3, 8}}},
    {GM2_CAbstractGameManager::GAMEMODE_MULTI, true, {{1, 8}, {2, 8}, {3, 8}}},
};

class SimulatorEngineSidesTest : public SimulatorEngineTest, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(SimulatorEngineSidesTest, SidesThatGetSlotsByMode)
{
    const SSidesCase& c = s_aSidesCases[GetParam()];
    SCOPED_TRACE(testing::Message() << "mode " << c.iMode << " human " << c.bHuman);
    Start(c.iMode);
    if (c.bHuman)
        SetHumanTeam(2);
    Register(18, {1, 2, 3});
    m_poEngine->m_fn_vOnPrepareRace(18);
    EXPECT_EQ(c.oSlots, SlotsPerTeam(18));
}
INSTANTIATE_TEST_SUITE_P(Modes, SimulatorEngineSidesTest, ::testing::Range<size_t>(0, std::size(s_aSidesCases)));

TEST_F(SimulatorEngineTest, WorldChampionshipInACareerSlotsOnlyThePlayersNation)
{
    Start();
    DBS_CAccessor race(&m_oDatabase, DYN_cyclist_fkIDrace);
    for (int32_t team : {1, 2, 3, 4})
        for (int32_t rider : TeamRiders(team))
            race.iSet(EROW_Key, rider, 175);
    twktest::SignalAnswer<RegSignal_GetUserNationalTeamID> nation([] { return 2; });
    DBS_CAccessor(&m_oDatabase, DYN_national_team_value_i_ranking).iSet(EROW_Key, 2, 6);
    m_poEngine->m_fn_vOnPrepareRace(175);
    EXPECT_EQ((std::map<int32_t, int32_t>{{2, 6}}), SlotsPerTeam(175));
    for (const auto& slot : Slots())
        EXPECT_EQ(2, GM2_GetCyclistNation(&m_oDatabase, slot[2]));
}

TEST_F(SimulatorEngineTest, APreparationAgainRebuildsOnlyItsOwnRace)
{
    Start(GM2_CAbstractGameManager::GAMEMODE_RACE);
    Register(18, {1, 2});
    Register(4, {3});
    m_poEngine->m_fn_vOnPrepareRace(4);
    m_poEngine->m_fn_vOnPrepareRace(18);
    const auto before = Slots();
    twktest::CapturedLog log;
    m_poEngine->m_fn_vOnPrepareRace(18);
    EXPECT_TRUE(log.Contains("Dis donc, on passerait pas 3 fois par PrepareRace par hasard ???"));
    EXPECT_EQ((std::map<int32_t, int32_t>{{3, 8}}), SlotsPerTeam(4));
    EXPECT_EQ((std::map<int32_t, int32_t>{{1, 8}, {2, 8}}), SlotsPerTeam(18));
    EXPECT_EQ(before.size(), Slots().size());
}

TEST_F(SimulatorEngineTest, AnAbandonRefillsTheTeamsSlotsAtTheNextStage)
{
    Start(GM2_CAbstractGameManager::GAMEMODE_RACE);
    Register(18, {1});
    m_poEngine->m_fn_vOnPrepareRace(18);
    const std::vector<int32_t> riders = TeamRiders(1);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDrace).iSet(EROW_Key, riders[0], 0);
    m_oRaceCore.m_vCalls.clear();
    m_poEngine->m_fn_vOnPrepareStage(2018);
    std::vector<int32_t> slotted;
    for (const auto& slot : Slots())
        slotted.push_back(slot[2]);
    EXPECT_EQ(std::vector<int32_t>(riders.begin() + 1, riders.begin() + 8), std::vector<int32_t>(slotted.begin(), slotted.begin() + 7));
    EXPECT_EQ(0, slotted[7]);
    EXPECT_EQ(std::vector<std::string>{"status 18 1"}, m_oRaceCore.m_vCalls);
}

TEST_F(SimulatorEngineTest, MarkingOnTheLastStageAndTheDayTurnCleanup)
{
    Start(GM2_CAbstractGameManager::GAMEMODE_RACE);
    Register(18, {1});
    Register(4, {2});
    m_poEngine->m_fn_vOnPrepareRace(18);
    m_poEngine->m_fn_vOnPrepareRace(4);
    const size_t all = Slots().size();
    m_oRaceCore.m_vCalls.clear();
    EXPECT_EQ(0, m_poEngine->m_fn_vOnAfterEndOfStage(2018)); // not the last stage: nothing
    Timer_CTime date(D(5, 20));
    m_poEngine->m_fn_vOnDayTurn(&date); // nothing marked: nothing deleted
    EXPECT_EQ(all, Slots().size());
    m_poEngine->m_fn_vOnAfterEndOfStage(1004); // one-day race: no strategy to drop
    EXPECT_TRUE(m_oRaceCore.m_vCalls.empty());
    m_poEngine->m_fn_vOnAfterEndOfStage(3018);
    EXPECT_EQ(std::vector<std::string>{"strategy 18"}, m_oRaceCore.m_vCalls);
    m_poEngine->m_fn_vOnDayTurn(&date);
    EXPECT_TRUE(Slots().empty()); // the rows of both finished races in one turn

    // A race core without the stage race's strategy reports it missing; without a race core no
    // strategy was ever memorised and nothing is reported (the headless career).
    Register(41, {3});
    m_poEngine->m_fn_vOnPrepareRace(41);
    {
        m_oRaceCore.m_bHasStrategies = false;
        twktest::CapturedLog log;
        m_poEngine->m_fn_vOnAfterEndOfStage(3041);
        EXPECT_TRUE(log.Contains("Your trying to delete a RaceStrategy that does not exists"));
    }
    GM2_SetRaceCore(nullptr);
    {
        twktest::CapturedLog log;
        m_poEngine->m_fn_vOnAfterEndOfStage(3041);
        EXPECT_FALSE(log.Contains("RaceStrategy"));
    }
}
}
