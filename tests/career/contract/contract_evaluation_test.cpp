// Team evaluation categories, team points, a rider's interest and patience.
#include "career/contract/gameprocess_contract.h"
#include "career/contract/career_world_fixture.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ContractEvaluationTest, TeamEvalCategoryByRank)
{
    struct SCase
    {
        int32_t iRank, iCategory;
    };
    for (const SCase& c : {SCase{1, 1}, SCase{4, 1}, SCase{5, 2}, SCase{12, 3}, SCase{20, 5}, SCase{21, 6}, SCase{40, 8},
                           SCase{50, 9}, SCase{70, 10}, SCase{71, 11}, SCase{32767, 11}})
        EXPECT_EQ(c.iCategory, GameProcess_Contract::GetTeamEvalCategory(c.iRank)) << c.iRank;
    twktest::CapturedLog log;
    EXPECT_EQ(11, GameProcess_Contract::GetTeamEvalCategory(40000));
    EXPECT_TRUE(log.Contains("GetTeamEvalCategory: Invalid iTeamEvalCategoryIndex 0 <= 11 < 11"));
}

TEST(ContractEvaluationTest, TeamPointsCategoryByRankAndRiderCategory)
{
    struct SCase
    {
        int32_t iRank, iCyclistCategory, iCategory;
    };
    for (const SCase& c : {SCase{2, 1, 1}, SCase{3, 1, 2}, SCase{10, 1, 3}, SCase{11, 1, 4}, SCase{17, 1, 4}, SCase{18, 1, 5},
                           SCase{25, 2, 4}, SCase{37, 3, 4}, SCase{52, 4, 4}, SCase{46, 5, 4}, SCase{36, 6, 3},
                           SCase{21, 7, 2}, SCase{21, 12, 2}, SCase{20, 12, 1}})
        EXPECT_EQ(c.iCategory, GameProcess_Contract::GetTeamPointsCategory(c.iRank, c.iCyclistCategory))
            << c.iRank << " " << c.iCyclistCategory;
}

TEST(ContractEvaluationTest, PointTables)
{
    struct SScore
    {
        int32_t iOffset, iPoints;
    };
    for (const SScore& c : {SScore{-4, 10}, SScore{0, 10}, SScore{1, 7}, SScore{2, 5}, SScore{3, 3}, SScore{4, 2}, SScore{5, 1}, SScore{6, 0}, SScore{9, 0}})
        EXPECT_EQ(c.iPoints, GameProcess_Contract::GetScorePoints(c.iOffset)) << c.iOffset;
    // A category-1 team for a category-3 rider scores 10, a category-9 team 0.
    EXPECT_EQ(10, GameProcess_Contract::GetScorePoints(1 - 3));
    EXPECT_EQ(0, GameProcess_Contract::GetScorePoints(9 - 3));
    const int32_t fidelity[] = {0, 0, 1, 2, 3};
    for (int32_t f = 1; f <= 5; ++f)
        EXPECT_EQ(fidelity[f - 1], GameProcess_Contract::GetFidelityPoints(f));
    twktest::CapturedLog log;
    EXPECT_EQ(0, GameProcess_Contract::GetFidelityPoints(7));
    EXPECT_TRUE(log.Contains("GetContractFidelity: Invalid iContractFidelity=7"));
    struct SNationality
    {
        int32_t iBond, iPreference;
        float fPoints;
    };
    for (const SNationality& c : {SNationality{0, 3, 0.0f}, SNationality{1, 1, 0.0f}, SNationality{1, 3, 1.5f}, SNationality{2, 2, 1.5f},
                                  SNationality{3, 3, 6.0f}, SNationality{3, 1, 1.0f}, SNationality{5, 3, 6.0f}})
        EXPECT_FLOAT_EQ(c.fPoints, GameProcess_Contract::GetNationalityPoints(c.iBond, c.iPreference)) << c.iBond << " " << c.iPreference;
}

TEST(ContractEvaluationTest, InterestAndReasonFromBaseAndMoral)
{
    struct SCase
    {
        double dBase;
        std::optional<int32_t> iThreshold;
        float fInterest;
        int32_t iReason;
    };
    const SCase cases[] = {
        {80, 6, 1.04f, 18235},          {80, 0, 0.08f, 18232},           {80, 2, 0.64f, 18234}, {20, 2, 0.16f, 18233},
        {50, 3, 0.5f, 16794},           {120, std::nullopt, 1.2f, 16791}, {80, std::nullopt, 0.8f, 16792},
        {60, std::nullopt, 0.6f, 16793}, {21, std::nullopt, 0.21f, 16794}, {20, std::nullopt, 0.2f, 16795},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.dBase);
        const GameProcess_Contract::SInterest interest = GameProcess_Contract::InterestFromBase(c.dBase, c.iThreshold);
        EXPECT_NEAR(c.fInterest, interest.fInterest, 1e-5);
        EXPECT_EQ(c.iReason, interest.iReasonText);
    }
    twktest::CapturedLog log;
    const GameProcess_Contract::SInterest bad = GameProcess_Contract::InterestFromBase(40, 9);
    EXPECT_TRUE(log.Contains("eGetCurrentCyclistMoralThreshold value are incorect"));
    EXPECT_NEAR(0.4f, bad.fInterest, 1e-5);
}

