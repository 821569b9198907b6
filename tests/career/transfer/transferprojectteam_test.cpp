// The plan of one team on the transfer market: squad target, renewals, replacement and
// additional wishes, and the rider-type distribution operations.
#include "career/transfer/transferprojectteam.h"
#include "career/transfer/transfertools.h"
#include "career/contract/career_world_fixture.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "manager/cyclisttools.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
class ProjectTeamTest : public twkcareer::CareerWorldTest
{
protected:
    void SetUp() override
    {
        CareerWorldTest::SetUp();
        CyclistTools::InitRiderCategoryTables();
        m_iTeam = m_poCareer->UserTeam();
    }
    // A plan whose riders are given: (contract ends, retiring, fidelity, category), type 1.
    std::unique_ptr<TransferProjectTeam> Plan(int32_t _iDivision, int32_t _iKind, int32_t _iRiders, int32_t _iEnding, int32_t _iRetiring = 0)
    {
        auto team = std::make_unique<TransferProjectTeam>(m_iTeam, m_poDb, 2030);
        team->m_iDivision = _iDivision;
        team->m_iBudgetEvolution = _iKind;
        for (int32_t i = 0; i < _iRiders; ++i)
        {
            auto cyclist = std::make_shared<TransferProjectCyclist>();
            cyclist->m_iCyclistId = 1000 + i;
            cyclist->m_bContractEnds = i < _iEnding ? 1 : 0;
            cyclist->m_bRetiring = i < _iRetiring ? 1 : 0;
            cyclist->m_iContractFidelity = 5 - i % 5;
            cyclist->m_iMainRiderType = 1;
            cyclist->m_iCategory = 3 + i % 6;
            cyclist->m_iDraftCategory = 1;
            cyclist->m_iRiderTypeRank = 40 + i;
            team->m_vecProjectCyclists.push_back(cyclist);
        }
        return team;
    }
    int32_t m_iTeam = 0;
};
} // namespace

// Places = target - riders who stay; renewals = ending x ratio of the division; the ending riders
// walked up to the places are renewed or replaced, the places left are additional wishes.
TEST_F(ProjectTeamTest, RenewalsAndWishesFillThePlacesOfTheTarget)
{
    struct SCase
    {
        int32_t iDivision, iKind, iRiders, iEnding, iRetiring;
        int32_t iTargetMin, iTargetMax, iRenewals;
    };
    const SCase cases[] = {
        {11, 3, 20, 6, 0, 19, 21, 2},  // the worked example: 6 x 0.35 -> 2 renewals
        {10, 3, 20, 6, 0, 19, 21, 3},  // division 10 renews half
        {12, 3, 20, 8, 0, 19, 21, 2},  // division 12 a quarter
        {11, 3, 40, 10, 0, 30, 30, 4}, // a big squad is planned at 30
        {11, 3, 3, 3, 0, 8, 8, 1},     // a small one at 8
        {11, 0, 20, 6, 0, 25, 27, 2},  // a large increase adds 5..7 places
        {11, 6, 20, 6, 0, 13, 15, 2},  // a large decrease takes 5..7 away
        {10, 3, 20, 6, 6, 19, 21, 3},  // retiring riders are replaced, never renewed
    };
    for (const SCase& c : cases)
        for (int32_t seed = 1; seed <= 5; ++seed)
        {
            SCOPED_TRACE(testing::Message() << "division " << c.iDivision << " kind " << c.iKind << " riders " << c.iRiders << " seed " << seed);
            Random_SeedSharedGenerator(seed);
            auto team = Plan(c.iDivision, c.iKind, c.iRiders, c.iEnding, c.iRetiring);
            std::vector<int32_t> renewed;
            std::vector<std::shared_ptr<TransferTeamWish>> wishes;
            team->m_fn_vComputeRenewalsAndWishes(renewed, wishes);
            const int32_t places = static_cast<int32_t>(renewed.size() + wishes.size());
            const int32_t staying = c.iRiders - c.iEnding;
            EXPECT_GE(places + staying, std::max(c.iTargetMin, staying)); // a shrinking team lets riders go
            EXPECT_LE(places + staying, c.iTargetMax);
            EXPECT_EQ(static_cast<int32_t>(renewed.size()), c.iRetiring >= c.iEnding ? 0 : std::min(c.iRenewals, places));
            for (int32_t id : renewed)
                EXPECT_GE(id - 1000, c.iRetiring) << "a retiring rider was renewed";
            for (const auto& wish : wishes)
            {
                EXPECT_EQ(wish->m_iTeamId, m_iTeam);
                EXPECT_EQ(wish->m_iRowKey, 0);
                EXPECT_TRUE(wish->m_iDraftCategory >= 0 && wish->m_iDraftCategory <= 8);
                EXPECT_GT(wish->m_iRiderTypeRank, 0);
            }
        }
}

