// Squad evaluations and the Team Manager on the manager's fixture world (teams 1..4, riders
// team x 10 + 1..4), with rider-type scores handed in as the fitness process would.
#include "career/teammanager/gm2_cgameprocess_teammanager.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager/gm2_cgamemanager_multi.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace twkmanager;

namespace
{
GM2_CSquadEval Eval(const std::vector<float>& typeZeroScores)
{
    GM2_CSquadEval eval(nullptr, 1); // a short type table still gives eight lists
    int32_t id = 1;
    for (float score : typeZeroScores)
        eval.m_fn_vAddRider(id++, {{0, score}, {3, score / 2}});
    return eval;
}

TEST(SquadEvalTest, TeamValueAndTypeEvaluationAreWeightedMeansOfTheBest)
{
    struct SCase
    {
        std::vector<float> scores;
        float teamValue;
        float typeZero;
    };
    const SCase cases[] = {
        {{75}, 75, 75},
        {{70, 80}, (2 * 80 + 70) / 3.0f, (2 * 80 + 70) / 3.0f},
        {{70, 72, 74, 76, 78, 80}, (5 * 80 + 4 * 78 + 3 * 76 + 2 * 74 + 72) / 15.0f, (3 * 80 + 2 * 78 + 76) / 6.0f},
        {{}, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.scores.size());
        GM2_CSquadEval eval = Eval(c.scores);
        EXPECT_EQ(eval.GetNumTypes(), 8);
        EXPECT_NEAR(eval.m_fn_fGetTeamValue(), c.teamValue, 1e-4);
        EXPECT_TRUE(eval.IsSorted());
        EXPECT_NEAR(eval.m_fn_fGetTypeEvaluation(0), c.typeZero, 1e-4);
        EXPECT_NEAR(eval.m_fn_fGetTypeEvaluation(3), c.typeZero / 2, 1e-4);
        EXPECT_EQ(eval.m_fn_fGetTypeEvaluation(5), 0.0f); // a type missing from the scores reads 0
        EXPECT_EQ(eval.m_fn_fGetTypeEvaluation(42), 0.0f);
    }
}

TEST(SquadEvalTest, PositionsAndClassThresholds)
{
    twktest::CapturedLog log;
    GM2_CSquadEval eval = Eval({70, 90, 80});
    eval.m_fn_vSort();
    EXPECT_EQ(eval.m_fn_iGetRiderAtPosition(1), 2);
    EXPECT_EQ(eval.m_fn_iGetRiderAtPosition(3), 1);
    EXPECT_EQ(eval.m_fn_iGetRiderAtPosition(4), 0);
    EXPECT_EQ(eval.m_fn_iGetRiderAtPosition(0), 0);
    EXPECT_TRUE(log.Contains(" Rider position not found"));
    const std::pair<float, int32_t> ratios[] = {{1.0f, 0}, {0.98f, 0}, {0.9799f, 1}, {0.96f, 1}, {0.9599f, 2}, {0.94f, 2}, {0.9f, 3}};
    for (const auto& [ratio, cls] : ratios)
        EXPECT_EQ(GM2_CSquadEval::ClassOfRatio(ratio), cls) << ratio;
}

class TeamManagerTest : public ManagerTest
{
protected:
    GM2_CGameProcess_TeamManager& Career()
    {
        m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
        GM2_CGameProcess_TeamManager& tm = *m_poCareer->GetModeProcesses().m_poTeamManager;
        tm.SetRiderScoresSource([this] { return m_mapScores; });
        return tm;
    }
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
    GM2_CGameProcess_TeamManager::RiderScores m_mapScores = {
        {11, {{0, 80}, {2, 60}}}, {12, {{0, 70}, {2, 90}}}, {21, {{0, 75}}}, {999, {{0, 99}}}, // 999: no such rider
    };
};

TEST_F(TeamManagerTest, RebuildWritesTeamValuesAndAnswersQueries)
{
    Set(*m_poWorld, DYN_cyclist_fkIDteam, 22, 0); // a rider without team is in no squad
    m_mapScores[22] = {{0, 95}};
    GM2_CGameProcess_TeamManager& tm = Career();
    EXPECT_EQ(tm.GetName(), "Team Manager");
    EXPECT_EQ(RegSignal_GetTeamManagerProcess::Fire(), &tm);
    tm.m_fn_vRebuild();
    EXPECT_NEAR(DBS_CAccessor(m_poWorld.get(), DYN_team_value_f_squad_value).fGet(EROW_Key, 1), (2 * 80 + 70) / 3.0f, 1e-4);
    EXPECT_FLOAT_EQ(DBS_CAccessor(m_poWorld.get(), DYN_team_value_f_squad_value).fGet(EROW_Key, 2), 75.0f);
    EXPECT_EQ(tm.m_fn_iGetNumRiders(1), 2);
    EXPECT_EQ(tm.m_fn_iGetNumRiders(2), 1);
    EXPECT_EQ(tm.m_fn_iGetNumRiders(3), 0);
    EXPECT_EQ(tm.m_fn_iGetBestRider(1, 1, false), 11);
    EXPECT_NEAR(tm.m_fn_fGetTeamTypeEvaluation(1, 2, false), (2 * 90 + 60) / 3.0f, 1e-4);
    EXPECT_EQ(tm.m_fn_iGetBestRider(3, 1, false), 0);
    EXPECT_TRUE(m_oLog.Contains("Rider not found"));
    // Relative level: ahead of an equal score; 1 above the best; entries + 1 below all; 0 without a squad.
    EXPECT_EQ(tm.m_fn_iGetRelativeLevelInTeam(85, 1, 0), 1);
    EXPECT_EQ(tm.m_fn_iGetRelativeLevelInTeam(70, 1, 0), 2);
    EXPECT_EQ(tm.m_fn_iGetRelativeLevelInTeam(10, 1, 0), 3);
    EXPECT_EQ(tm.m_fn_iGetRelativeLevelInTeam(10, 3, 0), 0);

    // The year turn empties the squads; the month turn fills them again.
    Timer_CTime date(Timer_CTime::MakeDate(2028, 1, 1));
    tm.OnYearTurn(&date);
    EXPECT_EQ(tm.m_fn_iGetNumRiders(1), 0);
    tm.OnMonthTurn(&date);
    EXPECT_EQ(tm.m_fn_iGetNumRiders(1), 2);
}

TEST_F(TeamManagerTest, WithoutScoresTheSquadsStayEmptyAndTheLogSaysSo)
{
    GM2_CGameProcess_TeamManager& tm = Career();
    tm.SetRiderScoresSource(nullptr);
    SetFloat(*m_poWorld, DYN_team_value_f_squad_value, 1, 12.5f);
    tm.m_fn_vRebuild();
    EXPECT_EQ(tm.m_fn_iGetNumRiders(1), 0);
    EXPECT_FLOAT_EQ(DBS_CAccessor(m_poWorld.get(), DYN_team_value_f_squad_value).fGet(EROW_Key, 1), 12.5f);
    EXPECT_TRUE(m_oLog.Contains("no rider-type scores"));
}

TEST_F(TeamManagerTest, TeamClassesArePackedTwoBitsPerType)
{
    m_mapScores = {{11, {{0, 100}, {1, 50}}}, {21, {{0, 97}, {1, 50}}}, {31, {{0, 95}, {1, 0}}}, {41, {{0, 90}}}};
    GM2_CGameProcess_TeamManager& tm = Career();
    tm.m_fn_vComputeTeamClasses();
    const int32_t expectedTypeZero[] = {0, 1, 2, 3};
    for (int32_t team = 1; team <= 4; ++team)
    {
        SCOPED_TRACE(team);
        EXPECT_EQ(tm.m_fn_iGetTeamClass(0, team), expectedTypeZero[team - 1]);
        EXPECT_EQ(tm.m_fn_iGetTeamClass(1, team), team <= 2 ? 0 : 3);
        EXPECT_EQ(tm.m_fn_iGetTeamClass(2, team), 0); // every score 0: all as good as the best
    }
    EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDcalendar1, 4), 3 + (3 << 2));

    // An unsorted record is not exported.
    GM2_CSquadEval unsorted(m_poWorld.get(), 8);
    unsorted.m_fn_vAddEntry(0, 1, 5.0f);
    unsorted.m_fn_vExportTeamClasses();
    EXPECT_TRUE(m_oLog.Contains("Trying to export a non sorted SquadEval, wtf"));
    EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDcalendar1, 4), 3 + (3 << 2));
}
}
