// The test race maker: the start list, the seeded order (stronger riders ahead more often), the
// times and sprint records from the stage data, team time trials, and the stages it refuses.
#include "race/irs2_testracemaker.h"
#include "manager_test_support.h"

#include "database/ccaracprofile.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "stage/ctsprinttype.h"
#include "stage/ctstagedata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace twkmanager;

namespace
{
constexpr int32_t RACE = 10;
constexpr int32_t STAGE = 1010;

class TestRaceMakerTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        // Every rider of the fixture's four teams starts race 10; all characteristics 60.
        for (int32_t team = 1; team <= 4; ++team)
            for (int32_t n = 1; n <= 4; ++n)
            {
                Set(*m_poWorld, DYN_cyclist_fkIDrace, team * 10 + n, RACE);
                SetCaracs(team * 10 + n, 60);
            }
    }
    void SetCaracs(int32_t rider, int32_t value)
    {
        for (const sCaracInfo& info : s_aCaracInfo)
            Set(*m_poWorld, static_cast<uint16_t>(info.m_iValueColumn), rider, value);
    }
    IRS2_CTestRace Make(int32_t stage, const CTStageData* data, int32_t seed, bool expected = true)
    {
        IRS2_CTestRace race;
        std::string why;
        EXPECT_EQ(IRS2_MakeTestRace(m_poWorld.get(), stage, data, seed, FIXTURE_YEAR, race, why), expected) << why;
        return race;
    }
    static void Fill(CTStageData& data, float length, int32_t relief, std::vector<CTStageDataSprint> sprints)
    {
        data.fLength = length;
        data.iReliefType = relief;
        data.vSprints = std::move(sprints);
    }
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
};

