// The brands' evaluation of the teams on the fixture world (1 January 2027; teams 1..4 with
// riders team x 10 + 1..4): visibility from race winners, the season rankings and popular
// riders, the riders' and the ranking scores.
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"
#include "foundation/random_cgenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace twkmanager;

namespace
{
class TeamEvaluationTest : public ManagerTest
{
protected:
    TeamEvaluationTest()
    {
        Random_SeedSharedGenerator(7);
        // Every rider under contract with his team until 2028, nobody popular.
        DBS_CAccessor riders(m_poWorld.get(), DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        {
            const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
            SetFloat(*m_poWorld, DYN_cyclist_value_f_popularity, rider, 10.0f);
            Contract(rider, riders.iGet(EROW_Index, row), 2028);
        }
    }
    void Contract(int32_t rider, int32_t team, int32_t end)
    {
        Set(*m_poWorld, DYN_contract_cyclist_fkIDcyclist, rider, rider);
        Set(*m_poWorld, DYN_contract_cyclist_fkIDteam, rider, team);
        Set(*m_poWorld, DYN_contract_cyclist_iYearEnd, rider, end);
    }
    // A palmares entry of rank 1: a race's winner (type 1) or a season ranking's (type 6).
    void Win(int32_t key, int32_t rider, int32_t team, int32_t race, int32_t year, int32_t type)
    {
        if (rider > 0)
            Set(*m_poWorld, DYN_palmares_cyclist_fkIDcyclist, key, rider);
        if (team > 0)
            Set(*m_poWorld, DYN_palmares_team_fkIDteam, key, team);
        Set(*m_poWorld, DYN_palmares_fkIDpalmares_cyclist, key, rider > 0 ? key : 0);
        Set(*m_poWorld, DYN_palmares_fkIDpalmares_team, key, team > 0 ? key : 0);
        Set(*m_poWorld, DYN_palmares_fkIDrace, key, race);
        Set(*m_poWorld, DYN_palmares_value_i_year, key, year);
        Set(*m_poWorld, DYN_palmares_value_i_rank, key, 1);
        Set(*m_poWorld, DYN_palmares_fkIDpalmares_type, key, type);
    }
    GM2_CGameProcess_Equipments& Process()
    {
        if (!m_poCareer)
            m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
        return *m_poCareer->GetModeProcesses().m_poEquipments;
    }
    std::map<int32_t, float> Visibility(bool lastSeason)
    {
        std::map<int32_t, float> visibility;
        Process().ComputeTeamVisibility(visibility, lastSeason);
        return visibility;
    }

    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
};

TEST_F(TeamEvaluationTest, PopularRidersGiveVisibility)
{
    const struct
    {
        float popularity;
        float visibility;
    } cases[] = {{90.0f, 0.25f}, {85.0f, 0.25f}, {84.9f, 0.15f}, {80.0f, 0.15f}, {76.0f, 0.1f}, {74.9f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.popularity);
        SetFloat(*m_poWorld, DYN_cyclist_value_f_popularity, 31, c.popularity);
        const std::map<int32_t, float> visibility = Visibility(false);
        EXPECT_FLOAT_EQ(visibility.count(3) ? visibility.at(3) : 0.0f, c.visibility);
        EXPECT_EQ(visibility.count(1), 0u);
    }
}

// A winner of race 25, 90 popular: his team takes one of his two entries and the best entry of
// another rider.
TEST_F(TeamEvaluationTest, RaceWinnersAndTheSeasonRankingGiveVisibility)
{
    SetFloat(*m_poWorld, DYN_cyclist_value_f_popularity, 11, 90.0f);
    SetFloat(*m_poWorld, DYN_cyclist_value_f_popularity, 12, 76.0f);
    Win(1, 11, 0, 25, 2027, 1);
    std::map<int32_t, float> visibility = Visibility(false);
    EXPECT_FLOAT_EQ(visibility[1], 0.35f);

    // Race 4 won by a rider of team 2 (0.15), the season ranking by a rider of team 3 (0.15).
    Win(2, 21, 0, 4, 2027, 1);
    Win(3, 31, 0, 0, 2027, 6);
    // Races counted only for last season, and a win of another year: nothing now.
    Win(4, 41, 0, 175, 2027, 1);
    Win(5, 42, 0, 11, 2026, 1);
    visibility = Visibility(false);
    EXPECT_FLOAT_EQ(visibility[2], 0.15f);
    EXPECT_FLOAT_EQ(visibility[3], 0.15f);
    EXPECT_EQ(visibility.count(4), 0u);

    // A winner whose contract ends this season gives no visibility to next season's teams.
    Contract(21, 2, 2027);
    visibility = Visibility(false);
    EXPECT_EQ(visibility.count(2), 0u);
}

// Last season's results count for the riders' present teams, with the races counted only then
// and the team that won the team ranking.
TEST_F(TeamEvaluationTest, LastSeasonCountsThePresentTeams)
{
    Contract(41, 4, 2026); // no contract beyond the year: still team 4's rider now
    Win(1, 41, 0, 175, 2026, 1);
    Win(2, 0, 2, 0, 2026, 6);
    Set(*m_poWorld, DYN_palmares_team_fkIDteam, 2, 2);
    Win(3, 11, 0, 18, 2026, 1);
    Win(4, 11, 0, 172, 2026, 1);
    Win(5, 11, 0, 4, 2026, 1);
    const std::map<int32_t, float> visibility = Visibility(true);
    EXPECT_FLOAT_EQ(visibility.at(4), 0.25f);
    EXPECT_FLOAT_EQ(visibility.at(2), 0.1f);
    // Three wins of one rider: his entries follow each other, only one is taken.
    EXPECT_FLOAT_EQ(visibility.at(1), 0.15f);
    EXPECT_TRUE(Visibility(false).empty());
}

TEST_F(TeamEvaluationTest, RidersAndRankingScores)
{
    // Team 1: two riders under contract next season with values 70 and 50; team 2 three of 100
    // and one of 10; team 3 none beyond the year.
    for (const int32_t rider : {13, 14, 31, 32, 33, 34})
        Contract(rider, rider / 10, 2027);
    const auto value = [&](int32_t rider, float v) {
        SetFloat(*m_poWorld, DYN_cyclist_value_f_popularity, rider, v);
        SetFloat(*m_poWorld, DYN_cyclist_value_f_rating, rider, v);
    };
    value(11, 70.0f);
    value(12, 50.0f);
    for (const int32_t rider : {21, 22, 23})
        value(rider, 100.0f);
    value(24, 10.0f);
    // Team ranking 4: team 1 first, team 2 eleventh; a ranking of another kind or number ignored.
    const struct
    {
        int32_t kind, ranking, entity, rank;
    } rows[] = {{3, 4, 1, 1}, {3, 4, 2, 11}, {3, 5, 3, 1}, {1, 4, 3, 1}};
    int32_t key = 1;
    for (const auto& r : rows)
    {
        Set(*m_poWorld, DYN_ranking_value_i_kind, key, r.kind);
        Set(*m_poWorld, DYN_ranking_fkIDranking, key, r.ranking);
        Set(*m_poWorld, DYN_ranking_value_i_entity, key, r.entity);
        Set(*m_poWorld, DYN_ranking_value_i_rank, key++, r.rank);
    }
    GM2_CGameProcess_Equipments::TeamEvals evals;
    for (int32_t team = 1; team <= 4; ++team)
        evals[team] = std::make_unique<cBrandTeamEval>(team, team * 1000, m_poWorld.get());
    Process().ComputeRidersScores(evals);
    Process().ComputeRankingScores(evals);
    const struct
    {
        int32_t team;
        float riders, ranking;
    } expected[] = {{1, ((70.0f + 50.0f) / 3.0f - 20.0f) / 65.0f, 1.0f}, {2, 1.0f, 0.85f}, {3, 0.0f, 0.0f}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.team);
        EXPECT_NEAR(evals[e.team]->m_fRidersScore, e.riders, 1e-5f);
        EXPECT_NEAR(evals[e.team]->m_fRankingScore, e.ranking, 1e-5f);
    }
    // Budget scores: the largest budget scores 1; with no budget anywhere the budget part is 0.
    Process().ComputeBudgetScores(evals, 4000);
    EXPECT_FLOAT_EQ(evals[4]->m_fBudgetScore, 1.0f);
    EXPECT_FLOAT_EQ(evals[2]->m_fBudgetScore, 0.25f + 0.5f); // and two riders of 100 popularity
    Process().ComputeBudgetScores(evals, 0);
    EXPECT_FLOAT_EQ(evals[4]->m_fBudgetScore, 0.0f);
}
}