TEST_F(ProjectTeamTest, ReplacementRankFollowsTheBudgetKind)
{
    struct SCase
    {
        int32_t iKind, iRank, iExpected;
    };
    // Factors 1/3, 0.5, 2/3, none, 1.5 (at least +3), 2 (+6), 3 (+10); halves away from zero.
    const SCase cases[] = {{0, 9, 3}, {1, 9, 5}, {2, 9, 6}, {3, 9, 9}, {4, 4, 7}, {4, 40, 60}, {5, 4, 10}, {6, 4, 14}, {6, 40, 120}};
    for (const SCase& c : cases)
    {
        auto team = Plan(11, c.iKind, 0, 0);
        TransferProjectCyclist cyclist;
        cyclist.m_iMainRiderType = 1;
        cyclist.m_iRiderTypeRank = c.iRank;
        cyclist.m_iDraftCategory = 4;
        std::vector<std::shared_ptr<TransferTeamWish>> wishes;
        team->AddReplacementTransferWish(cyclist, {}, wishes);
        ASSERT_EQ(wishes.size(), 1u);
        EXPECT_EQ(wishes[0]->m_iRiderTypeRank, c.iExpected) << "kind " << c.iKind << " rank " << c.iRank;
        EXPECT_EQ(wishes[0]->m_iRiderType, 1);
        int32_t draft = -1;
        TransferTools::s_fn_bGetDraftCategory(CyclistTools::GetCyclistCategoryFromRank(c.iExpected, 1), draft);
        EXPECT_EQ(wishes[0]->m_iDraftCategory, c.iKind == 3 ? 4 : draft);
    }
}

TEST_F(ProjectTeamTest, AdditionalWishesAimAtTheCategoryOfTheirIndex)
{
    // Kind 0, lowest category 3, first wish: category 1 (3 + 0 + 0 - 2), ranks of category 1.
    auto team = Plan(11, 0, 0, 0);
    const TransferProjectTeam::TypeDistribution types = {{1, 1.0f}};
    for (int32_t seed = 1; seed <= 20; ++seed)
    {
        Random_SeedSharedGenerator(seed);
        std::vector<std::shared_ptr<TransferTeamWish>> wishes;
        team->AddAdditionalTransferWish(types, 0, 3, 9, wishes);
        ASSERT_EQ(wishes.size(), 1u);
        EXPECT_EQ(CyclistTools::GetCyclistCategoryFromRank(wishes[0]->m_iRiderTypeRank, 1), 1);
        EXPECT_EQ(wishes[0]->m_iDraftCategory, 0);
    }
    // Category 12: ranks up to twice the last rank of category 11, never the open end.
    team->m_iBudgetEvolution = 3;
    const int32_t last11 = TransferTools::s_fn_iLastRankOfCategory(11, 1);
    for (int32_t seed = 1; seed <= 20; ++seed)
    {
        Random_SeedSharedGenerator(seed);
        std::vector<std::shared_ptr<TransferTeamWish>> wishes;
        team->AddAdditionalTransferWish(types, 0, 11, 12, wishes); // 11 + 0 + 3 - 2 = 12
        ASSERT_EQ(wishes.size(), 1u);
        EXPECT_GT(wishes[0]->m_iRiderTypeRank, last11);
        EXPECT_LE(wishes[0]->m_iRiderTypeRank, 2 * last11);
        EXPECT_EQ(wishes[0]->m_iDraftCategory, 8);
    }
    // No type of zero or positive evolution: reported, type 1.
    twktest::CapturedLog log;
    std::vector<std::shared_ptr<TransferTeamWish>> wishes;
    team->AddAdditionalTransferWish({}, 0, 5, 5, wishes);
    EXPECT_TRUE(log.Contains("AddAdditionalTransferWish : can't find positive or null Rider Type Evolution"));
    ASSERT_EQ(wishes.size(), 1u);
    EXPECT_EQ(wishes[0]->m_iRiderType, 1);
}

