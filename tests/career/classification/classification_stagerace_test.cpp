// A three-stage race of twelve riders in three teams on the mini world, with hand-made results:
// same-time groups, intermediate and mountain sprints, finish bonuses from the world's
// "defaut.xml", an abandon and a rider outside the time limit. Checked after every stage: stage
// ranks and times, the general, points, mountain, young and team classifications, and the
// season results.
#include "classif_fixture.h"

#include "support/test_support.h"

#include <map>

using namespace classiftest;
using namespace classif;

namespace
{
constexpr int32_t KIND_SPRINT = 6;
constexpr int32_t KIND_MOUNTAIN_3 = 4;
constexpr int32_t KIND_FINISH_FLAT = 9;

class ClassificationStageRaceTest : public ClassifFixture
{
protected:
    void SetUp() override
    {
        ClassifFixture::SetUp();
        r = EnterRiders(18, 3, 4);
        ASSERT_EQ(12u, r.size());
        DBS_CAccessor births(&m_oDatabase, DYN_cyclist_gene_i_birthdate);
        for (size_t i = 0; i < r.size(); ++i)
            births.iSet(EROW_Key, r[i], (m_iYear - (i == 8 || i == 9 ? 22 : 30)) * 10000 + 101);
        stages = Stages(18);
        ASSERT_EQ(3u, stages.size());
    }
    // A finish of riders (indexes into r) with their times.
    IRS2_CTestRace Race(const std::vector<std::pair<int, int32_t>>& finish)
    {
        IRS2_CTestRace race;
        std::vector<int32_t> ids;
        std::vector<int32_t> times;
        for (const auto& [index, time] : finish)
        {
            ids.push_back(r[static_cast<size_t>(index)]);
            times.push_back(time);
        }
        race.AddSprint(KIND_FINISH_FLAT, ids, times);
        return race;
    }
    void ExpectRace(int32_t type, const std::map<int, std::pair<int32_t, int32_t>>& expected)
    {
        for (const auto& [index, rankValue] : expected)
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " rider r" << index);
            const SRow row = RaceRow(18, r[static_cast<size_t>(index)], 0, type);
            EXPECT_EQ(rankValue.first, row.m_iRank);
            EXPECT_EQ(rankValue.second, row.m_iValue);
        }
    }
    void ExpectStage(int32_t stage, int32_t type, const std::map<int, std::pair<int32_t, int32_t>>& expected)
    {
        for (const auto& [index, rankValue] : expected)
        {
            SCOPED_TRACE(testing::Message() << "stage type " << type << " rider r" << index);
            const SRow row = StageRow(stage, r[static_cast<size_t>(index)], 0, type);
            EXPECT_EQ(rankValue.first, row.m_iRank);
            EXPECT_EQ(rankValue.second, row.m_iValue);
        }
    }
    void ExpectTeams(int32_t stage, const std::vector<std::array<int32_t, 5>>& expected)
    {
        for (size_t t = 0; t < expected.size(); ++t)
        {
            SCOPED_TRACE(testing::Message() << "team " << t);
            const int32_t team = Team(r[t * 4]);
            const SRow stageRow = StageRow(stage, 0, team, TYPE_TEAM);
            const SRow raceRow = RaceRow(18, 0, team, TYPE_TEAM);
            EXPECT_EQ(expected[t][0], stageRow.m_iRank);
            EXPECT_EQ(expected[t][1], stageRow.m_iValue);
            EXPECT_EQ(expected[t][2], raceRow.m_iRank);
            EXPECT_EQ(expected[t][3], raceRow.m_iValue);
            EXPECT_EQ(expected[t][4], raceRow.m_iState);
        }
    }

public:
    std::vector<int32_t> r;
    std::vector<int32_t> stages;
    using ClassifFixture::StageRow;
};