TEST_F(TestRaceMakerTest, SprintKindsFollowTheSprintRecords)
{
    const struct
    {
        int32_t type, category, kind;
    } cases[] = {
        {CTSprintType_SprintMountain, CTSprintCategory_MountainHC, 1}, {CTSprintType_SprintMountain, CTSprintCategory_Mountain4, 5},
        {CTSprintType_SprintFlat, CTSprintCategory_Normal, 6},         {CTSprintType_SprintFlat, CTSprintCategory_TimeTrial, 7},
        {CTSprintType_FinishFlat, CTSprintCategory_Classic, 8},        {CTSprintType_FinishFlat, CTSprintCategory_Flat, 9},
        {CTSprintType_FinishFlat, CTSprintCategory_Hill, 10},          {CTSprintType_FinishMountain, CTSprintCategory_Mountain1, 13},
        {CTSprintType_FinishFlat, CTSprintCategory_Race, 16},          {CTSprintType_SprintLadder, CTSprintCategory_None, 17},
        {CTSprintType_FinishFlat, CTSprintCategory_TimeTrial, 18},     {CTSprintType_FinishFlat, CTSprintCategory_TeamTimeTrial, 19},
        {CTSprintType_FinishMountain, CTSprintCategory_Mountain4, 21}, {CTSprintType_Start, CTSprintCategory_None, 0},
        {CTSprintType_Monument, CTSprintCategory_None, 0},             {CTSprintType_FinishFlat, CTSprintCategory_Unknown, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IRS2_TestRaceSprintKind(c.type, c.category), c.kind) << c.type << "/" << c.category;
}

TEST_F(TestRaceMakerTest, TheStartListIsTheRaceRidersWhoHaveNotWithdrawn)
{
    Set(*m_poWorld, DYN_cyclist_fkIDrace, 44, 20);
    Set(*m_poWorld, DYN_cyclist_value_b_withdrawn, 43, 1);
    const std::vector<int32_t> riders = IRS2_TestRaceStartList(m_poWorld.get(), STAGE);
    EXPECT_EQ(riders.size(), 14u);
    EXPECT_EQ(std::count(riders.begin(), riders.end(), 43), 0);
    EXPECT_EQ(std::count(riders.begin(), riders.end(), 44), 0);
    EXPECT_EQ(IRS2_TestRaceStartList(m_poWorld.get(), 1020), std::vector<int32_t>{44});
}

TEST_F(TestRaceMakerTest, ARoadStageWithoutDataFinishesEveryStarterInOrderOfTime)
{
    const IRS2_CTestRace race = Make(STAGE, nullptr, 1);
    EXPECT_EQ(race.GetStageId(), STAGE);
    EXPECT_EQ(race.GetRaceId(), RACE);
    EXPECT_EQ(race.GetStageType(), 1);
    EXPECT_EQ(race.GetStageGap(), 1);
    EXPECT_EQ(race.GetNumCyclistsRacing(), 0);
    EXPECT_EQ(race.GetCyclistIds().size(), 16u);
    ASSERT_EQ(race.GetSprintManager().GetNumSprints(), 1);
    const IRS2_SSprintRecord* finish = race.GetSprintManager().GetFinish();
    EXPECT_EQ(finish->m_iKind, 9);
    ASSERT_EQ(finish->GetNumCyclists(), 16);
    EXPECT_EQ(std::set<int32_t>(finish->m_aiCyclistIds.begin(), finish->m_aiCyclistIds.end()),
              std::set<int32_t>(race.GetCyclistIds().begin(), race.GetCyclistIds().end()));
    // 180 km at 44 km/h for the winner, whole seconds, nobody ahead of a rider before him.
    EXPECT_EQ(finish->GetTimeAt(0), 14727000);
    for (int32_t i = 1; i < finish->GetNumCyclists(); ++i)
    {
        EXPECT_GE(finish->GetTimeAt(i), finish->GetTimeAt(i - 1));
        EXPECT_EQ(finish->GetTimeAt(i) % 1000, 0);
    }
}

TEST_F(TestRaceMakerTest, OneSeedGivesOneRaceAndTheStrongerRiderWinsMostOften)
{
    const IRS2_CTestRace a = Make(STAGE, nullptr, 5);
    const IRS2_CTestRace b = Make(STAGE, nullptr, 5);
    EXPECT_EQ(a.GetSprintManager().GetFinish()->m_aiCyclistIds, b.GetSprintManager().GetFinish()->m_aiCyclistIds);
    EXPECT_EQ(a.GetSprintManager().GetFinish()->m_aiTimes, b.GetSprintManager().GetFinish()->m_aiTimes);
    // The stage and the year enter the draw: another stage of the same seed is another order.
    Set(*m_poWorld, STA_stage_fkIDrace, 2010, RACE);
    EXPECT_NE(a.GetSprintManager().GetFinish()->m_aiCyclistIds, Make(2010, nullptr, 5).GetSprintManager().GetFinish()->m_aiCyclistIds);

    SetCaracs(32, 80);
    SetCaracs(33, 52);
    int32_t strongWins = 0, strongAhead = 0, seeds = 40;
    for (int32_t seed = 1; seed <= seeds; ++seed)
    {
        const IRS2_CTestRace race = Make(STAGE, nullptr, seed);
        const auto& ids = race.GetSprintManager().GetFinish()->m_aiCyclistIds;
        strongWins += ids.front() == 32 ? 1 : 0;
        strongAhead += std::find(ids.begin(), ids.end(), 32) < std::find(ids.begin(), ids.end(), 33) ? 1 : 0;
    }
    EXPECT_GE(strongWins, seeds * 3 / 4);
    EXPECT_EQ(strongAhead, seeds);
    // Nothing was written: the characteristics read stay as they are.
    EXPECT_EQ(DBS_CAccessor(m_poWorld.get(), s_aCaracInfo[0].m_iValueColumn).iGet(EROW_Key, 33), 52);
}

TEST_F(TestRaceMakerTest, TheStageDataGivesTheSprintRecordsTheFinishAndTheStageType)
{
    CTStageData mountain;
    Fill(mountain, 150000.0f, EStageReliefType_MOUNTAIN,
                                      {{0.0f, CTSprintType_Start, CTSprintCategory_None, "start"},
                                       {4000.0f, CTSprintType_SprintFlat, CTSprintCategory_Normal, "sprint"},
                                       {9000.0f, CTSprintType_SprintMountain, CTSprintCategory_Mountain1, "col"},
                                       {15000.0f, CTSprintType_FinishMountain, CTSprintCategory_MountainHC, "top"}});
    const IRS2_CTestRace road = Make(STAGE, &mountain, 3);
    EXPECT_EQ(road.GetStageType(), 1);
    ASSERT_EQ(road.GetSprintManager().GetNumSprints(), 3);
    const IRS2_SSprintRecord* sprint = road.GetSprintManager().m_fn_poGetSprint(0);
    EXPECT_EQ(sprint->m_iKind, 6);
    EXPECT_EQ(sprint->GetNumCyclists(), 10); // the first ten at a sprint
    EXPECT_FLOAT_EQ(sprint->m_fDistance, 40000.0f);
    EXPECT_EQ(road.GetSprintManager().m_fn_poGetSprint(1)->m_iKind, 2);
    EXPECT_LT(sprint->GetTimeAt(0), road.GetSprintManager().m_fn_poGetSprint(1)->GetTimeAt(0));
    EXPECT_EQ(road.GetSprintManager().GetFinish()->m_iKind, 12);
    EXPECT_EQ(road.GetSprintManager().GetFinish()->GetNumCyclists(), 16);

    CTStageData itt;
    Fill(itt, 30000.0f, EStageReliefType_FLAT,
                                 {{1500.0f, CTSprintType_SprintFlat, CTSprintCategory_TimeTrial, "split"},
                                  {3000.0f, CTSprintType_FinishFlat, CTSprintCategory_TimeTrial, "finish"}});
    const IRS2_CTestRace timeTrial = Make(STAGE, &itt, 3);
    EXPECT_EQ(timeTrial.GetStageType(), 2);
    EXPECT_EQ(timeTrial.GetStageGap(), 0);
    ASSERT_EQ(timeTrial.GetSprintManager().GetNumSprints(), 2);
    const IRS2_SSprintRecord* split = timeTrial.GetSprintManager().m_fn_poGetSprint(0);
    EXPECT_EQ(split->m_iKind, 7);
    EXPECT_EQ(split->GetNumCyclists(), 16); // every rider at a split
    EXPECT_EQ(timeTrial.GetSprintManager().GetFinish()->m_iKind, 18);
}

TEST_F(TestRaceMakerTest, ATeamTimeTrialFinishesTeamByTeamWithTheFirstFiveOnTheTeamsTime)
{
    for (int32_t n = 5; n <= 7; ++n)
    {
        Set(*m_poWorld, DYN_cyclist_fkIDteam, 10 + n, 1);
        Set(*m_poWorld, DYN_cyclist_fkIDrace, 10 + n, RACE);
        SetCaracs(10 + n, 60);
    }
    CTStageData ttt;
    Fill(ttt, 40000.0f, EStageReliefType_FLAT, {{4000.0f, CTSprintType_FinishFlat, CTSprintCategory_TeamTimeTrial, "finish"}});
    const IRS2_CTestRace race = Make(STAGE, &ttt, 9);
    EXPECT_EQ(race.GetStageType(), 3);
    const IRS2_SSprintRecord* finish = race.GetSprintManager().GetFinish();
    EXPECT_EQ(finish->m_iKind, 19);
    ASSERT_EQ(finish->GetNumCyclists(), 19);
    DBS_CAccessor teams(m_poWorld.get(), DYN_cyclist_fkIDteam);
    std::map<int32_t, std::vector<int32_t>> times; // team -> its riders' times in finishing order
    std::vector<int32_t> teamOrder;
    for (int32_t i = 0; i < finish->GetNumCyclists(); ++i)
    {
        const int32_t team = teams.iGet(EROW_Key, finish->GetCyclistAt(i));
        times[team].push_back(finish->GetTimeAt(i));
        if (times[team].size() <= 5 && (teamOrder.empty() || teamOrder.back() != team))
            teamOrder.push_back(team);
    }
    EXPECT_EQ(teamOrder.size(), 4u) << "each team's first five finish together";
    EXPECT_EQ(times[1].size(), 7u);
    EXPECT_EQ(std::set<int32_t>(times[1].begin(), times[1].begin() + 5).size(), 1u) << "the first five on one time";
    EXPECT_GT(times[1][5], times[1][4]);
}

TEST_F(TestRaceMakerTest, TrackStagesAndUnknownStagesAreRefused)
{
    Set(*m_poWorld, STA_stage_fkIDrace, 7, RACE);
    Set(*m_poWorld, DYN_cyclist_fkIDrace, 11, 40);
    const struct
    {
        int32_t stage;
        const char* why;
    } cases[] = {{7, "track meeting"}, {1040, "track meeting"}, {9999, "not in the stage table"}};
    for (const auto& c : cases)
    {
        IRS2_CTestRace race;
        std::string why;
        EXPECT_FALSE(IRS2_MakeTestRace(m_poWorld.get(), c.stage, nullptr, 1, FIXTURE_YEAR, race, why)) << c.stage;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(race.GetSprintManager().GetNumSprints(), 0);
    }
}
}