TEST_F(ProjectTeamTest, RiderTypeEvolutionNeedsOneTypeAboveAndOneBelowItsTarget)
{
    struct SCase
    {
        std::array<float, 5> afCurrent, afTarget, afEvolution;
    };
    const SCase cases[] = {
        {{0.4f, 0.3f, 0.1f, 0.1f, 0.1f}, {0.2f, 0.3f, 0.3f, 0.1f, 0.1f}, {-1.0f, 0.0f, 1.0f, 0.0f, 0.0f}},
        {{0.1f, 0.225f, 0.225f, 0.225f, 0.225f}, {0.3f, 0.175f, 0.175f, 0.175f, 0.175f}, {0, 0, 0, 0, 0}},
        {{0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, {0, 0, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        auto team = Plan(11, 3, 3, 0);
        team->m_afCurrentDistribution = c.afCurrent;
        team->m_afTargetDistribution = c.afTarget;
        team->m_fn_vComputeRiderTypeEvolution();
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_NEAR(team->m_afRiderTypeEvolution[i], c.afEvolution[i], 1e-5f) << i;
        for (const auto& cyclist : team->m_vecProjectCyclists)
            EXPECT_NEAR(cyclist->m_fRiderTypeEvolution, c.afEvolution[0], 1e-5f);
        float error = 0.0f;
        for (int32_t i = 0; i < 5; ++i)
            error += std::fabs(c.afCurrent[i] - c.afTarget[i]);
        EXPECT_NEAR(team->m_fn_fComputeDistributionError(), error, 1e-5f);
    }
}

TEST_F(ProjectTeamTest, TheClosestPatternIsTheFirstOfTheSmallestDistance)
{
    auto team = Plan(11, 3, 0, 0);
    team->m_afCurrentDistribution = {0.4f, 0.2f, 0.2f, 0.1f, 0.1f};
    TransferDistribPatterns patterns;
    patterns[3] = {1, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f}};
    patterns[5] = {1, {0.4f, 0.2f, 0.2f, 0.2f, 0.0f}}; // distance 0.2
    patterns[7] = {2, {0.4f, 0.2f, 0.2f, 0.0f, 0.2f}}; // distance 0.2 as well
    team->m_fn_vSetClosestDistribPattern(patterns);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_team_fkIDdistrib_pattern).iGet(EROW_Key, m_iTeam), 5);
    team->m_fn_vLoadTargetDistribution(patterns);
    EXPECT_EQ(team->m_afTargetDistribution, patterns[5].m_afValues);

    // A move goes to a pattern of another group and lasts three seasons.
    Random_SeedSharedGenerator(3);
    team->m_fn_vEvolveDistribPattern(patterns, {{1, 1.0f}, {2, 1.0f}}, 2030);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_team_fkIDdistrib_pattern).iGet(EROW_Key, m_iTeam), 7);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_team_value_i_distrib_pattern_end_year).iGet(EROW_Key, m_iTeam), 2033);
    EXPECT_EQ(team->m_bDistribPatternChanged, 1);

    // A pattern missing from the map leaves the target and says so.
    DBS_CAccessor(m_poDb, DYN_team_fkIDdistrib_pattern).iSet(EROW_Key, m_iTeam, 99);
    twktest::CapturedLog log;
    team->m_fn_vLoadTargetDistribution(patterns);
    EXPECT_TRUE(log.Contains("can't find RT distribution pattern 99"));
    EXPECT_EQ(team->m_afTargetDistribution, patterns[5].m_afValues);
}

TEST_F(ProjectTeamTest, PositionInCategoryRunsFromTopToBottom)
{
    const int32_t last1 = TransferTools::s_fn_iLastRankOfCategory(1, 1);
    const int32_t last2 = TransferTools::s_fn_iLastRankOfCategory(2, 1);
    EXPECT_FLOAT_EQ(TransferTools::s_fn_fPositionInCategory(1, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(TransferTools::s_fn_fPositionInCategory(last1, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(TransferTools::s_fn_fPositionInCategory(last2, 2, 1), 1.0f);
    EXPECT_FLOAT_EQ(TransferTools::s_fn_fPositionInCategory(last1, 2, 1), 0.0f);
    const float middle = TransferTools::s_fn_fPositionInCategory((last1 + last2) / 2, 2, 1);
    EXPECT_GT(middle, 0.3f);
    EXPECT_LT(middle, 0.7f);
    EXPECT_EQ(TransferTools::s_fn_iFirstRankOfCategory(1, 1), 1);
    EXPECT_EQ(TransferTools::s_fn_iFirstRankOfCategory(2, 1), last1 + 1);
}

TEST_F(ProjectTeamTest, RenewalOrderPutsEndingContractsEvolutionAndFidelityFirst)
{
    auto make = [](int32_t ends, float evolution, int32_t fidelity, int32_t rank) {
        auto c = std::make_shared<TransferProjectCyclist>();
        c->m_bContractEnds = ends;
        c->m_fRiderTypeEvolution = evolution;
        c->m_iContractFidelity = fidelity;
        c->m_iRiderTypeRank = rank;
        return c;
    };
    EXPECT_TRUE(TransferProjectCyclist::s_fn_bRenewalOrder(make(1, 0, 1, 0), make(0, 1, 5, 0)));
    EXPECT_TRUE(TransferProjectCyclist::s_fn_bRenewalOrder(make(1, 1, 1, 0), make(1, 0, 5, 0)));
    EXPECT_TRUE(TransferProjectCyclist::s_fn_bRenewalOrder(make(1, 0, 5, 0), make(1, 0, 1, 0)));
    EXPECT_FALSE(TransferProjectCyclist::s_fn_bRenewalOrder(make(1, 0, 3, 0), make(1, 0, 3, 0)));
    EXPECT_TRUE(TransferProjectCyclist::s_fn_bLessByRank(make(0, 0, 0, 3), make(0, 0, 0, 7)));
    EXPECT_FALSE(TransferProjectCyclist::s_fn_bLessByRank(make(0, 0, 0, 7), make(0, 0, 0, 7)));
}