TEST_F(ClassificationStageRaceTest, ThreeStagesWithSprintsBonusesAndWithdrawals)
{
    twktest::CapturedLog log;
    // Stage 1: r0, r1 and r2 finish less than a second apart (one group), then every two seconds.
    PreStage(stages[0], true);
    std::vector<std::pair<int, int32_t>> finish1{{0, 10000400}, {1, 10000900}, {2, 10001800}};
    for (int i = 3; i < 12; ++i)
        finish1.push_back({i, 10005000 + (i - 3) * 2000});
    IRS2_CTestRace race1 = Race(finish1);
    EndStage(race1);

    // Group time to the whole second, finish bonuses of 10, 6 and 4 seconds.
    ExpectStage(stages[0], TYPE_TIME, {{0, {1, 9990000}}, {1, {2, 9994000}}, {2, {3, 9996000}}, {3, {4, 10005000}},
                                       {11, {12, 10021000}}});
    ExpectRace(TYPE_TIME, {{0, {1, 9990000}}, {1, {2, 9994000}}, {2, {3, 9996000}}, {3, {4, 10005000}},
                           {11, {12, 10021000}}});
    ExpectRace(TYPE_POINTS, {{0, {1, 50}}, {1, {2, 30}}, {2, {3, 20}}, {3, {4, 18}}, {11, {12, 5}}});
    ExpectRace(TYPE_YOUNG, {{8, {1, 10015000}}, {9, {2, 10017000}}});
    // Team time: the three best riders' times before bonuses.
    ExpectTeams(stages[0], {{1, 30000000, 1, 30000000, STATE_IN},
                            {2, 30027000, 2, 30027000, STATE_IN},
                            {3, 30051000, 3, 30051000, STATE_IN}});
    // Season results: stage and race ranks; a rider without mountain points keeps 252.
    EXPECT_EQ((std::array<int32_t, 6>{Season(stages[0], r[0])[0], 1, 1, RANK_UNRANKED, 1, RANK_UNRANKED}),
              Season(stages[0], r[0]));
    EXPECT_EQ((std::array<int32_t, 6>{Season(stages[0], r[8])[0], 9, 9, RANK_UNRANKED, 9, 1}), Season(stages[0], r[8]));

    // Stage 2: r11 abandons, r10 finishes outside the time limit; an intermediate sprint and a
    // mountain sprint before the finish.
    PreStage(stages[1], false);
    Withdraw(r[11], stages[1], 18, 0);
    Withdraw(r[10], stages[1], 18, 1);
    IRS2_CTestRace race2;
    race2.AddSprint(KIND_SPRINT, {r[5], r[4], r[3]}, {3000000, 3000100, 3000200});
    race2.AddSprint(KIND_MOUNTAIN_3, {r[6], r[7]}, {5000000, 5000100});
    {
        std::vector<int32_t> ids;
        std::vector<int32_t> times;
        int j = 0;
        for (int index : {3, 4, 5, 0, 1, 2, 6, 7, 8, 9})
        {
            ids.push_back(r[static_cast<size_t>(index)]);
            times.push_back(8000000 + 5000 * j++);
        }
        race2.AddSprint(KIND_FINISH_FLAT, ids, times);
    }
    EndStage(race2);

    ExpectStage(stages[1], TYPE_TIME, {{3, {1, 7989000}}, {4, {2, 7997000}}, {5, {3, 8003000}}, {0, {4, 8015000}},
                                       {9, {10, 8045000}}, {10, {RANK_OUT_OF_TIME, 0}}, {11, {RANK_ABANDON, 0}}});
    ExpectRace(TYPE_TIME, {{3, {1, 17994000}}, {4, {2, 18004000}}, {0, {3, 18005000}}, {5, {4, 18012000}},
                           {1, {5, 18014000}}, {2, {6, 18021000}}, {9, {10, 18062000}}, {10, {RANK_OUT_OF_TIME, 0}},
                           {11, {RANK_ABANDON, 0}}});
    ExpectRace(TYPE_POINTS, {{3, {1, 83}}, {0, {2, 68}}, {4, {3, 63}}, {5, {4, 54}}, {1, {5, 46}}, {9, {10, 14}}});
    ExpectStage(stages[1], TYPE_POINTS, {{3, {1, 65}}, {4, {2, 47}}, {5, {3, 40}}});
    ExpectRace(TYPE_MOUNTAIN, {{6, {1, 2}}, {7, {2, 1}}, {0, {3, 0}}, {9, {10, 0}}});
    ExpectRace(TYPE_YOUNG, {{8, {1, 18055000}}, {9, {2, 18062000}}});
    // Team 2 has only two finishers: no team time, rank 250, its race row keeps state 1.
    ExpectTeams(stages[1], {{1, 24035000, 1, 54035000, STATE_IN},
                            {2, 24045000, 2, 54072000, STATE_IN},
                            {RANK_ABANDON, 0, RANK_ABANDON, 0, STATE_IN}});
    EXPECT_EQ((std::array<int32_t, 6>{Season(stages[1], r[6])[0], 7, 7, 1, 7, RANK_UNRANKED}), Season(stages[1], r[6]));
    EXPECT_EQ(RANK_OUT_OF_TIME, Season(stages[1], r[10])[1]);
    EXPECT_EQ(RANK_OUT_OF_TIME, Season(stages[1], r[10])[2]);
    EXPECT_EQ(RANK_ABANDON, Season(stages[1], r[11])[1]);

    // Stage 3, the last: one bunch; the withdrawn riders are gone.
    PreStage(stages[2], false);
    EXPECT_EQ(0, StageRow(stages[2], r[10], 0, TYPE_TIME).m_iKey);
    EXPECT_EQ(0, Season(stages[2], r[11])[0]);
    EXPECT_EQ(10, m_poProcess->m_iNumCyclists);
    std::vector<std::pair<int, int32_t>> finish3;
    int j = 0;
    for (int index : {4, 0, 3, 5, 1, 2, 6, 7, 8, 9})
        finish3.push_back({index, 9000000 + 300 * j++});
    IRS2_CTestRace race3 = Race(finish3);
    EndStage(race3);

    ExpectStage(stages[2], TYPE_TIME, {{4, {1, 8990000}}, {0, {2, 8994000}}, {3, {3, 8996000}}, {5, {4, 9000000}},
                                       {9, {10, 9000000}}});
    ExpectRace(TYPE_TIME, {{3, {1, 26990000}}, {4, {2, 26994000}}, {0, {3, 26999000}}, {5, {4, 27012000}},
                           {1, {5, 27014000}}, {2, {6, 27021000}}, {6, {7, 27041000}}, {9, {10, 27062000}}});
    ExpectRace(TYPE_POINTS, {{4, {1, 113}}, {3, {2, 103}}, {0, {3, 98}}, {5, {4, 72}}, {9, {10, 21}}});
    // Equal team times: the smaller sum of places first.
    ExpectTeams(stages[2], {{1, 27000000, 1, 81035000, STATE_IN},
                            {2, 27000000, 2, 81072000, STATE_IN},
                            {RANK_ABANDON, 0, RANK_ABANDON, 0, STATE_IN}});
    const int32_t final3 = Season(stages[2], r[3])[0];
    EXPECT_EQ(1, DBS_CAccessor(&m_oDatabase, DYN_result_season_gene_b_isFinalStage).iGet(EROW_Key, final3));
    EXPECT_EQ(r[3], DBS_CAccessor(&m_oDatabase, STA_race_fkIDLastRaceLeader).iGet(EROW_Key, 18));
    EXPECT_EQ(r[3], m_poProcess->m_iLastRaceLeader);
    EXPECT_EQ(r[4], m_poProcess->m_iLastStageWinner);
    // Every raced stage left its rows: 12 + 12 + 10 season results.
    EXPECT_EQ(12, CountRows(DYN_result_season_fkIDstage, stages[0]));
    EXPECT_EQ(12, CountRows(DYN_result_season_fkIDstage, stages[1]));
    EXPECT_EQ(10, CountRows(DYN_result_season_fkIDstage, stages[2]));
    EXPECT_FALSE(log.Contains("could not be loaded")) << log.Text();
    EXPECT_FALSE(log.Contains("No stage classification row")) << log.Text();
    EXPECT_FALSE(log.Contains("No race classification row")) << log.Text();
    // The stage state is freed after the update.
    EXPECT_EQ(0, m_poProcess->m_iStageID);
    EXPECT_TRUE(m_poProcess->m_vTimeRanking.empty());
}