TEST(ContractEvaluationTest, PatienceFromItsParts)
{
    struct SCase
    {
        int32_t iRank;
        bool bFree;
        std::optional<float> fSatisfaction;
        bool bWantsHuman;
        int32_t iPatience;
    };
    const SCase cases[] = {
        {3, false, 0.2f, false, 1},   {80, true, std::nullopt, true, 5}, {10, false, 0.66f, false, 3},
        {10, false, 0.33f, false, 2}, {10, false, 50.0f, false, 3},       {5, false, std::nullopt, false, 2},
        {6, false, std::nullopt, false, 3}, {51, false, std::nullopt, false, 4},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.iPatience, GameProcess_Contract::PatienceCount(c.iRank, c.bFree, c.fSatisfaction, c.bWantsHuman)) << c.iRank;
}

namespace
{
class ContractWorldEvaluationTest : public twkcareer::CareerWorldTest
{
protected:
};
} // namespace

TEST_F(ContractWorldEvaluationTest, TeamsAreRankedByStrength)
{
    DBS_CDatabase* db = &m_poCareer->Database();
    GameProcess_Contract process(&m_poCareer->Manager());
    DBS_CAccessor keys(db, DYN_team_IDteam);
    DBS_CAccessor strength(db, DYN_team_value_f_strength);
    ASSERT_GT(keys.GetNumRows(), 1);
    std::vector<int32_t> byRank(keys.GetNumRows() + 1, 0);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t team = keys.iGet(EROW_Index, row);
        const int32_t rank = process.GetTeamEvalRank(team);
        ASSERT_TRUE(rank >= 1 && rank <= keys.GetNumRows());
        EXPECT_EQ(0, byRank[rank]) << "rank " << rank << " given twice";
        byRank[rank] = team;
        EXPECT_EQ(GameProcess_Contract::GetTeamEvalCategory(rank), process.GetTeamEvalCategoryOfTeam(team));
    }
    for (int32_t rank = 2; rank < static_cast<int32_t>(byRank.size()); ++rank)
    {
        const float stronger = strength.fGet(EROW_Key, byRank[rank - 1]);
        const float weaker = strength.fGet(EROW_Key, byRank[rank]);
        EXPECT_TRUE(stronger > weaker || (stronger == weaker && byRank[rank - 1] < byRank[rank])) << rank;
    }
    EXPECT_EQ(0, process.GetTeamEvalCategoryOfTeam(999999));
}

TEST_F(ContractWorldEvaluationTest, InterestSortsTheTeamsByTheRidersPoints)
{
    DBS_CDatabase* db = &m_poCareer->Database();
    GameProcess_Contract process(&m_poCareer->Manager());
    process.InitContractPreferencesNew();
    DBS_CAccessor riders(db, DYN_cyclist_IDcyclist);
    const int32_t cyclist = riders.iGet(EROW_Index, 0);
    // An available rider's base interest comes from his market row.
    DBS_CAccessor(db, DYN_transfer_available_cyclist).AddRow(EROW_Key, cyclist);
    DBS_CAccessor(db, DYN_transfer_available_cyclist_gene_f_interest).fSet(EROW_Key, cyclist, 60.7f);
    const GameProcess_Contract::SInterest interest = process.GetCyclistContractEvaluationInterest(cyclist);
    if (DBS_CAccessor(db, DYN_cyclist_fkIDteam).iGet(EROW_Key, cyclist) != m_poCareer->UserTeam())
    {
        EXPECT_NEAR(0.60f, interest.fInterest, 1e-5);
        EXPECT_EQ(16793, interest.iReasonText);
    }
    // The team table is left in the rider's order of preference.
    DBS_CAccessor teams(db, DYN_team_IDteam);
    for (int32_t sorted = 1; sorted < teams.GetNumRows(); ++sorted)
    {
        const int32_t before = teams.iGet(EROW_SortedIndex, sorted - 1);
        const int32_t after = teams.iGet(EROW_SortedIndex, sorted);
        EXPECT_FALSE(process.CompareTeamsByPoints(after, before)) << before << " " << after;
    }
}