TEST_F(ClassificationStageRaceTest, AStageNobodyFinishedRanksNobodyAndNamesNoLeader)
{
    PreStage(stages[0], true);
    IRS2_CTestRace race;
    twktest::CapturedLog log;
    EndStage(race);
    EXPECT_EQ(0, m_poProcess->m_iLastRaceLeader);
    EXPECT_EQ(0, m_poProcess->m_iLastStageWinner);
    EXPECT_EQ(0, RaceRow(18, r[0], 0, TYPE_TIME).m_iValue);
}

TEST_F(ClassificationStageRaceTest, PalmaresSignalsFireInsideTheEndOfStageAfterTheRowsAreWritten)
{
    std::vector<std::string> calls;
    struct Listener
    {
        ClassificationStageRaceTest* test;
        std::vector<std::string>* calls;
        void Classif(int32_t stage, int32_t race)
        {
            // Rows are ranked already; the same signal's lock and another signal answer from
            // inside the fire.
            CriticalSectionGuard again(RegSignal_ClassifPalmaresEndStage::GetLock());
            calls->push_back("classif " + std::to_string(stage) + " " + std::to_string(race) + " winner rank " +
                             std::to_string(test->StageRow(stage, test->r[0], 0, TYPE_TIME).m_iRank) + " title " +
                             std::to_string(RegSignal_GetJournalTitle::Fire()));
        }
        void Race(int32_t stage, int32_t race)
        {
            calls->push_back("race " + std::to_string(stage) + " " + std::to_string(race));
        }
    } listener{this, &calls};
    RegSignal_ClassifPalmaresEndStage::Connection classif(&listener, &Listener::Classif);
    RegSignal_RacePalmaresEndStage::Connection race(&listener, &Listener::Race);
    RegSignal_ClassifPalmaresEndStage::Connect(classif);
    RegSignal_RacePalmaresEndStage::Connect(race);

    PreStage(stages[0], true);
    std::vector<std::pair<int, int32_t>> finish;
    for (int i = 0; i < 12; ++i)
        finish.push_back({i, 1000000 + i * 2000});
    IRS2_CTestRace race1 = Race(finish);
    EndStage(race1);
    const std::string s = std::to_string(stages[0]);
    EXPECT_EQ((std::vector<std::string>{"classif " + s + " 18 winner rank 1 title 0", "race " + s + " 18"}), calls);
}
}

namespace
{
// The same process under the manager's own stage flow: the connections linked as the career
// routine links them, the current stage the manager's, withdrawals by the manager.
class ClassificationManagerFlowTest : public ClassifFixture
{
};

TEST_F(ClassificationManagerFlowTest, AStageRaceThroughTheManagersPreStageAndEndOfStage)
{
    RegSignal_GetCurrentStageID::Disconnect(m_oStage);
    RegSignal_GetCurrentRaceID::Disconnect(m_oRace);
    const std::vector<int32_t> riders = EnterRiders(18, 3, 4);
    const std::vector<int32_t> stages = Stages(18);
    ASSERT_EQ(3u, stages.size());
    GM2_CAbstractGameManager& m = *m_poManager;
    GM2_CGameProcess_Classification& p = *m_poProcess;
    Connect(p.m_oOnPreStage, m.m_oSignalPreStage);
    Connect(p.m_oOnPreStageRace, m.m_oSignalPreStageRace);
    Connect(p.m_oOnWeekTurn, m.m_oSignalWeekTurn);
    Connect(p.m_oOnYearTurn, m.m_oSignalYearTurn);
    Connect(p.m_oOnStageEndRace, m.m_oSignalStageEndRace);
    // The season's stages before the race pass unplayed.
    for (int32_t skip = 0; skip < 20 && m.m_fn_iGetCurrentStageId() != stages[0]; ++skip)
        m.m_fn_vEndStage();
    twktest::CapturedLog log;
    std::vector<int32_t> leaders;
    for (size_t s = 0; s < stages.size(); ++s)
    {
        SCOPED_TRACE(s);
        ASSERT_EQ(stages[s], m.m_fn_iGetCurrentStageId());
        m.m_fn_vPreStage();
        if (s == 1)
            m.m_fn_vWithdrawCyclist(riders[11], 18, stages[1], 0);
        // Riders in reverse order of entry, a second apart.
        IRS2_CTestRace race;
        std::vector<int32_t> ids;
        std::vector<int32_t> times;
        for (size_t i = riders.size(); i-- > 0;)
            if (!(s >= 1 && i == 11))
            {
                ids.push_back(riders[i]);
                times.push_back(7200000 + static_cast<int32_t>(ids.size()) * 1000);
            }
        race.AddSprint(8, ids, times);
        m.m_fn_iEndStageFlow(&race);
        leaders.push_back(DBS_CAccessor(&m_oDatabase, STA_race_fkIDLastRaceLeader).iGet(EROW_Key, 18));
        // General classification after each stage: the last rider entered wins each stage he
        // rides; after his abandon the one before him leads.
        EXPECT_EQ(s == 0 ? 2 : 1, RaceRow(18, riders[10], 0, TYPE_TIME).m_iRank);
        EXPECT_EQ(7202000 + static_cast<int32_t>(s) * 7201000, RaceRow(18, riders[10], 0, TYPE_TIME).m_iValue);
    }
    EXPECT_EQ((std::vector<int32_t>{riders[11], riders[10], riders[10]}), leaders);
    EXPECT_EQ(RANK_ABANDON, RaceRow(18, riders[11], 0, TYPE_TIME).m_iRank);
    EXPECT_EQ(RANK_ABANDON, Season(stages[1], riders[11])[1]);
    EXPECT_EQ(0, Season(stages[2], riders[11])[0]);
    EXPECT_EQ(12 + 12 + 11, DBS_CAccessor(&m_oDatabase, DYN_result_season).GetNumRows());
    EXPECT_FALSE(log.Contains("seem to be different")) << log.Text();
}
}
